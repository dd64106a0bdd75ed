/*
 * Turns a call's loose arguments into what a run takes, refusing bad ones with
 * std::invalid_argument, which pybind11 raises as ValueError.
 */
#include "python/Inputs.h"

#include <algorithm>
#include <stdexcept>
#include <thread>

#include "engine/Equations.h"
#include "modes/RunLimits.h"

namespace orbitscope {

FormInputs FormInputsOf(const BoxTexts& texts, int equation, int workMode) {
    FormInputs inputs = DefaultFormInputs();
    for (const auto& [name, text] : texts) {
        const auto* option = std::find_if(kBoxOptions.begin(), kBoxOptions.end(),
                                          [&](const BoxOption& o) { return o.name == name; });
        if (option == kBoxOptions.end()) throw std::invalid_argument("no box is set by " + name);
        // Stored as text, unconverted: a malformed number passes here and can only surface when
        // the box is converted.
        inputs.Text(option->box) = text;
    }
    if (!IsEquation(equation)) {
        throw std::invalid_argument("equation: no equation has the index " +
                                    std::to_string(equation));
    }
    inputs.equation = equation;
    inputs.workMode = workMode;
    return inputs;
}

int ThreadsOf(std::optional<int> threads) {
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of one.
    if (!threads) return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    if (*threads < 1 || *threads > static_cast<int>(kMostThreads)) {
        throw std::invalid_argument("threads: from 1 to " + std::to_string(kMostThreads) +
                                    ", not " + std::to_string(*threads));
    }
    return *threads;
}

}  // namespace orbitscope
