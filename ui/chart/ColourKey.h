// The colour key beside the chart: each verdict's colour with its short name and, after a
// run, how many of the drawn points have it and their share; in the diagram modes, what the
// points are. A click on an entry outlines that verdict's points on the chart, a second click
// takes the outline away. A view drawn in the points' place can show its own entries instead.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Verdict.h"
#include "platform/PointChunks.h"
#include "platform/WorkerPool.h"

class QCustomPlot;

namespace orbitscope {

class PointOutline;
class RasterCells;
class TPointSeries;

struct KeyEntry {
    TColor colour = 0;
    QString name;
    std::vector<int> verdicts;  // the verdict codes it stands for; none for diagram points
    std::size_t count = 0;
    // For an entry shaded by a value: its swatch runs through these, left to right.
    std::vector<QColor> shades;
};

// What the key counts of the points drawn.
struct DrawnCounts {
    std::vector<std::uint64_t> byVerdict;  // by verdict code
    std::size_t total = 0;
    TColor firstColour = 0;  // of the first point
};

// The points `series` draws, counted; its raster on the threads of `pool`.
DrawnCounts CountsOf(const TPointSeries& series, WorkerPool& pool);

// The entries for points of work mode `mode`, with `counts`.
std::vector<KeyEntry> KeyEntriesOf(int mode, const DrawnCounts& counts);

class ColourKey : public QWidget {
    Q_OBJECT
  public:
    ColourKey(QWidget* parent, QCustomPlot* chart);

    // The entries of `mode` with their counts over the points `series` draws now; none:
    // without counts, as before a run and while one goes. Any outline goes.
    void Show(int mode, const TPointSeries* series);

    // A view's own entries, counted off the window's thread, each with its share of `total`,
    // in place of the points' until TakeOwnAway or the next Show; a click outlines nothing.
    void ShowOwn(std::vector<KeyEntry> entries, std::size_t total);
    void TakeOwnAway();

    const std::vector<KeyEntry>& Entries() const { return entries_; }
    bool ShowsOwn() const { return own_; }
    bool Counted() const { return counted_; }
    QRect EntryRect(std::size_t entry) const;
    // The rows the entry's name wraps to at the key's width, as drawn: a row that ends inside a
    // word ends with a soft hyphen (U+00AD), drawn as a hyphen.
    QStringList NameLines(std::size_t entry) const;
    // The entry whose points are outlined, -1 for none.
    int Highlighted() const { return highlighted_; }
    std::size_t OutlinedCount() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    void FitFont();
    // Rows of the name, wrapped to the key's width, and of the whole entry.
    QStringList NameLines(const KeyEntry& entry) const;
    int NameRows(const KeyEntry& entry) const;
    int Rows(const KeyEntry& entry) const;
    // Whether the entry's share is written below its count.
    bool Shares(const KeyEntry& entry) const { return own_ || !entry.verdicts.empty(); }
    void SetHighlighted(int entry);

    QCustomPlot* chart_;
    PointOutline* outline_;
    std::vector<KeyEntry> entries_;
    // What was counted, for the outline: shared with the series that drew it.
    std::shared_ptr<const RasterCells> raster_;
    PointChunks points_;
    std::size_t total_ = 0;
    bool counted_ = false;
    int highlighted_ = -1;
    bool own_ = false;
    struct Points {
        std::vector<KeyEntry> entries;
        std::size_t total = 0;
        bool counted = false;
    } pointsKey_;  // the points' entries while a view's own stand in their place
};

}  // namespace orbitscope
