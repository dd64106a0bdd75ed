// λ(a2) under the bifurcation diagram: λ1 along the a2 range, drawn as a curve in a shorter
// plot below the diagram's that shares its a2 axis, with a line at λ1 = 0. A diverging orbit
// leaves a gap in the curve; −∞ sends it below the strip.
#pragma once

#include <span>
#include <vector>

#include "modes/LargestExponents.h"

class QCustomPlot;
class QCPAxisRect;
class QCPGraph;
class QCPLayoutGrid;
class QCPMarginGroup;

namespace orbitscope {

class ExponentStrip {
  public:
    // The chart owns what is drawn, and takes it with it.
    explicit ExponentStrip(QCustomPlot* chart) : chart_(chart) {}
    ExponentStrip(const ExponentStrip&) = delete;
    ExponentStrip& operator=(const ExponentStrip&) = delete;

    // λ1 at each a2 of `a2`, in place of what was shown; the caller redraws.
    void Show(std::span<const Extended> a2, std::span<const OrbitExponent> largest);
    // Takes the strip away and gives the diagram its height back.
    void Hide();
    bool Shown() const { return rect_ != nullptr; }

    QCPAxisRect* Rect() const { return rect_; }
    // The curve's stretches between gaps, from left to right.
    const std::vector<QCPGraph*>& Pieces() const { return pieces_; }

  private:
    QCustomPlot* chart_;
    QCPAxisRect* rect_ = nullptr;
    QCPLayoutGrid* column_ = nullptr;  // the diagram above the strip
    QCPMarginGroup* edges_ = nullptr;  // the strip's left and right at the diagram's
    std::vector<QCPGraph*> pieces_;
};

}  // namespace orbitscope
