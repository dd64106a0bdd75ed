// The CSV of the batch tool's points: the text must not depend on how the points were
// chunked or on how many threads format it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <vector>

#include "engine/Verdict.h"
#include "modes/PointsCsv.h"

namespace orbitscope {
namespace {

// More points than one slice of formatting holds, with every kind of value in them.
std::vector<PlotPoint> ManyPoints() {
    std::vector<PlotPoint> points;
    for (int k = 0; k < 30000; ++k) {
        const double x = -5 + 0.01 * (k % 1001);
        const double y = k % 7 == 0 ? 1e-300 * k : -2.5e17 / (k + 1);
        const auto verdict = static_cast<std::int8_t>(k % 5 == 0 ? PlotPoint::kNoVerdict : k % 3);
        points.push_back({x, y, static_cast<TColor>(k * 2654435761u) & 0xFFFFFFu, verdict});
    }
    return points;
}

std::vector<PointChunk> Chunked(const std::vector<PlotPoint>& points,
                                const std::vector<std::size_t>& sizes) {
    auto storage = std::make_shared<const std::vector<PlotPoint>>(points);
    std::vector<PointChunk> chunks;
    std::size_t first = 0;
    for (std::size_t k = 0; first < storage->size(); ++k) {
        const std::size_t size = std::min(sizes[k % sizes.size()], storage->size() - first);
        chunks.push_back({storage, std::span(*storage).subspan(first, size)});
        first += size;
    }
    return chunks;
}

std::string Csv(std::span<const PointChunk> chunks, int threads) {
    std::ostringstream out;
    WorkerPool pool(threads);
    WritePointsCsv(out, chunks, threads > 1 ? &pool : nullptr);
    return out.str();
}

TEST(PointsCsv, LinesReadBackToThePoints) {
    const std::vector<PlotPoint> points = ManyPoints();
    std::istringstream text(Csv(Chunked(points, {points.size()}), 1));
    std::string line;
    std::getline(text, line);
    EXPECT_EQ(line, "x,y,colour,verdict");
    for (const PlotPoint& point : points) {
        ASSERT_TRUE(std::getline(text, line));
        char* end = nullptr;
        EXPECT_EQ(std::strtod(line.c_str(), &end), point.x) << line;
        EXPECT_EQ(std::strtod(end + 1, &end), point.y) << line;
        const std::string rest(end + 1);
        const std::string member = point.verdict == PlotPoint::kNoVerdict
                                       ? ""
                                       : std::string(InfoOf(Verdict{point.verdict}).member);
        char colour[8];
        std::snprintf(colour, sizeof colour, "#%02X%02X%02X", RedOf(point.colour),
                      GreenOf(point.colour), BlueOf(point.colour));
        EXPECT_EQ(rest, std::string(colour) + "," + member) << line;
    }
    EXPECT_FALSE(std::getline(text, line));
}

TEST(PointsCsv, SameTextForEveryChunkingAndThreadCount) {
    const std::vector<PlotPoint> points = ManyPoints();
    const std::string expected = Csv(Chunked(points, {points.size()}), 1);
    const std::vector<std::vector<std::size_t>> chunkings = {
        {points.size()}, {128}, {1}, {8191, 1, 128, 20000}, {5000, 3}};
    for (const auto& sizes : chunkings) {
        const std::vector<PointChunk> chunks = Chunked(points, sizes);
        for (const int threads : {1, 3, 8}) {
            EXPECT_EQ(Csv(chunks, threads), expected)
                << "chunks of " << sizes[0] << "..., " << threads << " threads";
        }
    }
}

TEST(PointsCsv, NoPointsIsJustTheHeader) {
    EXPECT_EQ(Csv({}, 4), "x,y,colour,verdict\n");
}

}  // namespace
}  // namespace orbitscope
