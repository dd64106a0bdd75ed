// The key as a layout element of the chart library, drawn on white as the legend is.
#include "ui/views/CountKey.h"

#include <QLocale>

#include <qcustomplot.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "ui/chart/Colours.h"
#include "ui/chart/KeyColumn.h"

namespace orbitscope {

namespace {

constexpr int kSwatch = 9;
constexpr int kGap = 4;
constexpr TColor kInk = clBlack;
constexpr TColor kSwatchEdge = 0x808080;

}  // namespace

// The cast picks the unsigned overload of toString; std::uint64_t may be another type of the same
// width, which would make the call ambiguous.
QString CountText(const QString& name, std::uint64_t count) {
    QLocale russian(QLocale::Russian, QLocale::Russia);
    return name + QStringLiteral(" — ") + russian.toString(static_cast<qulonglong>(count));
}

// The entries fall into two runs: the first size - kept_ may give way, the last kept_ stay. Font
// and width are settled at construction, while Lines() works from mRect at each call, so a resize
// changes what is listed without a new element.
class CountKeyElement : public QCPLayoutElement {
  public:
    // `kept` is cut to the number of entries, so that entries_.size() - kept_, unsigned, cannot
    // wrap round.
    CountKeyElement(QCustomPlot* chart, QString title, std::vector<CountEntry> entries,
                    std::size_t kept)
        : QCPLayoutElement(chart),
          title_(std::move(title)),
          entries_(std::move(entries)),
          kept_(std::min(kept, entries_.size())) {
        font_ = chart->font();
        const QFontMetrics metrics(font_);
        int widest = metrics.horizontalAdvance(title_);
        for (const CountEntry& entry : entries_) {
            widest =
                std::max(widest, kSwatch + kGap +
                                     metrics.horizontalAdvance(CountText(entry.name, entry.count)));
        }
        width_ = widest + 2 * kGap;
    }

    const std::vector<CountEntry>& Entries() const { return entries_; }

    // Room at least for the title, the entries kept and a line that sums the rest; as high
    // as the plot beside it, the box drawn about the lines alone.
    QSize minimumOuterSizeHint() const override {
        // With 10 entries and 3 kept this asks for 1 + 3 + 1 = 5 lines; with 3 entries, all kept,
        // for 4, as there is nothing to sum.
        const std::size_t lines = 1 + kept_ + (entries_.size() > kept_ ? 1 : 0);
        return {width_, static_cast<int>(lines) * QFontMetrics(font_).height() + 2 * kGap};
    }
    // The same width as the minimum, so the layout can stretch the key in height only.
    QSize maximumOuterSizeHint() const override { return {width_, QWIDGETSIZE_MAX}; }
    // The share of the column's height it takes: by the entries that may give way.
    double Stretch() const { return std::max(0.01, static_cast<double>(entries_.size() - kept_)); }

    // Each line with its swatch's colour, none for the title and a sum.
    struct Line {
        QString text;
        std::optional<TColor> colour;
    };
    std::vector<Line> Lines() const {
        // The rows left under the title: a height of 108 with rows of 20 gives (108 - 8) / 20 - 1
        // = 4. A height too small for the title gives 0.
        const int fits =
            std::max(0, (mRect.height() - 2 * kGap) / QFontMetrics(font_).height() - 1);
        const std::size_t free = entries_.size() - kept_;
        // Too many: those that may give way do, for a line that sums them.
        std::size_t room = free;
        // The sum takes a row itself, hence the 1 taken off. With 10 entries, 3 kept and 6 rows,
        // room is 6 - 3 - 1 = 2: two entries, a sum of five and the three kept fill the 6 rows.
        // The subtraction is done in int so that fewer rows than kept entries come out negative
        // and are raised to 0.
        if (entries_.size() > static_cast<std::size_t>(fits)) {
            room = std::min(free, static_cast<std::size_t>(
                                      std::max<int>(0, fits - static_cast<int>(kept_) - 1)));
        }
        std::vector<Line> lines;
        const auto add = [&](const CountEntry& entry) {
            lines.push_back({CountText(entry.name, entry.count), entry.colour});
        };
        std::uint64_t rest = 0;
        for (std::size_t i = 0; i < free; ++i) {
            if (i < room) {
                add(entries_[i]);
            } else {
                rest += entries_[i].count;
            }
        }
        // Skipped when every entry is kept: free is then 0, and all of them are listed even past
        // the height.
        if (room < free) {
            lines.push_back(
                {CountText(QStringLiteral("ещё %1").arg(free - room), rest), std::nullopt});
        }
        for (std::size_t i = free; i < entries_.size(); ++i) add(entries_[i]);
        return lines;
    }

  protected:
    void draw(QCPPainter* painter) override {
        painter->setFont(font_);
        const QFontMetrics metrics(font_);
        const int row = metrics.height();
        const std::vector<Line> lines = Lines();
        // A box about the lines, as high as they need.
        const int height =
            std::min(mRect.height(), static_cast<int>(lines.size() + 1) * row + 2 * kGap);
        painter->setPen(QPen(ToQColor(kSwatchEdge)));
        painter->setBrush(ToQColor(clWhite));
        // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size,
        // so both are reduced by 1 to stay inside.
        painter->drawRect(QRect(mRect.left(), mRect.top(), mRect.width() - 1, height - 1));
        painter->setPen(ToQColor(kInk));
        int top = mRect.top() + kGap;
        const int left = mRect.left() + kGap;
        painter->drawText(QRect(left, top, width_, row), Qt::AlignLeft | Qt::AlignVCenter, title_);
        for (const Line& line : lines) {
            // Moved down before drawing, since the title holds the first row.
            top += row;
            if (line.colour) {
                painter->setPen(QPen(ToQColor(kSwatchEdge)));
                painter->setBrush(ToQColor(*line.colour));
                painter->drawRect(QRect(left, top + (row - kSwatch) / 2, kSwatch, kSwatch));
                // Back to the ink, or the text would take the grey of the swatch's edge.
                painter->setPen(ToQColor(kInk));
            }
            // A sum has no swatch but keeps the indent, so the names line up.
            painter->drawText(QRect(left + kSwatch + kGap, top, width_, row),
                              Qt::AlignLeft | Qt::AlignVCenter, line.text);
        }
    }

  private:
    QString title_;
    std::vector<CountEntry> entries_;
    std::size_t kept_;
    QFont font_;
    int width_ = 0;
};

// The old element goes first, while element_ still points to it; the new one's stretch depends on
// how many entries may give way.
void CountKey::Show(const QString& title, std::vector<CountEntry> entries, std::size_t kept) {
    Hide();
    element_ = new CountKeyElement(chart_, title, std::move(entries), kept);
    AddToKeyColumn(chart_, element_, element_->Stretch());
}

void CountKey::Hide() {
    if (element_ == nullptr) return;
    // Out of the column before it is deleted. The exchange leaves element_ null, so a second Hide
    // does nothing.
    TakeFromKeyColumn(chart_, element_);
    delete std::exchange(element_, nullptr);
}

std::vector<QString> CountKey::Lines() const {
    std::vector<QString> lines;
    if (element_ == nullptr) return lines;
    // The same computation that draw uses, so the result follows the element's present height.
    for (const CountKeyElement::Line& line : element_->Lines()) lines.push_back(line.text);
    return lines;
}

const std::vector<CountEntry>& CountKey::Entries() const {
    // Something for the reference to bind to while no key is shown. A reference to a shown key's
    // entries lasts only until the next Show or Hide, which deletes the element.
    static const std::vector<CountEntry> kNone;
    return element_ != nullptr ? element_->Entries() : kNone;
}

QRect CountKey::Rect() const {
    return element_ != nullptr ? element_->outerRect() : QRect();
}

}  // namespace orbitscope
