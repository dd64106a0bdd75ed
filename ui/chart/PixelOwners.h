// The point whose fill is on top of each pixel of a drawn image, and how near that point's
// centre lies: where markers overlap, a pixel shows the point nearest to it, a later one where
// two lie as near, so every point is drawn about its own place on the axes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace orbitscope {

struct PixelOwners {
    static constexpr double kNone = std::numeric_limits<double>::infinity();

    std::vector<std::int32_t> point;  // -1: no fill
    std::vector<double> distance;     // squared, in pixels; kNone where no fill lies

    void Reset(std::size_t pixels) {
        point.assign(pixels, -1);
        distance.assign(pixels, kNone);
    }
    void Clear(std::size_t from, std::size_t count) {
        std::fill_n(point.begin() + static_cast<std::ptrdiff_t>(from), count, -1);
        std::fill_n(distance.begin() + static_cast<std::ptrdiff_t>(from), count, kNone);
    }
    // Whether a fill `d` away takes the pixel: ties go to the later point.
    bool Takes(std::size_t pixel, double d) const { return d <= distance[pixel]; }
    void Set(std::size_t pixel, std::int32_t index, double d) {
        point[pixel] = index;
        distance[pixel] = d;
    }
};

}  // namespace orbitscope
