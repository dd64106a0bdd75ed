// The CSV of the batch tool's points: the text must not depend on how the points were
// chunked or on how many threads format it.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <vector>

#include "engine/Verdict.h"
#include "modes/RunningSum.h"
#include "modes/ScanRaster.h"
#include "output/PointsCsv.h"
#include "platform/NumberText.h"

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

// A raster of awkward numbers in pieces of several sizes, with cells that plot twice and a
// cell without a point.
std::vector<RasterPiece> ManyPieces(std::size_t pieceCells) {
    auto axes = std::make_shared<RasterAxes>();
    for (int k = 0; k < 333; ++k) axes->columns.push_back(-5 + 0.01 * k);
    for (int k = 0; k < 61; ++k) axes->rows.push_back(k % 7 == 0 ? 1e-300 * k : -2.5e17 / (k + 1));
    for (int code = 0; code < kVerdictCount; ++code) {
        axes->colours.push_back(InfoOf(static_cast<Verdict>(code)).colour);
    }
    const std::uint64_t cells = axes->CellCount() - 5;  // a run that ended early
    auto codes = std::make_shared<std::vector<std::int8_t>>();
    for (std::uint64_t cell = 0; cell < cells; ++cell) {
        codes->push_back(static_cast<std::int8_t>(cell == 4321 ? PlotPoint::kNoVerdict
                                                               : cell * 7 % kVerdictCount));
    }
    std::vector<RasterPiece> pieces;
    for (std::uint64_t first = 0; first < cells; first += pieceCells) {
        const std::size_t size = std::min<std::uint64_t>(pieceCells, cells - first);
        RasterPiece piece{axes, first, codes, std::span(*codes).subspan(first, size), {}};
        for (std::uint64_t cell = first; cell < first + size; ++cell) {
            if (cell % 97 == 3 && (*codes)[cell] != PlotPoint::kNoVerdict) {
                piece.extras.push_back({cell, static_cast<std::int8_t>(Verdict::LateDiverging)});
            }
        }
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

// The raster's lines come from its axes' texts: the same as the lines of its points.
TEST(PointsCsv, RasterLinesAreThoseOfItsPoints) {
    for (const std::size_t pieceCells : {128u, 1024u, 20000u}) {
        const std::vector<RasterPiece> pieces = ManyPieces(pieceCells);
        std::vector<PlotPoint> points;
        for (const RasterPiece& piece : pieces) {
            const std::vector<PlotPoint> some = PointsOf(piece);
            points.insert(points.end(), some.begin(), some.end());
        }
        ASSERT_GT(points.size(), pieces.back().EndCell());  // extras included
        std::ostringstream single;
        WritePointsCsvLines(single, Chunked(points, {points.size()}));
        for (const int threads : {1, 3}) {
            WorkerPool pool(threads);
            std::ostringstream raster;
            WriteRasterCsvLines(raster, pieces, threads > 1 ? &pool : nullptr);
            EXPECT_EQ(raster.str(), single.str()) << pieceCells << " cells, " << threads;
        }
    }
}

// a2 of a scan from 3 by 0,001 at its 674th row: the double prints as 3.673, which reads back
// as another Extended than the running sum the row's cells were computed at.
Extended RunningSumShownAs3673() {
    const SweepAxis axis = WalkAxis(StrToFloat("3"), 3.7, 0.001);
    return axis.values.at(673);
}

// With the exact axes, x and y read back, as a box reads them, to the very Extended of each
// column and row, whatever its size; the doubles' texts do not.
TEST(PointsCsv, ExactAxesReadBackToTheScansValues) {
    const Extended a2 = RunningSumShownAs3673();
    ASSERT_EQ(static_cast<double>(a2), 3.673);
    ASSERT_NE(StrToFloat("3.673"), a2);
    ScanGrid grid;
    grid.columns.values = {a2, -a2,      0.1L,          1.0L / 3,  -5,
                           0,  LDBL_MIN, LDBL_TRUE_MIN, -1.5e308L, 1e-320L};
    grid.rows.values = {a2, std::nextafter(a2, 4.0L), 2.5e17L, -LDBL_MIN};
    std::shared_ptr<const RasterAxes> axes = RasterAxesOf(grid);
    auto codes = std::make_shared<std::vector<std::int8_t>>(grid.PointCount(), 0);
    const std::vector<RasterPiece> raster{{axes, 0, codes, *codes, {}}};
    const ExactAxes exact{grid.columns.values, grid.rows.values};

    std::ostringstream out;
    WriteRasterCsvLines(out, raster, nullptr, nullptr, &exact);
    std::istringstream lines(out.str());
    std::string line;
    for (std::uint64_t cell = 0; cell < grid.PointCount(); ++cell) {
        ASSERT_TRUE(std::getline(lines, line));
        const std::size_t comma = line.find(',');
        const std::size_t second = line.find(',', comma + 1);
        EXPECT_EQ(StrToFloat(line.substr(0, comma)), grid.A1Of(cell)) << line;
        EXPECT_EQ(StrToFloat(line.substr(comma + 1, second - comma - 1)), grid.A2Of(cell)) << line;
        EXPECT_EQ(line.substr(second), ",#FF0000,Cycle2") << line;
    }
    EXPECT_FALSE(std::getline(lines, line));

    std::ostringstream plain;
    WriteRasterCsvLines(plain, raster);
    EXPECT_TRUE(plain.str().starts_with("3.673,3.673,")) << plain.str();
}

TEST(PointsCsv, NoPointsIsJustTheHeader) {
    EXPECT_EQ(Csv({}, 4), "x,y,colour,verdict\n");
}

}  // namespace
}  // namespace orbitscope
