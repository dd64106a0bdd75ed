// Points kept as chunks must come back in the order they were added, however single points
// and chunks are mixed, and a chunk must be kept without a copy.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/PointChunks.h"

namespace orbitscope {
namespace {

PlotPoint PointNumber(int k) {
    return {static_cast<double>(k), -static_cast<double>(k), static_cast<TColor>(k), 0};
}

std::vector<PlotPoint> Flattened(const PointChunks& chunks) {
    std::vector<PlotPoint> points;
    for (const PointChunk& chunk : chunks.Chunks()) {
        points.insert(points.end(), chunk.points.begin(), chunk.points.end());
    }
    return points;
}

// A run of additions: positive counts add that many single points, negative ones a chunk of
// that many points.
struct AddCase {
    const char* name;
    std::vector<int> additions;
};

void PrintTo(const AddCase& row, std::ostream* out) {
    *out << row.name;
}

class PointChunksOrder : public ::testing::TestWithParam<AddCase> {};

TEST_P(PointChunksOrder, GivesThePointsBackInOrder) {
    PointChunks chunks;
    std::vector<PlotPoint> expected;
    int next = 0;
    for (const int count : GetParam().additions) {
        if (count > 0) {
            for (int k = 0; k < count; ++k) {
                expected.push_back(PointNumber(next));
                chunks.Add(PointNumber(next++));
            }
        } else {
            auto storage = std::make_shared<std::vector<PlotPoint>>();
            for (int k = 0; k < -count; ++k) storage->push_back(PointNumber(next++));
            expected.insert(expected.end(), storage->begin(), storage->end());
            chunks.Add(PointChunk{storage, *storage});
        }
    }
    EXPECT_TRUE(Flattened(chunks) == expected);
    EXPECT_EQ(chunks.Empty(), expected.empty());
    ASSERT_EQ(chunks.Count(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_TRUE(chunks.Point(i) == expected[i]) << "point " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Additions, PointChunksOrder,
    ::testing::Values(AddCase{"Nothing", {}}, AddCase{"SinglesOnly", {5}},
                      AddCase{"MoreSinglesThanOneStorageHolds", {20000}},
                      AddCase{"BatchesOnly", {-3, -128, -1}},
                      // Singles after a chunk must not go back into the storage before it.
                      AddCase{"SinglesAroundBatches", {2, -3, 4, -1, 1}},
                      AddCase{"EmptyBatchChangesNothing", {2, 0, 3}}),
    [](const ::testing::TestParamInfo<AddCase>& row) { return std::string(row.param.name); });

TEST(PointChunks, KeepsABatchWithoutCopyingIt) {
    auto storage = std::make_shared<std::vector<PlotPoint>>(3, PointNumber(7));
    PointChunks chunks;
    chunks.Add(PointChunk{storage, *storage});
    ASSERT_EQ(chunks.Chunks().size(), 1u);
    EXPECT_EQ(chunks.Chunks()[0].points.data(), storage->data());
    storage.reset();  // the chunks' share keeps the storage alive
    EXPECT_EQ(chunks.Chunks()[0].points.size(), 3u);
    EXPECT_TRUE(chunks.Chunks()[0].points[2] == PointNumber(7));
}

TEST(PointChunks, ClearStartsAfresh) {
    PointChunks chunks;
    chunks.Add(PointNumber(1));
    chunks.Clear();
    EXPECT_TRUE(chunks.Empty());
    chunks.Add(PointNumber(2));
    EXPECT_TRUE(Flattened(chunks) == std::vector<PlotPoint>{PointNumber(2)});
}

}  // namespace
}  // namespace orbitscope
