// Points kept as the batches they arrived in: a batch handed over is kept as it is instead of
// being copied into one long vector by the thread that receives it.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "platform/Form.h"

namespace orbitscope {

// A batch with storage of its own: a copy of `points`.
PointBatch CopyOf(std::span<const PlotPoint> points);

class PointChunks {
  public:
    void Add(const PlotPoint& point);
    void Add(const PointBatch& batch);
    void Clear();
    bool Empty() const { return chunks_.empty(); }
    std::span<const PointBatch> Chunks() const { return chunks_; }

  private:
    std::vector<PointBatch> chunks_;
    std::shared_ptr<PlotPoint[]> tail_;  // the storage that single points are added to
    std::size_t tailFill_ = 0;
    bool tailIsLast_ = false;  // the last chunk views tail_
};

}  // namespace orbitscope
