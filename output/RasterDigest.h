// SHA-256 of the verdict raster: at once over a gathered raster, or piece by piece while a scan
// hands its pieces over, so that a fine map's hash is ready when its scan ends.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "modes/VerdictRaster.h"
#include "platform/Plot.h"

typedef struct evp_md_ctx_st EVP_MD_CTX;

namespace orbitscope {

// The SHA-256 of the raster's cells, in hexadecimal: the verdict codes as bytes, grid order.
// Raises RunStopped once `stopRequested` is set.
std::string RasterHash(const VerdictRaster& raster,
                       const std::atomic<bool>* stopRequested = nullptr);

// The SHA-256 of `size` bytes, in hexadecimal, a few megabytes at a time between looks at
// `stopRequested`, if given: a map of 10^9 cells takes seconds.
std::string Sha256Hex(const void* bytes, std::size_t size,
                      const std::atomic<bool>* stopRequested = nullptr);

// RasterHash of the raster the pieces added since the last Clear make.
class RasterDigest {
  public:
    RasterDigest();
    ~RasterDigest();
    RasterDigest(const RasterDigest&) = delete;
    RasterDigest& operator=(const RasterDigest&) = delete;

    void Clear();
    void Add(const RasterPiece& piece);
    // The hash of a raster of `cells` cells, those no piece reached without a verdict. None when
    // the pieces did not come in grid order, which a scan's always do.
    std::optional<std::string> Finish(std::uint64_t cells);

  private:
    void Feed(const void* bytes, std::size_t size);
    void FeedNone(std::uint64_t cells);

    EVP_MD_CTX* context_;
    std::uint64_t added_ = 0;  // cells fed, in grid order
    bool ordered_ = true;
    std::vector<std::int8_t> cells_;  // a piece's cells with its extras
};

// Passes everything on to `next`, the raster's pieces also to `digest`.
class DigestingSeries final : public PointSeries {
  public:
    DigestingSeries(PointSeries& next, RasterDigest& digest) : next_(next), digest_(digest) {}
    void Clear() override {
        digest_.Clear();
        next_.Clear();
    }
    void AddXY(const PlotPoint& point) override { next_.AddXY(point); }
    void AddPoints(const PointChunk& chunk) override { next_.AddPoints(chunk); }
    void AddRaster(const RasterPiece& piece) override {
        digest_.Add(piece);
        next_.AddRaster(piece);
    }
    void Expect(const PlotBounds& bounds) override { next_.Expect(bounds); }

  private:
    PointSeries& next_;
    RasterDigest& digest_;
};

}  // namespace orbitscope
