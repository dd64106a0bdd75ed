/*
 * Keeps points in order as a list of chunks, with running totals in ends_ that turn a point's
 * number into its chunk by binary search. Single points fill a shared tail block, while chunks
 * handed over are kept by reference.
 */
#include "platform/PointChunks.h"

#include <algorithm>

namespace orbitscope {

namespace {

// Points added one at a time go into storage of this many points.
constexpr std::size_t kChunkPoints = 1 << 10;

}  // namespace

void PointChunks::Add(const PlotPoint& point) {
    if (!tailIsLast_ || tailFill_ == kChunkPoints) {
        // The block is allocated at full size and never moves, so spans into it stay valid as it
        // fills.
        tail_ = std::make_shared<PlotPoint[]>(kChunkPoints);
        tailFill_ = 0;
        chunks_.push_back({tail_, {}});
        ends_.push_back(Count());
        tailIsLast_ = true;
    }
    tail_[tailFill_++] = point;
    chunks_.back().points = {tail_.get(), tailFill_};
    ++ends_.back();
}

void PointChunks::Add(const PointChunk& chunk) {
    if (chunk.points.empty()) return;
    chunks_.push_back(chunk);
    ends_.push_back(Count() + chunk.points.size());
    // The next single point must open a new block, or it would land before this chunk.
    tailIsLast_ = false;
}

const PlotPoint& PointChunks::Point(std::size_t index) const {
    const std::size_t chunk = ChunkOf(index);
    return chunks_[chunk].points[index - FirstOf(chunk)];
}

std::size_t PointChunks::ChunkOf(std::size_t index) const {
    // With ends_ {3, 5}, point 2 is in chunk 0 and point 3 in chunk 1.
    return static_cast<std::size_t>(std::upper_bound(ends_.begin(), ends_.end(), index) -
                                    ends_.begin());
}

void PointChunks::Clear() {
    chunks_ = {};
    ends_ = {};
    tail_.reset();
    tailIsLast_ = false;
}

}  // namespace orbitscope
