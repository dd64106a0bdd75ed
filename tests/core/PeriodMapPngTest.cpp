// The period map: its raster gathered from a scan's pieces on several threads is the one the
// pieces paint in order; its PNG, the image data deflated in bands on several threads, reads
// back as the raster it was made of, with its texts, and the file's bytes do not depend on the
// threads. Reading checks every pixel and shows the head before it decodes any.
#include <gtest/gtest.h>

#include <atomic>
#include <sstream>

#include "PngSurgery.h"
#include "ThrowsWith.h"
#include "engine/Verdict.h"
#include "modes/VerdictRaster.h"
#include "output/PeriodMapPng.h"
#include "output/RasterDigest.h"

namespace orbitscope {
namespace {

// Every verdict and cells without one, in runs and alone, over `columns` × `rows`.
VerdictRaster Mixed(std::uint64_t columns, std::uint64_t rows) {
    VerdictRaster raster;
    raster.columns = columns;
    raster.rows = rows;
    raster.cells.resize(columns * rows);
    for (std::uint64_t cell = 0; cell < raster.cells.size(); ++cell) {
        const std::uint64_t c = cell % columns, r = cell / columns;
        const std::uint64_t patch = (c / 37 + r / 23 * 5) % (kVerdictCount + 1);
        raster.cells[cell] =
            patch == kVerdictCount || cell % 101 == 7
                ? VerdictRaster::kNone
                : static_cast<std::int8_t>((patch + (cell % 13 == 0)) % kVerdictCount);
    }
    return raster;
}

std::string Encoded(const VerdictRaster& raster, WorkerPool* pool) {
    std::ostringstream out;
    WritePeriodMapPng(out, raster, {{"Software", "orbitscope-batch"}, {"a1", "−5…5"}}, pool);
    return out.str();
}

struct Size {
    std::uint64_t columns, rows;
};

class PeriodMapPng : public ::testing::TestWithParam<Size> {};

TEST_P(PeriodMapPng, ReadsBackAndIsTheSameOnAnyThreads) {
    const VerdictRaster raster = Mixed(GetParam().columns, GetParam().rows);
    const std::string alone = Encoded(raster, nullptr);
    WorkerPool pool(4);
    EXPECT_EQ(Encoded(raster, &pool), alone);
    const std::optional<PeriodMap> map = ReadPeriodMapPng(alone);
    ASSERT_TRUE(map.has_value());
    EXPECT_EQ(map->raster, raster);
    const PngTexts expected{{"Software", "orbitscope-batch"}, {"a1", "−5…5"}};
    EXPECT_EQ(map->texts, expected);
}

// One row; a band of many rows and a short last one; rows wider than a band, one a band each.
INSTANTIATE_TEST_SUITE_P(Sizes, PeriodMapPng,
                         ::testing::Values(Size{1, 1}, Size{1000, 3000}, Size{1'200'000, 3}),
                         [](const auto& test) {
                             return std::to_string(test.param.columns) + "x" +
                                    std::to_string(test.param.rows);
                         });

// Pieces of a 2000 × 1500 grid as a scan stopped after `handed` cells hands them over: of
// uneven sizes, the codes in one array, extras at pieces' first cells and at every
// mebicell (where a thread's share of the gathering begins), some cells without a verdict, and
// one piece left out.
std::vector<RasterPiece> StoppedScan(std::uint64_t handed) {
    auto axes = std::make_shared<RasterAxes>();
    axes->columns.resize(2000);
    axes->rows.resize(1500);
    auto codes = std::make_shared<std::vector<std::int8_t>>(handed);
    for (std::uint64_t cell = 0; cell < handed; ++cell) {
        (*codes)[cell] = cell % 89 == 3 ? VerdictRaster::kNone
                                        : static_cast<std::int8_t>(cell / 997 % kVerdictCount);
    }
    std::vector<RasterPiece> pieces;
    std::size_t made = 0;
    for (std::uint64_t first = 0, size = 1; first < handed; first += size, size = size * 3 + 7) {
        size = std::min(size, handed - first);
        RasterPiece piece{axes, first, codes, std::span(*codes).subspan(first, size), {}};
        for (std::uint64_t cell = first; cell < first + size; ++cell) {
            if ((cell - first) % 4099 == 0 || cell % (1 << 20) == 0) {
                piece.extras.push_back({cell, static_cast<std::int8_t>(Verdict::LateDiverging)});
            }
        }
        if (made++ != 9) pieces.push_back(std::move(piece));
    }
    return pieces;
}

// What painting the pieces in order leaves.
VerdictRaster Painted(const std::vector<RasterPiece>& pieces) {
    VerdictRaster raster;
    raster.columns = 2000;
    raster.rows = 1500;
    raster.cells.assign(raster.columns * raster.rows, VerdictRaster::kNone);
    for (const RasterPiece& piece : pieces) {
        for (std::size_t i = 0; i < piece.codes.size(); ++i) {
            raster.cells[piece.firstCell + i] = piece.codes[i];
        }
        for (const RasterExtra& extra : piece.extras) raster.cells[extra.cell] = extra.verdict;
    }
    return raster;
}

TEST(GatheredRaster, IsThePiecesPaintedInOrderOnAnyThreads) {
    WorkerPool pool(4);
    for (const std::uint64_t handed : {std::uint64_t{3'000'000}, std::uint64_t{2'345'678}}) {
        const std::vector<RasterPiece> pieces = StoppedScan(handed);
        const VerdictRaster expected = Painted(pieces);
        EXPECT_EQ(RasterOf(SweepValues{}, pieces), expected) << handed;
        EXPECT_EQ(RasterOf(SweepValues{}, pieces, &pool), expected) << handed;
    }
}

const PngTexts kTexts{{"Software", "orbitscope-batch"}, {"a1", "−5…5"}};

// A map of 20 × 20 cells whose top row begins with the palette index `index`.
std::string FirstPixel(std::uint8_t index) {
    return testing::WithPixels(Encoded(Mixed(20, 20), nullptr), 20, 20,
                               [index](std::uint32_t row, std::uint8_t* out) {
                                   std::fill(out, out + 20, std::uint8_t{3});
                                   if (row == 0) out[0] = index;
                               });
}

TEST(PeriodMapReading, TakesTheVerdictsAndNoneAndRefusesAnyIndexPastThePalette) {
    const std::optional<PeriodMap> verdict = ReadPeriodMapPng(FirstPixel(kVerdictCount - 1));
    ASSERT_TRUE(verdict.has_value());
    EXPECT_EQ(verdict->raster.cells[19 * 20], kVerdictCount - 1);  // the top row, leftmost
    EXPECT_EQ(verdict->raster.cells[19 * 20 + 1], 3);
    const std::optional<PeriodMap> none = ReadPeriodMapPng(FirstPixel(kVerdictCount));
    ASSERT_TRUE(none.has_value());
    EXPECT_EQ(none->raster.cells[19 * 20], VerdictRaster::kNone);
    for (const int index : {kVerdictCount + 1, 127, 128, 255}) {
        std::istringstream in(FirstPixel(static_cast<std::uint8_t>(index)));
        EXPECT_THROW_MSG(ReadPeriodMap(in, [](const PeriodMapHead&) {}), MapFileError,
                         "индексом палитры " + std::to_string(index));
    }
}

// The caller sees the size and the texts before any pixel is decoded, and a refusal there
// leaves the claimed cells untaken.
TEST(PeriodMapReading, ShowsTheHeadBeforeAnyPixel) {
    std::istringstream in(testing::Resized(Encoded(Mixed(20, 20), nullptr), 1, 1'000'000'000));
    struct Refused {};
    std::uint64_t columns = 0, rows = 0;
    PngTexts texts;
    EXPECT_THROW(ReadPeriodMap(in,
                               [&](const PeriodMapHead& head) {
                                   columns = head.columns;
                                   rows = head.rows;
                                   texts = head.texts;
                                   throw Refused{};
                               }),
                 Refused);
    EXPECT_EQ(columns, 1u);
    EXPECT_EQ(rows, 1'000'000'000u);
    EXPECT_EQ(texts, kTexts);
}

TEST(PeriodMapReading, RefusesEveryCutOfAMapAndStopsWhenAsked) {
    const std::string whole = Encoded(Mixed(30, 20), nullptr);
    ASSERT_TRUE(ReadPeriodMapPng(whole).has_value());
    for (std::size_t length = 0; length < whole.size(); ++length) {
        EXPECT_FALSE(ReadPeriodMapPng(whole.substr(0, length)).has_value()) << length;
    }
    const std::atomic<bool> stop{true};
    std::istringstream in(whole);
    EXPECT_THROW(ReadPeriodMap(
                     in, [](const PeriodMapHead&) {}, &stop),
                 RunStopped);
}

TEST(RasterDigest, IsTheGatheredRastersHashPieceByPiece) {
    RasterDigest digest;
    for (const std::uint64_t handed : {std::uint64_t{3'000'000}, std::uint64_t{2'345'678}}) {
        const std::vector<RasterPiece> pieces = StoppedScan(handed);
        // A piece from an earlier run, then the clear a Start begins with.
        digest.Add(pieces.back());
        digest.Clear();
        for (const RasterPiece& piece : pieces) digest.Add(piece);
        EXPECT_EQ(digest.Finish(3'000'000), RasterHash(Painted(pieces))) << handed;
    }
}

// Hashed a few megabytes at a time between looks at the stop: the parts join into the one
// digest, at and across their edges.
TEST(Sha256Hex, IsTheDigestOfTheWholeAndSeesTheStop) {
    const std::pair<std::size_t, const char*> known[] = {
        {0, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {std::size_t{4} << 20, "bb9f8df61474d25e71fa00722318cd387396ca1736605e1248821cc0de3d3af8"},
        {std::size_t{9} << 20, "d2ee4703cd9698945ca7b9fe1689ea3095597eac1a0afd8dba00cac7894fdc43"},
    };
    const std::vector<char> zeros(std::size_t{9} << 20);
    const std::atomic<bool> going{false}, stopped{true};
    for (const auto& [size, digest] : known) {
        EXPECT_EQ(Sha256Hex(zeros.data(), size), digest) << size;
        EXPECT_EQ(Sha256Hex(zeros.data(), size, &going), digest) << size;
    }
    EXPECT_THROW(Sha256Hex(zeros.data(), zeros.size(), &stopped), RunStopped);
}

TEST(RasterDigest, GivesNoneForPiecesOutOfOrderOrBeyondTheRaster) {
    const std::vector<RasterPiece> pieces = StoppedScan(100'000);
    RasterDigest digest;
    digest.Add(pieces[5]);
    digest.Add(pieces[4]);
    EXPECT_EQ(digest.Finish(3'000'000), std::nullopt);
    digest.Clear();
    digest.Add(pieces[0]);
    digest.Add(pieces[1]);
    EXPECT_EQ(digest.Finish(pieces[1].EndCell() - 1), std::nullopt);  // more than the raster has
    digest.Clear();
    digest.Add(pieces[0]);
    const auto extra = static_cast<std::int8_t>(Verdict::LateDiverging);  // on the first cell
    EXPECT_EQ(digest.Finish(pieces[0].EndCell()), Sha256Hex(&extra, 1));
}

}  // namespace
}  // namespace orbitscope
