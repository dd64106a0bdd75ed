// The window tests' bistable case: control equation 2 with a11 = 1 from the start values
// (−3; −3), where a stable fixed point and a stable 3-cycle coexist about (−0,9; 4,694638).
#pragma once

#include "WindowTest.h"
#include "modes/GridCells.h"
#include "modes/ScanRaster.h"

namespace orbitscope::test {

// Types a scan of a1 from `a1From` to `a1To` and a2 from `a2From` to `a2To` by `step`.
inline void TypeBistablePlane(TForm1& form, const char* a1From, const char* a1To,
                              const char* a2From, const char* a2To, const char* step) {
    Select(form.Group1(), 2);
    form.Edit1->setText(QStringLiteral("-3"));
    form.Edit2->setText(QStringLiteral("-3"));
    form.Edit4->setText(QStringLiteral("1"));
    form.Edit3->setText(QString::fromUtf8(a1From));
    form.Edit10->setText(QString::fromUtf8(a1To));
    form.Edit5->setText(QString::fromUtf8(a2From));
    form.Edit11->setText(QString::fromUtf8(a2To));
    form.Edit9->setText(QString::fromUtf8(step));
}

// The same scan, started and waited for.
inline bool ScanBistablePlane(TForm1& form, const char* a1From, const char* a1To,
                              const char* a2From, const char* a2To, const char* step) {
    TypeBistablePlane(form, a1From, a1To, a2From, a2To, step);
    return StartAndWait(form);
}

// How `plot`, drawn as `image`, hatches the cells of the last scan's grid of `form`: lines of
// fuchsia in each of `hatched` (ascending), one pixel in from its edges, with more of what lies
// under them; none inside the others. Empty when so, else the first cell drawn otherwise.
inline QString HatchedAsCounted(const TForm1& form, const QCustomPlot& plot, const QImage& image,
                                const std::vector<std::uint64_t>& hatched) {
    constexpr QRgb kFuchsia = 0xFF00FF;
    const ScanGrid grid = GridOf(form.Runs().State().sweep);
    const std::shared_ptr<const RasterAxes> axes = RasterAxesOf(grid);
    const double half = form.Runs().State().sweep.Step / 2;
    const QCPAxis* x = plot.xAxis;
    const QCPAxis* y = plot.yAxis;
    std::size_t next = 0;
    for (std::uint64_t cell = 0; cell < grid.PointCount(); ++cell) {
        const double a1 = axes->columns[cell % axes->columns.size()];
        const double a2 = axes->rows[cell / axes->columns.size()];
        const QRect pixels = QRectF(QPointF(x->coordToPixel(a1 - half), y->coordToPixel(a2 + half)),
                                    QPointF(x->coordToPixel(a1 + half), y->coordToPixel(a2 - half)))
                                 .toAlignedRect()
                                 .adjusted(2, 2, -2, -2);
        int fuchsia = 0, other = 0;
        for (int py = pixels.top(); py <= pixels.bottom(); ++py) {
            for (int px = pixels.left(); px <= pixels.right(); ++px) {
                ((image.pixel(px, py) & 0xFFFFFF) == kFuchsia ? fuchsia : other) += 1;
            }
        }
        const bool isHatched = next < hatched.size() && hatched[next] == cell;
        next += isHatched ? 1 : 0;
        if (isHatched ? !(fuchsia > 0 && other > fuchsia) : fuchsia != 0) {
            return QStringLiteral("cell %1 (%2 hatched): %3 of %4 pixels fuchsia")
                .arg(cell)
                .arg(isHatched ? QStringLiteral("") : QStringLiteral("not "))
                .arg(fuchsia)
                .arg(fuchsia + other);
        }
    }
    return {};
}

}  // namespace orbitscope::test
