// The colour key beside the chart: each verdict's colour with its short name and, after a
// run, how many of the drawn points have it and their share; in the diagram modes, what the
// points are. A click on an entry outlines that verdict's points on the chart, a second click
// takes the outline away.
#pragma once

#include <QString>
#include <QWidget>

#include <vector>

#include "engine/Verdict.h"
#include "platform/PointChunks.h"

class QCustomPlot;

namespace orbitscope {

class PointOutline;

struct KeyEntry {
    TColor colour = 0;
    QString name;
    std::vector<int> verdicts;  // the verdict codes it stands for; none for diagram points
    std::size_t count = 0;
};

// The entries for points of work mode `mode`, counted over `points`.
std::vector<KeyEntry> KeyEntriesOf(int mode, const PointChunks& points);

class ColourKey : public QWidget {
    Q_OBJECT
  public:
    ColourKey(QWidget* parent, QCustomPlot* chart);

    // The entries of `mode` with their counts over `points`; none: without counts, as before
    // a run and while one goes. Any outline goes.
    void Show(int mode, const PointChunks* points);

    const std::vector<KeyEntry>& Entries() const { return entries_; }
    bool Counted() const { return counted_; }
    QRect EntryRect(std::size_t entry) const;
    // The entry whose points are outlined, -1 for none.
    int Highlighted() const { return highlighted_; }
    std::size_t OutlinedCount() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    void FitFont();
    // Rows of the name, wrapped to the key's width, and of the whole entry.
    int NameRows(const KeyEntry& entry) const;
    int Rows(const KeyEntry& entry) const;
    void SetHighlighted(int entry);

    QCustomPlot* chart_;
    PointOutline* outline_;
    std::vector<KeyEntry> entries_;
    PointChunks points_;
    std::size_t total_ = 0;
    bool counted_ = false;
    int highlighted_ = -1;
};

}  // namespace orbitscope
