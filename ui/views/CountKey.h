// A key drawn in the chart, in a column of its own beside the plot, right of it: a title and
// a colour swatch for each entry with its name and how many cells it has, «имя — N». Entries
// that do not fit the plot's height give way, from the last of those that may, to one line that
// sums them.
#pragma once

#include <QRect>
#include <QString>

#include <cstdint>
#include <vector>

#include "platform/Colour.h"

class QCustomPlot;

namespace orbitscope {

struct CountEntry {
    TColor colour = 0;
    QString name;
    std::uint64_t count = 0;
};

// «имя — 12 345», the count grouped as the window writes numbers.
QString CountText(const QString& name, std::uint64_t count);

class CountKeyElement;

class CountKey {
  public:
    // The chart owns what is drawn, and takes it with it.
    explicit CountKey(QCustomPlot* chart) : chart_(chart) {}
    CountKey(const CountKey&) = delete;
    CountKey& operator=(const CountKey&) = delete;

    // Shows `entries` under `title` in place of what was shown; the last `kept` entries stay
    // whatever the height. The caller redraws.
    void Show(const QString& title, std::vector<CountEntry> entries, std::size_t kept);
    // Takes the key away and gives the plot its width back.
    void Hide();
    bool Shown() const { return element_ != nullptr; }

    // The lines drawn at the key's size now, after the title: entries, and any that sums the
    // rest.
    std::vector<QString> Lines() const;
    const std::vector<CountEntry>& Entries() const;
    QRect Rect() const;

  private:
    QCustomPlot* chart_;
    CountKeyElement* element_ = nullptr;
};

}  // namespace orbitscope
