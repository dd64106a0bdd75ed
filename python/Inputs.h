// A module call's inputs as the batch tool takes them: box texts by the option that sets them,
// the equation's index and a thread count.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/Form.h"

namespace orbitscope {

using BoxTexts = std::map<std::string, std::string>;  // "--a1" -> "-4"

// The window's defaults with `texts` put in, for `workMode`. Raises std::invalid_argument for a
// name that is no box's option and an index outside the equation table.
FormInputs FormInputsOf(const BoxTexts& texts, int equation, int workMode);

// The threads of a run: the hardware's count when none is given. Raises std::invalid_argument
// for fewer than one or more than the batch tool takes.
int ThreadsOf(std::optional<int> threads);

}  // namespace orbitscope
