#include "batch/Replay.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>

#include "batch/RunSetup.h"
#include "engine/Verdict.h"
#include "modes/GridCells.h"
#include "modes/StartCommand.h"
#include "modes/VerdictRaster.h"
#include "output/Provenance.h"
#include "platform/Collected.h"
#include "platform/MessageText.h"
#include "platform/NumberText.h"

namespace orbitscope {

namespace {

constexpr int kDiffers = 1;
constexpr int kNotAMap = 2;

int Say(std::ostream& out, const std::string& text, int status) {
    out << "orbitscope-batch: " << text << '\n';
    return status;
}

std::string VerdictName(std::int8_t code) {
    if (code == VerdictRaster::kNone) return "нет вердикта";
    return "«" + std::string(InfoOf(static_cast<Verdict>(code)).text) + "»";
}

// Where the new raster and the image part, if they do.
std::string FirstDifference(const VerdictRaster& made, const VerdictRaster& image,
                            const ScanGrid& grid) {
    if (made.columns != image.columns || made.rows != image.rows) {
        return "сетка " + std::to_string(made.columns) + " × " + std::to_string(made.rows) +
               ", а в рисунке " + std::to_string(image.columns) + " × " +
               std::to_string(image.rows);
    }
    for (std::size_t i = 0; i < made.cells.size(); ++i) {
        if (made.cells[i] == image.cells[i]) continue;
        const std::uint64_t column = i % made.columns, row = i / made.columns;
        return "первая другая клетка — столбец " + std::to_string(column + 1) + ", строка " +
               std::to_string(row + 1) + " снизу (a1 = " + FloatToStr(grid.A1Of(i)) +
               ", a2 = " + FloatToStr(grid.A2Of(i)) + "): в рисунке " +
               VerdictName(image.cells[i]) + ", а расчёт даёт " + VerdictName(made.cells[i]);
    }
    return "цвета клеток те же, но отличается хеш";
}

}  // namespace

int ReplayBatch(const BatchOptions& options, int threads) {
    const std::string& path = *options.replayFile;
    std::ifstream file(path, std::ios::binary);
    if (!file) return Say(std::cerr, "не удалось прочитать " + Quoted(path), kNotAMap);
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    const std::optional<PeriodMap> map = ReadPeriodMapPng(bytes);
    if (!map) return Say(std::cerr, Quoted(path) + " — не рисунок PNG с палитрой", kNotAMap);
    const std::optional<StoredRun> stored = StoredRunOf(map->texts);
    if (!stored) {
        return Say(std::cerr, "в рисунке " + Quoted(path) + " нет входных данных расчёта",
                   kNotAMap);
    }

    RunSetup setup(stored->inputs, threads, nullptr);
    try {
        RunStart(setup.state, setup.collected.FormOf(stored->inputs), setup.run);
        const ScanGrid grid = GridOf(setup.state.sweep);
        const VerdictRaster made =
            RasterOf(setup.state.sweep, setup.collected.series.raster, setup.run.pool);
        if (RasterHash(made) == stored->hash) return Say(std::cout, "совпадает", 0);
        return Say(std::cout, "не совпадает: " + FirstDifference(made, map->raster, grid),
                   kDiffers);
    } catch (const Exception& error) {
        return Say(std::cerr, error.what(), kDiffers);
    }
}

}  // namespace orbitscope
