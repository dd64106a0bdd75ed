// The run's outputs, held under one lock.
#include "ui/runs/RunChannel.h"

namespace orbitscope {

// Swapping with a fresh Update leaves pending_ empty with both clear flags false, so each piece of
// output is handed over once.
RunChannel::Update RunChannel::Take() {
    Update taken;
    std::lock_guard lock(mutex_);
    std::swap(taken, pending_);
    return taken;
}

// The memo's lines stay, since they are cleared on their own. Output added later joins the same
// Update with seriesCleared still true, so whoever applies it must clear first and add the points
// and raster afterwards.
void RunChannel::Series::Clear() {
    std::lock_guard lock(channel_.mutex_);
    channel_.pending_.points.Clear();
    channel_.pending_.raster.clear();
    channel_.pending_.expected.reset();
    channel_.pending_.seriesCleared = true;
}

void RunChannel::Series::AddXY(const PlotPoint& point) {
    std::lock_guard lock(channel_.mutex_);
    channel_.pending_.points.Add(point);
}

void RunChannel::Series::AddPoints(const PointChunk& chunk) {
    std::lock_guard lock(channel_.mutex_);
    channel_.pending_.points.Add(chunk);
}

void RunChannel::Series::AddRaster(const RasterPiece& piece) {
    std::lock_guard lock(channel_.mutex_);
    channel_.pending_.raster.push_back(piece);
}

void RunChannel::Series::Expect(const PlotBounds& bounds) {
    std::lock_guard lock(channel_.mutex_);
    channel_.pending_.expected = bounds;
}

// Only the text is dropped; points and raster cells already pending are still delivered.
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
