// CSV writing for the batch tool's points. A scan may write millions of lines: each line is
// formatted straight into a character buffer, and slices of the points on several threads.
#include "batch/PointsCsv.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <thread>

#include "engine/Verdict.h"

namespace orbitscope {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";
// Small slices, their buffers kept from round to round: fewer fresh pages to fault in.
constexpr std::size_t kSlicePoints = 1 << 13;
constexpr std::size_t kLongestLine = 2 * 24 + 9 + 16;  // two doubles, colour, commas, verdict

char* PutHexByte(char* at, int byte) {
    *at++ = kHex[(byte >> 4) & 0xF];
    *at++ = kHex[byte & 0xF];
    return at;
}

void Format(const PlotPoint* begin, const PlotPoint* end, std::string& text) {
    text.resize(static_cast<std::size_t>(end - begin) * kLongestLine);
    char* at = text.data();
    for (const PlotPoint* point = begin; point != end; ++point) {
        at = std::to_chars(at, at + 24, point->x).ptr;
        *at++ = ',';
        at = std::to_chars(at, at + 24, point->y).ptr;
        *at++ = ',';
        *at++ = '#';
        at = PutHexByte(at, RedOf(point->colour));
        at = PutHexByte(at, GreenOf(point->colour));
        at = PutHexByte(at, BlueOf(point->colour));
        *at++ = ',';
        if (point->verdict != PlotPoint::kNoVerdict) {
            const std::string_view member = InfoOf(static_cast<Verdict>(point->verdict)).member;
            at = std::copy(member.begin(), member.end(), at);
        }
        *at++ = '\n';
    }
    text.resize(static_cast<std::size_t>(at - text.data()));
}

}  // namespace

void WritePointsCsv(std::ostream& out, const std::vector<PlotPoint>& points, int threads) {
    out << "x,y,colour,verdict\n";
    const std::size_t workers = static_cast<std::size_t>(std::max(1, threads));
    std::vector<std::string> slices(workers);
    // One slice per thread at a time, written in order before the next round.
    for (std::size_t round = 0; round < points.size(); round += workers * kSlicePoints) {
        std::vector<std::jthread> team;
        for (std::size_t i = 0; i < workers; ++i) {
            const std::size_t begin = std::min(points.size(), round + i * kSlicePoints);
            const std::size_t end = std::min(points.size(), begin + kSlicePoints);
            team.emplace_back([&slices, &points, i, begin, end] {
                Format(points.data() + begin, points.data() + end, slices[i]);
            });
        }
        team.clear();  // joins
        for (const std::string& slice : slices) {
            out.write(slice.data(), static_cast<std::streamsize>(slice.size()));
        }
    }
}

}  // namespace orbitscope
