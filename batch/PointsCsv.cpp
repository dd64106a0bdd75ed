// CSV writing for the batch tool's points. A scan may write millions of lines, so each line
// is formatted by hand into one buffer rather than through the stream's formatting.
#include "batch/PointsCsv.h"

#include <charconv>
#include <string>

#include "engine/Verdict.h"

namespace orbitscope {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";
constexpr std::size_t kFlushAt = 1 << 20;

void AppendShortest(std::string& out, double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void AppendHexByte(std::string& out, int byte) {
    out += kHex[(byte >> 4) & 0xF];
    out += kHex[byte & 0xF];
}

}  // namespace

void WritePointsCsv(std::ostream& out, const std::vector<PlotPoint>& points) {
    std::string buffer = "x,y,colour,verdict\n";
    buffer.reserve(kFlushAt + 256);
    for (const PlotPoint& point : points) {
        AppendShortest(buffer, point.x);
        buffer += ',';
        AppendShortest(buffer, point.y);
        buffer += ",#";
        AppendHexByte(buffer, RedOf(point.colour));
        AppendHexByte(buffer, GreenOf(point.colour));
        AppendHexByte(buffer, BlueOf(point.colour));
        buffer += ',';
        if (point.verdict != PlotPoint::kNoVerdict) {
            buffer += InfoOf(static_cast<Verdict>(point.verdict)).member;
        }
        buffer += '\n';
        if (buffer.size() >= kFlushAt) {
            out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            buffer.clear();
        }
    }
    out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
}

}  // namespace orbitscope
