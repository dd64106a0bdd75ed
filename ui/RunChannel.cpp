// The run's outputs, held under one lock.
#include "ui/RunChannel.h"

namespace orbitscope {

// Swapping with an empty batch hands over all that has gathered and resets both clear flags in one
// step, so no output is lost or taken twice. `taken` is the caller's own, to be read without the
// lock.
RunChannel::Batch RunChannel::Take() {
    Batch taken;
    std::lock_guard lock(mutex_);
    std::swap(taken, pending_);
    // Keep the capacity the run has shown it needs.
    pending_.points.reserve(taken.points.size());
    return taken;
}

void RunChannel::Series::Clear() {
    std::lock_guard lock(channel_.mutex_);
    // Points not yet taken are dropped here, and the flag covers those already taken: add A,
    // clear, add B leaves the flag set and B alone, so the taker must clear before it appends.
    channel_.pending_.points.clear();
    channel_.pending_.seriesCleared = true;
}

void RunChannel::Series::AddXY(const PlotPoint& point) {
    std::lock_guard lock(channel_.mutex_);
    channel_.pending_.points.push_back(point);
}

void RunChannel::Series::AddPoints(std::span<const PlotPoint> points) {
    // One lock for the whole span, so a batch never holds part of it.
    std::lock_guard lock(channel_.mutex_);
    channel_.pending_.points.insert(channel_.pending_.points.end(), points.begin(), points.end());
}

void RunChannel::Results::Clear() {
    std::lock_guard lock(channel_.mutex_);
    channel_.pending_.lines.clear();
    channel_.pending_.memoCleared = true;
}

void RunChannel::Results::Append(std::string line) {
    std::lock_guard lock(channel_.mutex_);
    channel_.pending_.lines.push_back(std::move(line));
}

}  // namespace orbitscope
