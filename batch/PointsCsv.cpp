// CSV writing for the batch tool's points.
#include "batch/PointsCsv.h"

#include <charconv>
#include <cstdio>

#include "engine/Verdict.h"

namespace orbitscope {

namespace {
void WriteShortest(std::ostream& out, double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.write(buffer, result.ptr - buffer);
}
}  // namespace

void WritePointsCsv(std::ostream& out, const std::vector<PlotPoint>& points) {
    out << "x,y,colour,verdict\n";
    for (const PlotPoint& point : points) {
        WriteShortest(out, point.x);
        out << ',';
        WriteShortest(out, point.y);
        char colour[16];
        std::snprintf(colour, sizeof colour, ",#%02X%02X%02X,", RedOf(point.colour),
                      GreenOf(point.colour), BlueOf(point.colour));
        out << colour;
        if (point.verdict != PlotPoint::kNoVerdict) {
            out << InfoOf(static_cast<Verdict>(point.verdict)).member;
        }
        out << '\n';
    }
}

}  // namespace orbitscope
