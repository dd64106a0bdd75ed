#include "ui/chart/RasterCells.h"

#include <algorithm>
#include <cstdlib>

#include "ui/chart/Colours.h"

namespace orbitscope {

namespace {
// For each of `pixels` pixels, the index of the centre (pixel positions, ascending) nearest
// to it, -1 beyond half a cell's gap past the ends.
std::vector<long> NearestCentres(const std::vector<double>& centres, int pixels) {
    std::vector<long> nearest(static_cast<std::size_t>(pixels), -1);
    const std::size_t n = centres.size();
    if (n == 0) return nearest;
    const double firstGap = n > 1 ? centres[1] - centres[0] : 1;
    const double lastGap = n > 1 ? centres[n - 1] - centres[n - 2] : 1;
    const double low = centres[0] - firstGap / 2, high = centres[n - 1] + lastGap / 2;
    std::size_t c = 0;
    for (int p = 0; p < pixels; ++p) {
        if (p < low || p >= high) continue;
        while (c + 1 < n && (centres[c] + centres[c + 1]) / 2 <= p) ++c;
        nearest[static_cast<std::size_t>(p)] = static_cast<long>(c);
    }
    return nearest;
}
}  // namespace

void RasterCells::Clear() {
    axes_.reset();
    top_ = {};
    twice_ = {};
    endsUndrawn_ = false;
    extent_.reset();
}

void RasterCells::Append(const RasterPiece& piece) {
    if (piece.codes.empty()) return;
    axes_ = piece.axes;
    top_.insert(top_.end(), piece.codes.begin(), piece.codes.end());
    for (const RasterExtra& extra : piece.extras) {
        twice_.push_back({extra.cell, top_[extra.cell]});
        top_[extra.cell] = static_cast<std::int8_t>(extra.verdict | kTwiceFlag);
    }
    endsUndrawn_ = top_.back() == PlotPoint::kNoVerdict;
    // Only the cell whose orbit failed lacks a point, and it is the last one.
    const std::uint64_t last = piece.EndCell() - (endsUndrawn_ ? 2 : 1);
    if (endsUndrawn_ && piece.codes.size() == 1) return;
    const std::size_t columns = axes_->columns.size();
    const std::uint64_t firstRow = piece.firstCell / columns, lastRow = last / columns;
    const double minX = axes_->columns[lastRow > firstRow ? 0 : piece.firstCell % columns];
    const double maxX = axes_->columns[lastRow > firstRow ? columns - 1 : last % columns];
    const double minY = axes_->rows[firstRow], maxY = axes_->rows[lastRow];
    if (!extent_) extent_ = PlotBounds{minX, maxX, minY, maxY};
    extent_ = PlotBounds{std::min(extent_->minX, minX), std::max(extent_->maxX, maxX),
                         std::min(extent_->minY, minY), std::max(extent_->maxY, maxY)};
}

std::size_t RasterCells::PointIndex(std::uint64_t cell, bool second) const {
    const auto before =
        std::lower_bound(twice_.begin(), twice_.end(), cell,
                         [](const Twice& t, std::uint64_t c) { return t.cell < c; });
    return static_cast<std::size_t>(cell) + static_cast<std::size_t>(before - twice_.begin()) +
           (second ? 1 : 0);
}

PlotPoint RasterCells::Point(std::size_t index) const {
    // k: the cells plotting twice whose second point comes before `index`.
    std::size_t low = 0, high = twice_.size();
    while (low < high) {
        const std::size_t k = (low + high) / 2;
        if (twice_[k].cell + k + 1 < index) {
            low = k + 1;
        } else {
            high = k;
        }
    }
    const std::size_t k = low;
    const std::size_t columns = axes_->columns.size();
    const auto pointAt = [&](std::uint64_t cell, std::int8_t verdict) {
        verdict = static_cast<std::int8_t>(verdict & ~kTwiceFlag);
        return PlotPoint{axes_->columns[cell % columns], axes_->rows[cell / columns],
                         ColourOf(verdict), verdict};
    };
    if (k < twice_.size() && twice_[k].cell + k + 1 == index) {
        return pointAt(twice_[k].cell, top_[twice_[k].cell]);
    }
    const std::uint64_t cell = index - k;
    if (k < twice_.size() && twice_[k].cell == cell) return pointAt(cell, twice_[k].first);
    return pointAt(cell, top_[cell]);
}

void RasterCells::Paint(QImage& image, std::vector<std::int32_t>& owners, const Mapping& map,
                        int half) const {
    if (top_.empty()) return;
    const int w = image.width(), h = image.height();
    auto* pixels = reinterpret_cast<QRgb*>(image.bits());
    const auto stride = static_cast<std::size_t>(image.bytesPerLine() / 4);
    // The centres rounded as the point painter rounds them; a value off the image's reach
    // lies far beyond every pixel, as the painter skips its point. The chart's axes are never
    // reversed: centres grow with the column and fall with the row.
    constexpr double kShift = 1 << 20;
    constexpr int kFar = 1 << 28;
    const auto centre = [&](double at) {
        if (!(at > -kShift / 2)) return -kFar;
        if (!(at < kShift / 2)) return kFar;
        return static_cast<int>(at + (kShift + 0.5)) - (1 << 20);
    };
    std::vector<int> cx, cy;
    for (const double x : axes_->columns) cx.push_back(centre(map.kx * x + map.bx));
    for (const double y : axes_->rows) cy.push_back(centre(map.ky * y + map.by));
    const std::size_t columns = cx.size();
    const std::size_t lastRow = (top_.size() - 1) / columns;
    const std::size_t lastRowCells = (top_.size() - 1) % columns + 1;

    std::vector<bool> ringed;
    std::vector<QRgb> fill, ring;
    for (const TColor colour : axes_->colours) {
        const TColor outline = OutlineFor(colour, kPanelColour);
        ringed.push_back(outline != colour);
        fill.push_back(ToRgb(colour));
        ring.push_back(ToRgb(outline));
    }

    std::vector<std::size_t> columnFrom(static_cast<std::size_t>(w)), columnTo(columnFrom);
    for (int px = 0; px < w; ++px) {
        columnFrom[px] = static_cast<std::size_t>(
            std::lower_bound(cx.begin(), cx.end(), px - half) - cx.begin());
        columnTo[px] = static_cast<std::size_t>(std::upper_bound(cx.begin(), cx.end(), px + half) -
                                                cx.begin());
    }
    for (int py = 0; py < h; ++py) {
        const auto rowFrom = static_cast<std::size_t>(
            std::partition_point(cy.begin(), cy.end(), [&](int c) { return c > py + half; }) -
            cy.begin());
        const auto rowTo = std::min(
            static_cast<std::size_t>(
                std::partition_point(cy.begin(), cy.end(), [&](int c) { return c >= py - half; }) -
                cy.begin()),
            lastRow + 1);
        QRgb* row = pixels + static_cast<std::size_t>(py) * stride;
        std::int32_t* rowOwners = owners.data() + static_cast<std::size_t>(py) * w;
        for (int px = 0; px < w; ++px) {
            // Back from the point painted last: the first fill over the pixel is the one on
            // top; failing any, the last ring over it shows.
            std::int8_t ringVerdict = PlotPoint::kNoVerdict;
            const auto covers = [&](std::int8_t verdict, bool inner) {
                if (!ringed[static_cast<std::size_t>(verdict)] || inner) return true;
                if (ringVerdict == PlotPoint::kNoVerdict) ringVerdict = verdict;
                return false;
            };
            const auto top = [&]() -> std::optional<std::pair<std::uint64_t, std::int8_t>> {
                for (std::size_t r = rowTo; r-- > rowFrom;) {
                    const bool innerRow = std::abs(cy[r] - py) < half;
                    const std::size_t to =
                        r == lastRow ? std::min(columnTo[px], lastRowCells) : columnTo[px];
                    for (std::size_t c = to; c-- > columnFrom[px];) {
                        const std::uint64_t cell = r * columns + c;
                        const std::int8_t code = top_[cell];
                        if (code == PlotPoint::kNoVerdict) continue;
                        const bool inner = innerRow && std::abs(cx[c] - px) < half;
                        const auto verdict = static_cast<std::int8_t>(code & ~kTwiceFlag);
                        if (covers(verdict, inner)) return std::pair{cell, code};
                        if ((code & kTwiceFlag) != 0) {
                            const std::int8_t first =
                                std::lower_bound(
                                    twice_.begin(), twice_.end(), cell,
                                    [](const Twice& t, std::uint64_t at) { return t.cell < at; })
                                    ->first;
                            if (covers(first, inner)) return std::pair{cell, first};
                        }
                    }
                }
                return std::nullopt;
            }();
            if (top) {
                const auto verdict = static_cast<std::int8_t>(top->second & ~kTwiceFlag);
                row[px] = fill[static_cast<std::size_t>(verdict)];
                rowOwners[px] = static_cast<std::int32_t>(
                    PointIndex(top->first, (top->second & kTwiceFlag) != 0));
            } else if (ringVerdict != PlotPoint::kNoVerdict) {
                row[px] = ring[static_cast<std::size_t>(ringVerdict)];
            }
        }
    }
}

void RasterCells::PaintTiled(QImage& image, std::vector<std::int32_t>& owners,
                             const Mapping& map) const {
    if (top_.empty()) return;
    const int w = image.width(), h = image.height();
    auto* pixels = reinterpret_cast<QRgb*>(image.bits());
    const auto stride = static_cast<std::size_t>(image.bytesPerLine() / 4);
    // Columns grow rightward, rows upward: rows are searched from the last one.
    std::vector<double> cx, cy;
    for (const double x : axes_->columns) cx.push_back(map.kx * x + map.bx);
    for (auto y = axes_->rows.rbegin(); y != axes_->rows.rend(); ++y)
        cy.push_back(map.ky * *y + map.by);
    const std::vector<long> column = NearestCentres(cx, w), flippedRow = NearestCentres(cy, h);
    const std::size_t columns = cx.size(), rows = cy.size();
    std::vector<QRgb> fill;
    for (const TColor colour : axes_->colours) fill.push_back(ToRgb(colour));
    for (int py = 0; py < h; ++py) {
        const long flipped = flippedRow[static_cast<std::size_t>(py)];
        if (flipped < 0) continue;
        const std::size_t r = rows - 1 - static_cast<std::size_t>(flipped);
        QRgb* row = pixels + static_cast<std::size_t>(py) * stride;
        std::int32_t* rowOwners = owners.data() + static_cast<std::size_t>(py) * w;
        for (int px = 0; px < w; ++px) {
            const long c = column[static_cast<std::size_t>(px)];
            if (c < 0) continue;
            const std::uint64_t cell = r * columns + static_cast<std::size_t>(c);
            if (cell >= top_.size()) continue;  // not computed yet
            const std::int8_t code = top_[cell];
            if (code == PlotPoint::kNoVerdict) continue;
            row[px] = fill[static_cast<std::size_t>(code & ~kTwiceFlag)];
            rowOwners[px] = static_cast<std::int32_t>(PointIndex(cell, (code & kTwiceFlag) != 0));
        }
    }
}

}  // namespace orbitscope
