#include "platform/PointChunks.h"

namespace orbitscope {

namespace {

// Points added one at a time go into storage of this many points.
constexpr std::size_t kChunkPoints = 1 << 10;

}  // namespace

PointBatch CopyOf(std::span<const PlotPoint> points) {
    auto storage = std::make_shared<const std::vector<PlotPoint>>(points.begin(), points.end());
    return {storage, *storage};
}

void PointChunks::Add(const PlotPoint& point) {
    if (!tailIsLast_ || tailFill_ == kChunkPoints) {
        tail_ = std::make_shared<PlotPoint[]>(kChunkPoints);
        tailFill_ = 0;
        chunks_.push_back({tail_, {}});
        tailIsLast_ = true;
    }
    tail_[tailFill_++] = point;
    chunks_.back().points = {tail_.get(), tailFill_};
}

void PointChunks::Add(const PointBatch& batch) {
    if (batch.points.empty()) return;
    chunks_.push_back(batch);
    tailIsLast_ = false;
}

void PointChunks::Clear() {
    chunks_.clear();
    tail_.reset();
    tailIsLast_ = false;
}

}  // namespace orbitscope
