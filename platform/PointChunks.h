// Points kept as the chunks they arrived in: a chunk handed over is kept as it is instead of
// being copied into one long vector by the thread that receives it.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "platform/Plot.h"

namespace orbitscope {

class PointChunks {
  public:
    void Add(const PlotPoint& point);
    void Add(const PointChunk& chunk);
    void Clear();
    bool Empty() const { return chunks_.empty(); }
    std::span<const PointChunk> Chunks() const { return chunks_; }

    // The points numbered in order across the chunks.
    std::size_t Count() const { return ends_.empty() ? 0 : ends_.back(); }
    const PlotPoint& Point(std::size_t index) const;
    std::size_t ChunkOf(std::size_t index) const;  // the chunk holding point `index`
    std::size_t FirstOf(std::size_t chunk) const { return chunk == 0 ? 0 : ends_[chunk - 1]; }

  private:
    std::vector<PointChunk> chunks_;
    std::vector<std::size_t> ends_;      // points in chunks 0...k, for each chunk k
    std::shared_ptr<PlotPoint[]> tail_;  // the storage that single points are added to
    std::size_t tailFill_ = 0;
    bool tailIsLast_ = false;  // the last chunk views tail_
};

}  // namespace orbitscope
