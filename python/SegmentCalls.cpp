// The batch tool's own kinds of work from Python: the attractor diagram along a segment of the
// (a1, a2) plane and the basins of the start values at one (a1, a2). Images' rows run from the
// top, as a picture's do: the density's from the greatest x, the basins' from the greatest λ1.
#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <limits>

#include "modes/AttractorDiagram.h"
#include "modes/Basins.h"
#include "modes/WorkModes.h"
#include "output/PeriodMapPng.h"
#include "platform/BoxText.h"
#include "python/Arrays.h"
#include "python/Calls.h"
#include "python/Inputs.h"
#include "python/Released.h"

namespace orbitscope {

namespace {

namespace py = pybind11;

// Copies instead of taking over the vector, as each value is narrowed from Extended to double. It
// creates a Python object, so it must be called with the GIL held, outside RunReleased.
py::array_t<double> DoublesOf(const std::vector<Extended>& values) {
    py::array_t<double> array(static_cast<py::ssize_t>(values.size()));
    auto out = array.mutable_unchecked<1>();
    for (std::size_t i = 0; i < values.size(); ++i) {
        out(static_cast<py::ssize_t>(i)) = static_cast<double>(values[i]);
    }
    return array;
}

// Computes the diagram on the worker thread and then lays its columns out as arrays. The first
// index of `x` is the column of the diagram, while in `density` that column is the second index,
// as in a picture.
py::dict AttractorDiagramCall(const BoxTexts& texts, int equation, unsigned columns,
                              unsigned transient, unsigned recorded, unsigned densityRows,
                              std::optional<int> threads) {
    const FormInputs inputs = FormInputsOf(texts, equation, kSolutionRegion);
    const AttractorDiagramOptions options{columns, transient, recorded, densityRows};
    const AttractorDiagram diagram = RunReleased([&](const std::atomic<bool>* stop) {
        RunOptions run;
        run.threads = ThreadsOf(threads);
        run.stopRequested = stop;
        // The segment's boxes are converted inside the lambda, so that this too happens in the
        // numeric environment RunReleased sets on its worker, and a bad text is rethrown on the
        // calling thread.
        return ComputeAttractorDiagram(inputs, SegmentOfBoxes(inputs), options, run);
    });
    const auto width = static_cast<py::ssize_t>(diagram.columns.size());
    std::vector<Extended> p, a1, a2;
    py::array_t<bool> diverges(width);
    // A new NumPy array is not initialised, so the loops below have to write every element of this
    // one, and likewise of `diverges` and `density`.
    py::array_t<double> x({width, static_cast<py::ssize_t>(recorded)});
    auto xs = x.mutable_unchecked<2>();
    for (py::ssize_t c = 0; c < width; ++c) {
        const AttractorColumn& column = diagram.columns[static_cast<std::size_t>(c)];
        p.push_back(column.p);
        a1.push_back(column.a1);
        a2.push_back(column.a2);
        diverges.mutable_at(c) = column.diverges;
        for (py::ssize_t k = 0; k < xs.shape(1); ++k) {
            const auto i = static_cast<std::size_t>(k);
            // A column may hold fewer values than were asked for; the rest of its row is NaN. With
            // `recorded` 4 and two values in the column, the row is those two followed by two
            // NaNs.
            xs(c, k) = i < column.x.size() ? static_cast<double>(column.x[i])
                                           : std::numeric_limits<double>::quiet_NaN();
        }
    }
    const auto rows = static_cast<py::ssize_t>(diagram.densityRows);
    py::array_t<std::uint32_t> density({rows, width});
    auto image = density.mutable_unchecked<2>();
    for (py::ssize_t c = 0; c < width; ++c) {
        for (py::ssize_t r = 0; r < rows; ++r) {
            // Density counts its rows upward and the image downward: with 3 rows, r = 0 goes to
            // image row 2 and r = 2 to image row 0.
            image(rows - 1 - r, c) =
                diagram.Density(static_cast<unsigned>(c), static_cast<unsigned>(r));
        }
    }
    py::dict result;
    result["p"] = DoublesOf(p);
    result["a1"] = DoublesOf(a1);
    result["a2"] = DoublesOf(a2);
    result["diverges"] = diverges;
    result["x"] = x;
    result["density"] = density;
    result["min_x"] = static_cast<double>(diagram.minX);
    result["max_x"] = static_cast<double>(diagram.maxX);
    return result;
}

// Scans a rectangle of start values at the single (a1, a2) of the boxes. The two texts ending in
// To are not box options, so they come as arguments of their own and are handed to
// RectangleOfBoxes with the boxes.
py::dict BasinsCall(const BoxTexts& texts, int equation, const std::string& lambda0To,
                    const std::string& lambda1To, std::optional<int> threads) {
    const FormInputs inputs = FormInputsOf(texts, equation, kSolutionRegion);
    const BasinMap basins = RunReleased([&](const std::atomic<bool>* stop) {
        RunOptions run;
        run.threads = ThreadsOf(threads);
        run.stopRequested = stop;
        // Made in a statement before the scan's other arguments, so a text refused here is
        // reported ahead of one refused in the a1 or a2 box.
        const StartRectangle rectangle = RectangleOfBoxes(inputs, lambda0To, lambda1To);
        return ScanBasins(inputs, BoxToFloat(inputs, kA1FromBox), BoxToFloat(inputs, kA2FromBox),
                          rectangle, run);
    });
    const auto columns = static_cast<py::ssize_t>(basins.lambda0.size());
    const auto rows = static_cast<py::ssize_t>(basins.lambda1.size());
    py::array_t<std::uint8_t> verdicts({rows, columns});
    py::array_t<std::int32_t> labels({rows, columns});
    auto v = verdicts.mutable_unchecked<2>();
    auto l = labels.mutable_unchecked<2>();
    for (py::ssize_t r = 0; r < rows; ++r) {
        for (py::ssize_t c = 0; c < columns; ++c) {
            // The row is mirrored as it is read, so the first row of both arrays is the last of
            // basins.lambda1: with 3 rows, r = 0 reads row 2. Columns keep their order.
            const BasinCell& cell =
                basins.At(static_cast<unsigned>(c), static_cast<unsigned>(rows - 1 - r));
            // The array is unsigned, so a negative verdict is replaced by the index the module
            // publishes as NO_VERDICT; a plain cast would wrap it round to a large code.
            v(r, c) = cell.verdict < 0 ? kNoVerdictIndex : static_cast<std::uint8_t>(cell.verdict);
            l(r, c) = cell.attractor;
        }
    }
    py::list attractors;
    // The list keeps the order of basins.attractors, so a position in it means the same attractor
    // as in the scan's own result.
    for (const Attractor& attractor : basins.attractors) {
        py::dict entry;
        entry["period"] = attractor.period;
        entry["smallest"] = static_cast<double>(attractor.smallest);
        entry["largest"] = static_cast<double>(attractor.largest);
        entry["stable"] = attractor.stable;
        attractors.append(entry);
    }
    // Reversed to agree with the mirrored rows: values 0, 1, 2 become 2, 1, 0, and element r is
    // the λ1 of row r. Changing one of the two reversals without the other would mislabel the
    // rows.
    std::vector<Extended> downward(basins.lambda1.rbegin(), basins.lambda1.rend());
    py::dict result;
    result["verdicts"] = verdicts;
    result["attractor"] = labels;
    result["attractors"] = attractors;
    result["lambda0"] = DoublesOf(basins.lambda0);
    result["lambda1"] = DoublesOf(downward);
    return result;
}

}  // namespace

// Both functions return dictionaries, whose keys, like the argument names here, are what the
// package's Python relies on.
void AddSegmentCalls(py::module_& module) {
    module.def("attractor_diagram", &AttractorDiagramCall, py::arg("texts"), py::arg("equation"),
               py::arg("columns"), py::arg("transient"), py::arg("recorded"),
               py::arg("density_rows"), py::arg("threads"));
    module.def("basins", &BasinsCall, py::arg("texts"), py::arg("equation"), py::arg("lambda0_to"),
               py::arg("lambda1_to"), py::arg("threads"));
}

}  // namespace orbitscope
