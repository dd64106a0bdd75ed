// The text chunks of a run's pictures, written and read back.
#include "output/Provenance.h"

#include <map>

#include "engine/Equations.h"
#include "modes/WorkModes.h"

namespace orbitscope {

namespace {

constexpr const char* kPrefix = "orbitscope ";

std::string BoxKey(std::size_t index) {
    return kPrefix + std::string("Edit") + std::to_string(index + 1);
}

template <class Table>
std::optional<int> IndexNamed(const Table& table, std::string_view Table::value_type::*name,
                              const std::string& text) {
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].*name == text) return static_cast<int>(i);
    }
    return std::nullopt;
}

}  // namespace

PngTexts ProvenanceOf(std::string_view program, const FormInputs& inputs,
                      const VerdictRaster& raster) {
    return ProvenanceOf(program, inputs, kWorkModes[inputs.workMode].batchName, raster.columns,
                        raster.rows, RasterHash(raster));
}

PngTexts ProvenanceOf(std::string_view program, const FormInputs& inputs, std::string_view mode,
                      std::uint64_t columns, std::uint64_t rows, const std::string& hash) {
    PngTexts texts{{"Software", std::string(program) + " " ORBITSCOPE_VERSION}};
    for (std::size_t i = 0; i < inputs.texts.size(); ++i) {
        texts.emplace_back(BoxKey(i), inputs.texts[i]);
    }
    texts.emplace_back(kPrefix + std::string("equation"),
                       std::string(kEquations[inputs.equation].batchName));
    texts.emplace_back(kPrefix + std::string("mode"), std::string(mode));
    texts.emplace_back(kPrefix + std::string("grid"),
                       std::to_string(columns) + "x" + std::to_string(rows));
    texts.emplace_back(kPrefix + std::string("raster-sha256"), hash);
    return texts;
}

std::optional<StoredRun> StoredRunOf(const PngTexts& texts) {
    const std::map<std::string, std::string> found(texts.begin(), texts.end());
    const auto text = [&found](const std::string& key) -> const std::string* {
        const auto at = found.find(kPrefix + key);
        return at == found.end() ? nullptr : &at->second;
    };
    StoredRun run;
    for (std::size_t i = 0; i < run.inputs.texts.size(); ++i) {
        const std::string* box = text("Edit" + std::to_string(i + 1));
        if (box == nullptr) return std::nullopt;
        run.inputs.texts[i] = *box;
    }
    const std::string* equation = text("equation");
    const std::string* mode = text("mode");
    const std::string* hash = text("raster-sha256");
    if (equation == nullptr || mode == nullptr || hash == nullptr) return std::nullopt;
    const std::optional<int> e = IndexNamed(kEquations, &Equation::batchName, *equation);
    const std::optional<int> m = IndexNamed(kWorkModes, &WorkModeEntry::batchName, *mode);
    if (!e || !m) return std::nullopt;
    run.inputs.equation = *e;
    run.inputs.workMode = *m;
    run.hash = *hash;
    return run;
}

}  // namespace orbitscope
