/*
 * Keeps a region scan's verdict codes as a grid filled row by row, and turns them into points,
 * counts and pixels. Append joins incoming codes into stretches and records in twice_ the cells
 * that plot a second point; the lookups read both through FirstCode and TwiceAt. Points are
 * numbered in cell order with a cell's second point right after its first, and PointIndex and
 * CellOf convert between the two numberings. The painters work pixel by pixel, searching for the
 * cells over a pixel. All of this needs pieces appended in cell order without gaps, twice_
 * ascending by cell, and cells checked against cells_ before their codes are read.
 */
#include "ui/chart/RasterCells.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>

#include "modes/SpreadCells.h"
#include "ui/chart/Colours.h"

namespace orbitscope {

namespace {
// For each of `pixels` pixels, the index of the centre (pixel positions, ascending) nearest
// to it, -1 beyond half a cell's gap past the ends.
std::vector<long> NearestCentres(const std::vector<double>& centres, int pixels) {
    std::vector<long> nearest(static_cast<std::size_t>(pixels), -1);
    const std::size_t n = centres.size();
    if (n == 0) return nearest;
    // A lone centre gets a gap of one pixel, so it holds only the pixel it falls on: a centre at
    // 5.0 covers from 4.5 up to but not including 5.5.
    const double firstGap = n > 1 ? centres[1] - centres[0] : 1;
    const double lastGap = n > 1 ? centres[n - 1] - centres[n - 2] : 1;
    const double low = centres[0] - firstGap / 2, high = centres[n - 1] + lastGap / 2;
    std::size_t c = 0;
    for (int p = 0; p < pixels; ++p) {
        // The span is closed below and open above. Centres 0, 4 and 8 cover pixels from -2 up to
        // 10, so pixel 9 belongs to the last centre and pixel 10 to none.
        if (p < low || p >= high) continue;
        while (c + 1 < n && (centres[c] + centres[c + 1]) / 2 <= p) ++c;
        nearest[static_cast<std::size_t>(p)] = static_cast<long>(c);
    }
    return nearest;
}
}  // namespace

// Adds the next run of cells. A piece has to begin where the one before it ended, since cells_ is
// simply set to its end and a cell's code is found by its offset within a stretch. An empty piece
// changes nothing, not even the axes.
void RasterCells::Append(const RasterPiece& piece) {
    if (piece.codes.empty()) return;
    axes_ = piece.axes;
    pieces_.push_back(piece);
    // Codes that follow on in memory from the last stretch lengthen it instead of starting
    // another, which keeps the search in FirstCode short. A stretch holds only a pointer and a
    // size, so the codes must stay in place as long as it is used.
    if (!stretches_.empty() &&
        stretches_.back().codes.data() + stretches_.back().codes.size() == piece.codes.data()) {
        Stretch& last = stretches_.back();
        last.codes = {last.codes.data(), last.codes.size() + piece.codes.size()};
    } else {
        stretches_.push_back({piece.firstCell, piece.codes});
    }
    cells_ = piece.EndCell();
    // The first verdict is copied beside the second, so one entry describes both points of its
    // cell. The extras have to come in ascending cell order, because twice_ is searched by
    // bisection and never sorted here.
    for (const RasterExtra& extra : piece.extras) {
        twice_.push_back({extra.cell, piece.codes[extra.cell - piece.firstCell], extra.verdict});
    }
    endsUndrawn_ = piece.codes.back() == PlotPoint::kNoVerdict;
    // Only the cell whose orbit failed lacks a point, and it is the last one.
    const std::uint64_t last = piece.EndCell() - (endsUndrawn_ ? 2 : 1);
    // A piece that is nothing but the undrawn cell adds no point; going on would take the cell
    // before the piece as its last one.
    if (endsUndrawn_ && piece.codes.size() == 1) return;
    const std::size_t columns = axes_->columns.size();
    const std::uint64_t firstRow = piece.firstCell / columns, lastRow = last / columns;
    // Consecutive cells that cross the end of a row touch both the last column and the first, so
    // the piece spans the full width. With 100 columns, cells 250 to 320 lie in rows 2 and 3 and
    // reach columns 99 and 0; cells 210 to 220 stay in row 2 and span columns 10 to 20 only.
    const double minX = axes_->columns[lastRow > firstRow ? 0 : piece.firstCell % columns];
    const double maxX = axes_->columns[lastRow > firstRow ? columns - 1 : last % columns];
    const double minY = axes_->rows[firstRow], maxY = axes_->rows[lastRow];
    if (!extent_) extent_ = PlotBounds{minX, maxX, minY, maxY};
    extent_ = PlotBounds{std::min(extent_->minX, minX), std::max(extent_->maxX, maxX),
                         std::min(extent_->minY, minY), std::max(extent_->maxY, maxY)};
}

// The cell's code as scanned, which is its first point's verdict or kNoVerdict. The cell must be
// below cells_, so there has to be at least one stretch; neither is checked here.
std::int8_t RasterCells::FirstCode(std::uint64_t cell) const {
    // A scan's pieces share one array: one stretch, found at once.
    const Stretch* stretch = &stretches_.back();
    if (cell < stretch->firstCell) {
        // The stretch wanted is the one before the first that starts beyond the cell. With
        // stretches starting at 0, 100 and 250, cell 120 finds the third, steps back to the second
        // and reads its code 20.
        stretch =
            &*(std::upper_bound(stretches_.begin(), stretches_.end(), cell,
                                [](std::uint64_t c, const Stretch& s) { return c < s.firstCell; }) -
               1);
    }
    return stretch->codes[cell - stretch->firstCell];
}

// The cell's entry if it plots two points, otherwise null. The pointer goes into twice_, so it
// must not be kept across an Append.
const RasterCells::Twice* RasterCells::TwiceAt(std::uint64_t cell) const {
    const auto at = std::lower_bound(twice_.begin(), twice_.end(), cell,
                                     [](const Twice& t, std::uint64_t c) { return t.cell < c; });
    return at != twice_.end() && at->cell == cell ? &*at : nullptr;
}

// A cell's index is its number plus the second points that come before it. If cells 3 and 7 plot
// twice, cell 7 has points 8 and 9, and cell 8 has point 10. The undrawn cell does not upset this,
// being the last one.
std::size_t RasterCells::PointIndex(std::uint64_t cell, bool second) const {
    const auto before =
        std::lower_bound(twice_.begin(), twice_.end(), cell,
                         [](const Twice& t, std::uint64_t c) { return t.cell < c; });
    return static_cast<std::size_t>(cell) + static_cast<std::size_t>(before - twice_.begin()) +
           (second ? 1 : 0);
}

// The inverse of PointIndex. The second point of entry k has index twice_[k].cell + k + 1, which
// grows with k and so can be bisected. With cells 3 and 7 plotting twice these indices are 4 and
// 9: index 9 is cell 7's second point, index 8 leaves k at 1 and gives cell 8 - 1 = 7, first
// point.
RasterCells::PointCell RasterCells::CellOf(std::size_t index) const {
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
    if (k < twice_.size() && twice_[k].cell + k + 1 == index) return {twice_[k].cell, true};
    return {index - k, false};
}

// The verdict indexes the colours directly, so it must be a real code: kNoVerdict would be cast to
// an index far past their end.
PlotPoint RasterCells::PointAt(std::uint64_t cell, std::int8_t verdict) const {
    const std::size_t columns = axes_->columns.size();
    return {axes_->columns[cell % columns], axes_->rows[cell / columns],
            axes_->colours[static_cast<std::size_t>(verdict)], verdict};
}

PlotPoint RasterCells::Point(std::size_t index) const {
    const PointCell at = CellOf(index);
    const Twice* twice = TwiceAt(at.cell);
    if (twice == nullptr) return PointAt(at.cell, FirstCode(at.cell));
    return PointAt(at.cell, at.second ? twice->second : twice->first);
}

namespace {
// The index of the value (ascending) nearest to `at`; -1 beyond half a gap past the ends.
long NearestValue(const std::vector<double>& values, double at) {
    const std::size_t n = values.size();
    if (n == 0) return -1;
    // A single value has no gap, so only an exact match finds it.
    const double firstGap = n > 1 ? values[1] - values[0] : 0;
    const double lastGap = n > 1 ? values[n - 1] - values[n - 2] : 0;
    // Written as a negated test so that a NaN position is turned away too. Values 0, 10 and 20
    // accept positions from -5 to 25, both ends included.
    if (!(at >= values[0] - firstGap / 2 && at <= values[n - 1] + lastGap / 2)) return -1;
    const auto k = static_cast<std::size_t>(std::lower_bound(values.begin(), values.end(), at) -
                                            values.begin());
    if (k == 0) return 0;
    if (k == n) return static_cast<long>(n - 1);
    // A position halfway between two values goes to the later one: among 0, 10 and 20, position 15
    // gives index 2.
    return static_cast<long>(values[k] - at <= at - values[k - 1] ? k : k - 1);
}
}  // namespace

std::optional<std::size_t> RasterCells::PointAtPlace(double x, double y) const {
    if (cells_ == 0) return std::nullopt;
    const long c = NearestValue(axes_->columns, x), r = NearestValue(axes_->rows, y);
    // Tested before the casts below, which would turn -1 into a huge row or column.
    if (c < 0 || r < 0) return std::nullopt;
    const std::uint64_t cell =
        static_cast<std::uint64_t>(r) * axes_->columns.size() + static_cast<std::uint64_t>(c);
    // The grid is known in full before its cells are, so a place inside it may belong to a cell
    // that has not arrived.
    if (cell >= cells_) return std::nullopt;
    const Twice* twice = TwiceAt(cell);
    if (twice == nullptr && FirstCode(cell) == PlotPoint::kNoVerdict) return std::nullopt;
    // Where a cell plots twice the second point is returned, the one drawn on top.
    return PointIndex(cell, twice != nullptr);
}

namespace {
// Cells a pool's thread takes at a time.
constexpr std::uint64_t kStretchCells = std::uint64_t{1} << 20;
}  // namespace

std::vector<std::uint64_t> RasterCells::CountsByVerdict(WorkerPool& pool) const {
    std::vector<std::uint64_t> counts(axes_ ? axes_->colours.size() : 0);
    if (cells_ == 0) return counts;
    // Each part counts every byte value; kNoVerdict falls on 255 and is not counted.
    const std::uint64_t parts = (cells_ + kStretchCells - 1) / kStretchCells;
    // Each part fills an array of its own, so the threads need no lock. The arrays are summed
    // after SpreadCells returns, which relies on the parts being finished by then.
    std::vector<std::array<std::uint64_t, 256>> byPart(parts);
    RunOptions run;
    run.pool = &pool;
    SpreadCells(parts, run, [&](std::uint64_t part) {
        std::array<std::uint64_t, 256>& own = byPart[part];
        own.fill(0);
        const std::uint64_t begin = part * kStretchCells;
        const std::uint64_t end = std::min<std::uint64_t>(cells_, begin + kStretchCells);
        for (const Stretch& stretch : stretches_) {
            // A stretch that does not meet this part gives `from` at or past `to`, and the loop
            // below does not run.
            const std::uint64_t from = std::max(begin, stretch.firstCell);
            const std::uint64_t to = std::min(end, stretch.firstCell + stretch.codes.size());
            for (std::uint64_t cell = from; cell < to; ++cell) {
                ++own[static_cast<std::uint8_t>(stretch.codes[cell - stretch.firstCell])];
            }
        }
    });
    for (const std::array<std::uint64_t, 256>& part : byPart) {
        for (std::size_t code = 0; code < counts.size(); ++code) counts[code] += part[code];
    }
    // The codes counted so far hold only first verdicts. Adding the second ones makes the totals
    // count points, not cells.
    for (const Twice& twice : twice_) ++counts[static_cast<std::size_t>(twice.second)];
    return counts;
}

// Marks with 1 the pixels, row by row from the top, on which the centre of at least one chosen
// point lands. columnPixel has to ascend and rowPixel to descend, since both are bisected, and
// columnPixel needs an entry for each grid column because its size serves as the row length.
std::vector<std::uint8_t> RasterCells::CentresOf(const std::vector<bool>& chosen,
                                                 const std::vector<int>& columnPixel,
                                                 const std::vector<int>& rowPixel, int width,
                                                 int height, WorkerPool& pool) const {
    std::vector<std::uint8_t> centres(static_cast<std::size_t>(width) * height, 0);
    if (cells_ == 0 || width <= 0 || height <= 0) return centres;
    const auto picked = [&chosen](std::int8_t verdict) {
        return verdict != PlotPoint::kNoVerdict &&
               static_cast<std::size_t>(verdict) < chosen.size() &&
               chosen[static_cast<std::size_t>(verdict)];
    };
    const std::size_t columns = columnPixel.size();
    // The columns whose centre lands on each pixel column: a range, the pixels ascending.
    std::vector<std::size_t> columnFrom(static_cast<std::size_t>(width));
    std::vector<std::size_t> columnTo(columnFrom.size());
    for (int px = 0; px < width; ++px) {
        // With column pixels 0, 0, 1 and 3, pixel 0 gets columns 0 and 1, while pixel 2 gets an
        // empty range.
        columnFrom[px] = static_cast<std::size_t>(
            std::lower_bound(columnPixel.begin(), columnPixel.end(), px) - columnPixel.begin());
        columnTo[px] = static_cast<std::size_t>(
            std::upper_bound(columnPixel.begin(), columnPixel.end(), px) - columnPixel.begin());
    }
    RunOptions run;
    run.pool = &pool;
    // A thread writes only the bytes of its own pixel row, so the lines can be worked on side by
    // side. Bytes matter here: the packed bits of a vector of bool would be shared between
    // neighbouring pixels.
    SpreadCells(static_cast<std::uint64_t>(height), run, [&](std::uint64_t line) {
        const int py = static_cast<int>(line);
        // Rows descend in pixels as they go up.
        const auto rowFrom = static_cast<std::size_t>(
            std::partition_point(rowPixel.begin(), rowPixel.end(), [py](int p) { return p > py; }) -
            rowPixel.begin());
        const auto rowTo =
            static_cast<std::size_t>(std::partition_point(rowPixel.begin(), rowPixel.end(),
                                                          [py](int p) { return p >= py; }) -
                                     rowPixel.begin());
        if (rowFrom >= rowTo) return;
        std::uint8_t* out = centres.data() + line * static_cast<std::size_t>(width);
        for (int px = 0; px < width; ++px) {
            bool found = false;
            for (std::size_t r = rowFrom; r < rowTo && !found; ++r) {
                for (std::size_t c = columnFrom[px]; c < columnTo[px] && !found; ++c) {
                    const std::uint64_t cell = r * columns + c;
                    // The bound is tested first because FirstCode may not be asked for a cell
                    // beyond those appended. One chosen point is enough, so both loops stop at it.
                    found = cell < cells_ && picked(FirstCode(cell));
                }
            }
            out[px] = found ? 1 : 0;
        }
        // The second points of the cells of these rows.
        const auto from =
            std::lower_bound(twice_.begin(), twice_.end(), rowFrom * columns,
                             [](const Twice& t, std::uint64_t c) { return t.cell < c; });
        for (auto twice = from; twice != twice_.end() && twice->cell < rowTo * columns; ++twice) {
            // The loops above saw first verdicts only. A second point lands on its cell's own
            // pixel, which may lie outside the image.
            const int px = columnPixel[twice->cell % columns];
            if (px >= 0 && px < width && picked(twice->second)) out[px] = 1;
        }
    });
    return centres;
}

namespace {
// A centre rounded as the point painter rounds it; a value off the image's reach lies far
// beyond every pixel, as the painter skips its point.
int CentrePixel(double at) {
    // The shift makes the value positive before the cast, so truncation rounds down on both sides
    // of zero: -2.7 becomes -3, where a cast of -2.7 + 0.5 would give -2. kFar leaves ample room
    // in an int for adding a marker's half width or subtracting a pixel.
    constexpr double kShift = 1 << 20;
    constexpr int kFar = 1 << 28;
    if (!(at > -kShift / 2)) return -kFar;
    if (!(at < kShift / 2)) return kFar;
    return static_cast<int>(at + (kShift + 0.5)) - (1 << 20);
}
}  // namespace

// The pixel rows, first included and last excluded, that the squares of the cells from firstCell
// on can reach. Squares of older cells may reach into them too, so a caller that clears these rows
// has to repaint them from the whole raster, as Paint does for its `lines`.
std::pair<int, int> RasterCells::RowsFrom(std::uint64_t firstCell, const Mapping& map, int half,
                                          int height) const {
    if (firstCell >= cells_) return {0, 0};
    const std::size_t columns = axes_->columns.size();
    // Rows go up the image as they go on.
    const int top = CentrePixel(map.ky * axes_->rows[(cells_ - 1) / columns] + map.by) - half;
    // The extra 1 makes the end exclusive. With half 2, a newest row centred on pixel 40 and an
    // oldest on 50 give rows 38 up to 53.
    const int bottom = CentrePixel(map.ky * axes_->rows[firstCell / columns] + map.by) + half + 1;
    return {std::clamp(top, 0, height), std::clamp(bottom, 0, height)};
}

namespace {
// The centre nearest to `at` among centres [from, to) that lie in the order `before` sorts them;
// where two lie as near, the later one. -1 if the range is empty.
template <typename Before>
long NearestIn(const std::vector<double>& centres, std::size_t from, std::size_t to, double at,
               Before before) {
    if (from >= to) return -1;
    // Finds the first centre not before `at`; the nearest is that one or its predecessor. The
    // result indexes the whole vector, not the range.
    const auto k = static_cast<std::size_t>(
        std::partition_point(centres.begin() + static_cast<std::ptrdiff_t>(from),
                             centres.begin() + static_cast<std::ptrdiff_t>(to),
                             [&](double c) { return before(c, at); }) -
        centres.begin());
    // Here the centres in the range all lie before `at`, and `k` itself would be outside it.
    if (k == to) return static_cast<long>(to - 1);
    if (k == from) return static_cast<long>(from);
    return static_cast<long>(std::abs(centres[k] - at) <= std::abs(centres[k - 1] - at) ? k
                                                                                        : k - 1);
}
}  // namespace

// Gives each pixel of `lines` the fill of the nearest point covering it, or failing that the
// latest outline over it, as painting the squares one after another would. Pixels under no square
// are left as they are, so image and owners must be cleared beforehand. The image must hold 32
// bits a pixel.
void RasterCells::Paint(QImage& image, PixelOwners& owners, const Mapping& map, int half,
                        std::pair<int, int> lines) const {
    if (cells_ == 0) return;
    const int w = image.width(), h = image.height();
    auto* pixels = reinterpret_cast<QRgb*>(image.bits());
    const auto stride = static_cast<std::size_t>(image.bytesPerLine() / 4);
    // The chart's axes are never reversed: centres grow with the column and fall with the row.
    // A square covers the pixels about its rounded centre; which of the squares over a pixel
    // shows is decided by their exact centres.
    std::vector<double> fx, fy;
    std::vector<int> cx, cy;
    for (const double x : axes_->columns) fx.push_back(map.kx * x + map.bx);
    for (const double y : axes_->rows) fy.push_back(map.ky * y + map.by);
    for (const double x : fx) cx.push_back(CentrePixel(x));
    for (const double y : fy) cy.push_back(CentrePixel(y));
    const std::size_t columns = cx.size();
    const std::size_t lastRow = (cells_ - 1) / columns;
    // With 250 cells in rows of 100, the last row is row 2 and holds 50 cells.
    const std::size_t lastRowCells = (cells_ - 1) % columns + 1;

    std::vector<bool> ringed;
    std::vector<QRgb> fill, ring;
    for (const TColor colour : axes_->colours) {
        const TColor outline = OutlineFor(colour, kPanelColour);
        // A colour that is its own outline needs no ring, and its fill then takes up the whole
        // square.
        ringed.push_back(outline != colour);
        fill.push_back(ToRgb(colour));
        ring.push_back(ToRgb(outline));
    }

    std::vector<std::size_t> columnFrom(static_cast<std::size_t>(w)), columnTo(columnFrom);
    std::vector<long> nearestColumn(columnFrom.size());
    for (int px = 0; px < w; ++px) {
        // The columns whose squares reach the pixel: with half 2, pixel 10 takes the rounded
        // centres from 8 to 12. Among these the nearest is chosen by exact centre, since several
        // may round to the same pixel.
        columnFrom[px] = static_cast<std::size_t>(
            std::lower_bound(cx.begin(), cx.end(), px - half) - cx.begin());
        columnTo[px] = static_cast<std::size_t>(std::upper_bound(cx.begin(), cx.end(), px + half) -
                                                cx.begin());
        nearestColumn[px] = NearestIn(fx, columnFrom[px], columnTo[px], px, std::less<>());
    }
    // A point drawn over a pixel, as it stands in the order of painting.
    struct Top {
        std::uint64_t cell;
        std::int8_t verdict;
        bool second;
        double distance;
    };
    // The order of painting: by cell, and within a cell the second point after the first.
    const auto later = [](const Top& a, const Top& b) {
        return a.cell != b.cell ? a.cell > b.cell : a.second && !b.second;
    };
    for (int py = std::max(lines.first, 0); py < std::min(lines.second, h); ++py) {
        const auto rowFrom = static_cast<std::size_t>(
            std::partition_point(cy.begin(), cy.end(), [&](int c) { return c > py + half; }) -
            cy.begin());
        // Stopping after the last row begun makes the nearest row one that has cells, though that
        // row itself may be cut short.
        const auto rowTo = std::min(
            static_cast<std::size_t>(
                std::partition_point(cy.begin(), cy.end(), [&](int c) { return c >= py - half; }) -
                cy.begin()),
            lastRow + 1);
        const long nearestRow = NearestIn(fy, rowFrom, rowTo, py, std::greater<>());
        QRgb* row = pixels + static_cast<std::size_t>(py) * stride;
        const std::size_t rowStart = static_cast<std::size_t>(py) * w;
        // The nearest row's cells that plot twice, walked beside the nearest columns, which
        // only grow with the pixel.
        auto nearestTwice =
            nearestRow < 0
                ? twice_.end()
                : std::lower_bound(twice_.begin(), twice_.end(),
                                   static_cast<std::uint64_t>(nearestRow) * columns,
                                   [](const Twice& t, std::uint64_t c) { return t.cell < c; });
        for (int px = 0; px < w; ++px) {
            // The points of a cell, the later first, whose fill covers the pixel; `twice` its
            // entry if it plots twice.
            const auto fillOf = [&](std::size_t r, std::size_t c,
                                    const Twice* twice) -> std::optional<Top> {
                const std::uint64_t cell = r * columns + c;
                if (cell >= cells_) return std::nullopt;
                // True off the square's one-pixel border: with half 2, the 3 x 3 pixels a ringed
                // colour fills. That the pixel lies in the square at all is not tested; the
                // callers pick r and c from the ranges that ensure it.
                const bool inner = std::abs(cy[r] - py) < half && std::abs(cx[c] - px) < half;
                const double d = (fx[c] - px) * (fx[c] - px) + (fy[r] - py) * (fy[r] - py);
                const std::int8_t code = twice != nullptr ? twice->second : FirstCode(cell);
                if (code == PlotPoint::kNoVerdict) return std::nullopt;
                if (!ringed[static_cast<std::size_t>(code)] || inner) {
                    return Top{cell, code, twice != nullptr, d};
                }
                // On the border of a ringed second point, the first point of the cell still shows
                // if its own fill reaches that far, because an outline never hides a fill.
                if (twice != nullptr && (!ringed[static_cast<std::size_t>(twice->first)] || inner))
                    return Top{cell, twice->first, false, d};
                return std::nullopt;
            };
            // The nearest square mostly shows: its centre is the pixel's nearest on both axes.
            std::optional<Top> top;
            std::optional<std::size_t> point;  // top's index, where known on the way
            const long c0 = nearestColumn[px];
            // Being nearest on both axes gives the least distance, and NearestIn settles a tie for
            // the later row and column, the same choice `later` makes below. So if this cell's
            // fill covers the pixel, no other needs looking at.
            if (nearestRow >= 0 && c0 >= 0) {
                const std::uint64_t cell = static_cast<std::uint64_t>(nearestRow) * columns +
                                           static_cast<std::uint64_t>(c0);
                while (nearestTwice != twice_.end() && nearestTwice->cell < cell) ++nearestTwice;
                const bool twoPoints = nearestTwice != twice_.end() && nearestTwice->cell == cell;
                top = fillOf(static_cast<std::size_t>(nearestRow), static_cast<std::size_t>(c0),
                             twoPoints ? &*nearestTwice : nullptr);
                if (top) {
                    // The same sum as PointIndex, with the walked iterator in place of another
                    // search.
                    point = static_cast<std::size_t>(cell) +
                            static_cast<std::size_t>(nearestTwice - twice_.begin()) +
                            (top->second ? 1 : 0);
                }
            }
            std::optional<Top> lastRing;
            if (!top) {
                // By the raster's edges, a row cut short or a point whose fill leaves the pixel
                // to its outline: every square over the pixel is weighed.
                for (std::size_t r = rowFrom; r < rowTo; ++r) {
                    // The last row's missing cells are left out here, so TwiceAt and FirstCode
                    // below are asked only about cells that exist.
                    const std::size_t to =
                        r == lastRow ? std::min(columnTo[px], lastRowCells) : columnTo[px];
                    for (std::size_t c = columnFrom[px]; c < to; ++c) {
                        if (const std::optional<Top> at = fillOf(r, c, TwiceAt(r * columns + c))) {
                            // The nearest centre wins, and at equal distance the point painted
                            // later.
                            if (!top || at->distance < top->distance ||
                                (at->distance == top->distance && later(*at, *top))) {
                                top = at;
                            }
                            continue;
                        }
                        const std::uint64_t cell = r * columns + c;
                        const Twice* twice = TwiceAt(cell);
                        const std::int8_t code = twice != nullptr ? twice->second : FirstCode(cell);
                        if (code == PlotPoint::kNoVerdict) continue;
                        // Outlines are ranked by painting order alone, so the distance is left at
                        // 0.
                        const Top outline{cell, code, twice != nullptr, 0};
                        if (!lastRing || later(outline, *lastRing)) lastRing = outline;
                    }
                }
            }
            if (top) {
                row[px] = fill[static_cast<std::size_t>(top->verdict)];
                owners.Set(
                    rowStart + static_cast<std::size_t>(px),
                    static_cast<std::int32_t>(point ? *point : PointIndex(top->cell, top->second)),
                    top->distance);
            } else if (lastRing) {
                // An outline pixel gets no owner: a point painted afterwards can still take it,
                // and PointNear does not count it as a point.
                row[px] = ring[static_cast<std::size_t>(lastRing->verdict)];
            }
        }
    }
}

// Fills each pixel from the cell whose centre is nearest on both axes, so the cells meet without
// gaps or outlines. Where several cells fall within one pixel only the nearest shows, and pixels
// more than half a gap outside the grid stay untouched.
void RasterCells::PaintTiled(QImage& image, PixelOwners& owners, const Mapping& map) const {
    if (cells_ == 0) return;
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
        // Undoes the reversal: with 5 rows, flipped index 0 is row 4, the topmost on the image.
        const std::size_t r = rows - 1 - static_cast<std::size_t>(flipped);
        QRgb* row = pixels + static_cast<std::size_t>(py) * stride;
        const std::size_t rowStart = static_cast<std::size_t>(py) * w;
        for (int px = 0; px < w; ++px) {
            const long c = column[static_cast<std::size_t>(px)];
            if (c < 0) continue;
            const std::uint64_t cell = r * columns + static_cast<std::size_t>(c);
            if (cell >= cells_) continue;  // not computed yet
            const Twice* twice = TwiceAt(cell);
            // The second point lies over the first, so its colour fills the tile and its index is
            // recorded.
            const std::int8_t code = twice != nullptr ? twice->second : FirstCode(cell);
            if (code == PlotPoint::kNoVerdict) continue;
            row[px] = fill[static_cast<std::size_t>(code)];
            // A tile gives way to any point drawn over it.
            owners.Set(rowStart + static_cast<std::size_t>(px),
                       static_cast<std::int32_t>(PointIndex(cell, twice != nullptr)),
                       PixelOwners::kNone);
        }
    }
}

}  // namespace orbitscope
