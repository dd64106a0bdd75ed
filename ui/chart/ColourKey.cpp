/*
 * Counts the drawn points by verdict, turns the counts into named entries, and lays these out as a
 * column that can be painted and clicked. CountsOf feeds KeyEntriesOf, and Show keeps the raster
 * and points beside the result so that a later click outlines what was counted. ShowOwn parks
 * those entries in pointsKey_ and TakeOwnAway brings them back. Painting and hit testing both take
 * their places from EntryRect, whose heights come from Rows, so the rows paintEvent draws must
 * match what Rows counts.
 */
#include "ui/chart/ColourKey.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>

#include <qcustomplot.h>

#include <algorithm>
#include <array>
#include <utility>

#include "modes/WorkModes.h"
#include "ui/chart/ChartPool.h"
#include "ui/chart/Colours.h"
#include "ui/chart/PointOutline.h"
#include "ui/chart/PointSeries.h"
#include "ui/chart/Utf8Text.h"

namespace orbitscope {

namespace {

// Right of the chart, below the top band: space that no control of the window holds.
constexpr QRect kGeometry(732, 144, 68, 385);
constexpr int kSwatch = 9;
constexpr int kGap = 3;
// Comes to 15 pixels, which leaves 53 of the key's 68 for text.
constexpr int kTextLeft = 2 * kGap + kSwatch;
constexpr double kSmallestPoints = 6;

// The order of the key: the cycles by period, then the limits and chaos. Verdicts of one
// name share an entry.
constexpr std::array<Verdict, kVerdictCount> kKeyOrder{
    Verdict::Cycle1,        Verdict::Cycle2, Verdict::Cycle3,     Verdict::Cycle4,
    Verdict::Cycle6,        Verdict::Cycle8, Verdict::Converging, Verdict::Diverging,
    Verdict::LateDiverging, Verdict::Chaotic};

// Reaches just the points held in chunks; the raster's cells are counted and outlined by separate
// calls.
template <class Visit>
void ForEachPoint(const PointChunks& points, Visit&& visit) {
    for (const PointChunk& chunk : points.Chunks()) {
        for (const PlotPoint& point : chunk.points) visit(point);
    }
}

// A name longer than the key is wide wraps at its spaces, and a word longer still at one of
// its syllables, with a hyphen, or failing those anywhere.
QTextOption NameWrap() {
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return wrap;
}

// The list is in lower case, hence toLower. A letter missing from it, such as «й», counts as a
// consonant.
bool Vowel(QChar c) {
    return QStringLiteral("аеёиоуыэюяaeiouy").contains(c.toLower());
}

// `name` with soft hyphens where a Russian word may break: after a vowel that a consonant and
// a vowel follow, two letters at least on either side («ква-зи-пе-рио-ди-че-ский»).
QString Syllables(const QString& name) {
    QString out;
    for (qsizetype i = 0; i < name.size(); ++i) {
        out += name[i];
        // Tests the half-open range [from, to) and fails when it runs past either end of the name.
        const auto letters = [&](qsizetype from, qsizetype to) {
            for (qsizetype k = from; k < to; ++k) {
                if (k < 0 || k >= name.size() || !name[k].isLetter()) return false;
            }
            return true;
        };
        // letters must come first, since it proves that i + 1 and i + 2 exist. In
        // «квазипериодический» the «а» at 2 is followed by «з» and «и», so a break goes after it;
        // the «и» at 8 is followed by the vowel «о», so none does.
        if (Vowel(name[i]) && letters(i - 1, i + 3) && !Vowel(name[i + 1]) && Vowel(name[i + 2])) {
            out += QChar(0x00AD);
        }
    }
    return out;
}

QBrush SwatchBrush(const KeyEntry& entry, const QRect& swatch) {
    if (entry.shades.empty()) return ToQColor(entry.colour);
    QLinearGradient ramp(swatch.topLeft(), swatch.topRight());
    // At least 1, so that a single shade sits at 0 / 1 instead of dividing by zero; three shades
    // sit at 0, 0.5 and 1.
    const auto last = static_cast<double>(std::max<std::size_t>(1, entry.shades.size() - 1));
    for (std::size_t i = 0; i < entry.shades.size(); ++i) {
        ramp.setColorAt(static_cast<double>(i) / last, entry.shades[i]);
    }
    return ramp;
}

// An entry without verdicts matches every point, including those that carry no verdict.
bool Stands(const KeyEntry& entry, const PlotPoint& point) {
    return entry.verdicts.empty() || std::find(entry.verdicts.begin(), entry.verdicts.end(),
                                               point.verdict) != entry.verdicts.end();
}

}  // namespace

DrawnCounts CountsOf(const TPointSeries& series, WorkerPool& pool) {
    DrawnCounts counts;
    counts.byVerdict = series.Raster()->CountsByVerdict(pool);
    // A point's verdict code indexes this vector below, so it must hold all the codes even when
    // the raster returns fewer.
    counts.byVerdict.resize(std::max<std::size_t>(counts.byVerdict.size(), kVerdictCount));
    ForEachPoint(series.Points(), [&counts](const PlotPoint& point) {
        if (point.verdict != PlotPoint::kNoVerdict) {
            ++counts.byVerdict[static_cast<std::size_t>(point.verdict)];
        }
    });
    // Taken from the series and not summed from byVerdict, which leaves out points without a
    // verdict.
    counts.total = series.Count();
    if (counts.total > 0) counts.firstColour = series.Point(0).colour;
    return counts;
}

std::vector<KeyEntry> KeyEntriesOf(int mode, const DrawnCounts& counts) {
    std::vector<KeyEntry> entries;
    // IsWorkMode guards the array index. The single entry made here has no verdicts, which is what
    // makes it match all points and show no share.
    if (IsWorkMode(mode) && !kWorkModes[mode].points.empty()) {
        entries.push_back(
            {counts.firstColour, Utf8Text(kWorkModes[mode].points), {}, counts.total, {}});
        return entries;
    }
    for (const Verdict verdict : kKeyOrder) {
        const VerdictInfo& info = InfoOf(verdict);
        const QString name = Utf8Text(info.name);
        auto same = std::find_if(entries.begin(), entries.end(),
                                 [&name](const KeyEntry& e) { return e.name == name; });
        // The first verdict of a name in kKeyOrder settles the entry's colour and place; later
        // ones add their code and count to it.
        if (same == entries.end())
            same = entries.insert(entries.end(), {info.colour, name, {}, 0, {}});
        const auto code = static_cast<std::size_t>(verdict);
        same->verdicts.push_back(static_cast<int>(verdict));
        // Default-made counts have an empty byVerdict, so the entries keep a count of 0; FitFont
        // and a Show without a series rely on this.
        if (code < counts.byVerdict.size()) same->count += counts.byVerdict[code];
    }
    return entries;
}

ColourKey::ColourKey(QWidget* parent, QCustomPlot* chart) : QWidget(parent), chart_(chart) {
    setObjectName(QStringLiteral("ColourKey"));
    setGeometry(kGeometry);
    setCursor(Qt::PointingHandCursor);
    // Needs the geometry set above, as it measures against width(). The outline must likewise
    // exist before Show, which clears it.
    FitFont();
    outline_ = new PointOutline(chart);
    Show(kSolutionRegion, nullptr);
}

void ColourKey::Show(int mode, const TPointSeries* series) {
    // Makes a later TakeOwnAway do nothing, so entries parked before this call cannot replace the
    // new ones.
    own_ = false;
    raster_ = series != nullptr ? series->Raster() : nullptr;
    points_ = series != nullptr ? series->Points() : PointChunks();
    counted_ = series != nullptr;
    const DrawnCounts counts = series != nullptr ? CountsOf(*series, ChartPool()) : DrawnCounts{};
    entries_ = KeyEntriesOf(mode, counts);
    total_ = counts.total;
    SetHighlighted(-1);
    update();
}

void ColourKey::ShowOwn(std::vector<KeyEntry> entries, std::size_t total) {
    SetHighlighted(-1);
    // Parked on the first call alone: a second ShowOwn in a row would otherwise save the view's
    // entries over the points' own.
    if (!own_) pointsKey_ = {std::move(entries_), total_, counted_};
    own_ = true;
    entries_ = std::move(entries);
    total_ = total;
    counted_ = true;
    update();
}

void ColourKey::TakeOwnAway() {
    // Does nothing unless a view's entries are showing. The highlight ShowOwn cleared is not
    // restored.
    if (!std::exchange(own_, false)) return;
    entries_ = std::move(pointsKey_.entries);
    total_ = pointsKey_.total;
    counted_ = pointsKey_.counted;
    update();
}

void ColourKey::FitFont() {
    // The window's font, narrowed and then made smaller until the longest verdict name fits.
    const std::vector<KeyEntry> verdicts = KeyEntriesOf(kSolutionRegion, DrawnCounts{});
    const auto longest = [&verdicts](const QFont& font) {
        int widest = 0;
        for (const KeyEntry& entry : verdicts) {
            widest = std::max(widest, QFontMetrics(font).horizontalAdvance(entry.name));
        }
        return widest;
    };
    QFont narrow = font();
    narrow.setStretch(QFont::Condensed);
    // Names are measured unwrapped, in steps of half a point. Once the size is down to 6 the loop
    // stops, and names still too wide are left to wrap.
    while (longest(narrow) > width() - kTextLeft && narrow.pointSizeF() > kSmallestPoints) {
        narrow.setPointSizeF(narrow.pointSizeF() - 0.5);
    }
    setFont(narrow);
}

QStringList ColourKey::NameLines(const KeyEntry& entry) const {
    const QString text = Syllables(entry.name);
    QTextLayout layout(text, font());
    layout.setTextOption(NameWrap());
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width() - kTextLeft);
        // Line positions refer to the text with soft hyphens added, so the pieces are cut from
        // that and not from entry.name.
        lines << text.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return lines;
}

QStringList ColourKey::NameLines(std::size_t entry) const {
    return NameLines(entries_[entry]);
}

int ColourKey::NameRows(const KeyEntry& entry) const {
    // At least one row, since the swatch stands in the first.
    return std::max(1, static_cast<int>(NameLines(entry).size()));
}

// A name on two lines with a count and a share takes 4 rows, and 2 while nothing is counted.
int ColourKey::Rows(const KeyEntry& entry) const {
    // The count, and the share for a verdict's entry or a view's.
    const int counts = !counted_ ? 0 : Shares(entry) ? 2 : 1;
    return NameRows(entry) + counts;
}

// The gap belongs to the entry above it, so neighbouring rectangles touch. With a 12 pixel font, a
// first entry of 3 rows is 39 high and the second starts at 39. The index must be below the number
// of entries.
QRect ColourKey::EntryRect(std::size_t entry) const {
    int top = 0;
    for (std::size_t i = 0; i < entry; ++i)
        top += Rows(entries_[i]) * fontMetrics().height() + kGap;
    return QRect(0, top, width(), Rows(entries_[entry]) * fontMetrics().height() + kGap);
}

std::size_t ColourKey::OutlinedCount() const {
    return outline_->Count();
}

void ColourKey::SetHighlighted(int entry) {
    highlighted_ = entry;
    if (entry >= 0) {
        const KeyEntry& chosen = entries_[static_cast<std::size_t>(entry)];
        // Starts all true for an entry without verdicts, so that the raster's cells follow the
        // same rule as Stands does for points; otherwise the listed codes alone are set.
        std::vector<bool> codes(kVerdictCount, chosen.verdicts.empty());
        for (const int verdict : chosen.verdicts) codes[static_cast<std::size_t>(verdict)] = true;
        std::vector<QPointF> outlined;
        ForEachPoint(points_, [&](const PlotPoint& point) {
            if (Stands(chosen, point)) outlined.emplace_back(point.x, point.y);
        });
        outline_->Show(raster_, std::move(codes), std::move(outlined), chosen.count);
    } else {
        outline_->Clear();
    }
    // Queued, so that several changes in one pass of the event loop share a redraw.
    chart_->replot(QCustomPlot::rpQueuedReplot);
    update();
}

void ColourKey::mousePressEvent(QMouseEvent* event) {
    if (!counted_ || own_ || event->button() != Qt::LeftButton) return;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (!EntryRect(i).contains(event->position().toPoint())) continue;
        // Clicking the highlighted entry passes -1, which clears the outline.
        SetHighlighted(highlighted_ == static_cast<int>(i) ? -1 : static_cast<int>(i));
        return;
    }
}

void ColourKey::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int row = fontMetrics().height();
    QLocale russian(QLocale::Russian, QLocale::Russia);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const KeyEntry& entry = entries_[i];
        const QRect r = EntryRect(i);
        if (static_cast<int>(i) == highlighted_) {
            painter.setPen(QPen(ToQColor(PointOutline::kColour), 1));
            // A one pixel pen draws the right and bottom edges just outside the rectangle, so it
            // is shrunk by 1 to stay within the entry and the widget.
            painter.drawRect(r.adjusted(0, 0, -1, -1));
        }
        painter.setPen(palette().color(QPalette::WindowText));
        const QRect swatch(kGap, r.top() + (row - kSwatch) / 2, kSwatch, kSwatch);
        painter.setBrush(SwatchBrush(entry, swatch));
        painter.drawRect(swatch);
        // Without this the next entry's highlight frame would be filled with this swatch's brush.
        painter.setBrush(Qt::NoBrush);
        const int names = NameRows(entry);
        QTextOption wrap = NameWrap();
        wrap.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        painter.drawText(QRectF(kTextLeft, r.top(), width() - kTextLeft, names * row),
                         Syllables(entry.name), wrap);
        if (!counted_) continue;
        const QRect countRow(kTextLeft, r.top() + names * row, width() - kTextLeft, row);
        painter.drawText(countRow, Qt::AlignLeft | Qt::AlignVCenter,
                         russian.toString(static_cast<qulonglong>(entry.count)));
        if (!Shares(entry)) continue;
        // A total of 0 gives a share of 0 instead of a division by zero; 1 point of 8 gives 12.5,
        // written with the Russian decimal comma.
        const double share =
            total_ > 0 ? 100.0 * static_cast<double>(entry.count) / static_cast<double>(total_) : 0;
        painter.drawText(countRow.translated(0, row), Qt::AlignLeft | Qt::AlignVCenter,
                         russian.toString(share, 'f', 1) + QStringLiteral(" %"));
    }
}

}  // namespace orbitscope
