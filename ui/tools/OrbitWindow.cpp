/*
 * Shows one point's orbit as text, two small charts and a list of its iterates. The constructor
 * builds the widgets once, with one graph in each chart, and Show replaces their contents, so the
 * same window serves one orbit after another. The verdict, the reasons, the analyses and the
 * regime arrive already worked out; Show puts them into words and colours. The return map is drawn
 * from the settled sample if that holds at least one pair, otherwise from the iterates themselves.
 */
#include "ui/tools/OrbitWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <qcustomplot.h>

#include <cmath>
#include <optional>

#include "output/AnalysisText.h"
#include "platform/FloatingPoint.h"
#include "platform/NumberText.h"
#include "ui/chart/Colours.h"
#include "ui/chart/RegimeColours.h"
#include "ui/chart/Utf8Text.h"
#include "ui/tools/ToolPlacement.h"

namespace orbitscope {

namespace {

constexpr QSize kWindowSize(640, 640);
constexpr QSize kChartMinimum(280, 200);
constexpr double kMargin = 1.1;

QString Number(Extended value) {
    return QString::fromStdString(FloatToStr(value));
}

// A colour as a swatch before a line of the window's ink.
QString Swatch(const QColor& colour) {
    // The markup makes the whole label rich text, so callers must escape what they put after it.
    return QStringLiteral(
               "<span style=\"background-color:%1\">&nbsp;&nbsp;&nbsp;&nbsp;</span>&nbsp;")
        .arg(colour.name());
}

// "совпадают 14 знаков": how many digits two numbers share, in Russian.
QString DigitsText(Extended digits) {
    // Only whole digits count: 14.8 is given as 14.
    const auto n = static_cast<long>(std::floor(digits));
    const long last = n % 10, lastTwo = n % 100;
    // The noun follows the last digit, except that 11 to 14 take the last form: 1 and 21 give
    // «знак», 3 and 24 «знака», but 11 and 13 «знаков».
    if (last == 1 && lastTwo != 11) return QStringLiteral("совпадает %1 знак").arg(n);
    if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) {
        return QStringLiteral("совпадают %1 знака").arg(n);
    }
    return QStringLiteral("совпадают %1 знаков").arg(n);
}

// "Режим: квазипериодический, вращение 0,1150267 (совпадают 14 знаков)"; a cycle's period,
// and λ1 where it decided between chaos and none of the regimes.
QString RegimeText(const OrbitRegime& regime) {
    // Each part is added only if the regime has it: the period for a cycle, the rotation together
    // with its digits, and λ1 when `largest` is set.
    QString text = QStringLiteral("Режим: ") + RegimeName(regime.regime);
    if (regime.regime == Regime::Cycle) text += QStringLiteral(", период %1").arg(regime.period);
    if (regime.rotation) {
        text += QStringLiteral(", %1 (%2)")
                    .arg(RotationText(NarrowToDouble(*regime.rotation)), DigitsText(regime.digits));
    }
    // As the results list writes a number: a λ1 of 3,8E-5 is not shown as 0,000.
    if (regime.largest) text += QStringLiteral(", λ1 = ") + Number(*regime.largest);
    return text;
}

// The chart has no parent yet; the layout it is added to gives it one. Its single graph is the one
// Plot fills later, as graph 0.
QCustomPlot* SmallChart(const QString& xLabel, const QString& yLabel) {
    auto* chart = new QCustomPlot;
    QLocale russian(QLocale::Russian, QLocale::Russia);
    // Without this option the Russian locale splits thousands, and 12000 on an axis would be
    // written in two groups.
    russian.setNumberOptions(QLocale::OmitGroupSeparator);
    chart->setLocale(russian);
    chart->setMinimumSize(kChartMinimum);
    chart->xAxis->setLabel(xLabel);
    chart->yAxis->setLabel(yLabel);
    QCPGraph* graph = chart->addGraph();
    graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, 3));
    return chart;
}

void Plot(QCustomPlot& chart, const QVector<double>& x, const QVector<double>& y,
          QCPGraph::LineStyle line) {
    QCPGraph* graph = chart.graph(0);
    graph->setLineStyle(line);
    graph->setData(x, y);
    // Fits the axes to the new data, so the margin has to follow it and doesn't build up from call
    // to call. A factor of 1.1 turns a range from 0 to 10 into one from -0.5 to 10.5.
    chart.rescaleAxes();
    // A margin, so the points at the ends are drawn whole.
    chart.xAxis->scaleRange(kMargin);
    chart.yAxis->scaleRange(kMargin);
    chart.replot();
}

}  // namespace

OrbitWindow::OrbitWindow(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setWindowTitle(QStringLiteral("Орбита точки"));
    setObjectName(QStringLiteral("OrbitWindow"));
    resize(kWindowSize);
    PlaceBeside(*this, parent);
    // The labels are made without a parent; the window becomes their owner when its layout takes
    // them in below.
    parameters_ = new QLabel;
    verdict_ = new QLabel;
    reasons_ = new QLabel;
    analyses_ = new QLabel;
    regime_ = new QLabel;
    for (QLabel* label : {parameters_, verdict_, reasons_, analyses_, regime_}) {
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setWordWrap(true);
    }
    QFont bold = verdict_->font();
    bold.setBold(true);
    verdict_->setFont(bold);
    iterates_ = SmallChart(QStringLiteral("n"), QStringLiteral("x(n)"));
    returnMap_ = SmallChart(QStringLiteral("x(n)"), QStringLiteral("x(n+1)"));
    list_ = new QPlainTextEdit;
    list_->setReadOnly(true);

    auto* charts = new QHBoxLayout;
    charts->addWidget(iterates_);
    charts->addWidget(returnMap_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(parameters_);
    layout->addWidget(verdict_);
    layout->addWidget(reasons_);
    layout->addWidget(analyses_);
    layout->addWidget(regime_);
    layout->addLayout(charts, 2);
    layout->addWidget(list_, 1);
}

void OrbitWindow::Show(const PointOrbit& orbit, const OrbitRegime& regime,
                       const std::vector<Extended>& settled) {
    parameters_->setText(
        QStringLiteral("a1 = %1; a2 = %2").arg(Number(orbit.a1), Number(orbit.a2)));

    const Verdict verdict = orbit.PointVerdict();
    const VerdictInfo& info = InfoOf(verdict);
    // The verdict's own colour as a swatch, its name in the window's ink beside it.
    verdict_->setText(Swatch(ToQColor(info.colour)) + QStringLiteral("Вердикт: ") +
                      Utf8Text(info.name).toHtmlEscaped());

    QStringList reasons;
    for (std::size_t i = 0; i < orbit.explanation.reasons.size(); ++i) {
        const VerdictReason& reason = orbit.explanation.reasons[i];
        QString line = QStringLiteral("%1 на итерации %2: %3")
                           .arg(Utf8Text(InfoOf(reason.verdict).name))
                           .arg(reason.iteration)
                           .arg(QString::fromStdString(reason.why));
        // `orbit.reason` is an index into this list. A single reason needs no mark, since it can
        // only be this point's.
        if (orbit.explanation.reasons.size() > 1 && i == orbit.reason) {
            line += QStringLiteral(" (эта точка)");
        }
        reasons << line;
    }
    reasons_->setText(reasons.join(QLatin1Char('\n')));

    QStringList analyses;
    for (const std::string& line : AnalysisLines(kPointAnalyses, orbit.analysis, verdict)) {
        analyses << QString::fromStdString(line);
    }
    analyses_->setText(analyses.join(QLatin1Char('\n')));
    // The colour takes a double, so a rotation is narrowed first, and a missing one is passed on
    // as missing.
    const std::optional<double> rotation =
        regime.rotation ? std::optional(NarrowToDouble(*regime.rotation)) : std::nullopt;
    regime_->setText(Swatch(RegimeColour(regime.regime, rotation)) +
                     RegimeText(regime).toHtmlEscaped());

    const std::vector<Extended>& x = orbit.explanation.iterates;
    QVector<double> n, values, next;
    QString list;
    // Fills both charts' data and the list in one pass. The charts get doubles, while the list is
    // written from the Extended values. The last iterate has no successor, so `next` ends up one
    // shorter than `values`: five iterates give five values and four successors.
    for (std::size_t i = 0; i < x.size(); ++i) {
        n << static_cast<double>(i);
        values << static_cast<double>(x[i]);
        if (i + 1 < x.size()) next << static_cast<double>(x[i + 1]);
        list += QStringLiteral("%1\t%2\n").arg(i).arg(Number(x[i]));
    }
    list_->setPlainText(list);
    // Must come before the next line, which cuts `values` down: this chart needs every iterate.
    Plot(*iterates_, n, values, QCPGraph::lsLine);
    // Drops the last iterate, so that each x(n) left is paired with its x(n+1).
    values.resize(next.size());
    // A pair needs two values; with fewer the pairs made from the iterates above are kept.
    if (settled.size() > 1) {
        values.clear();
        next.clear();
        for (std::size_t i = 0; i + 1 < settled.size(); ++i) {
            values << static_cast<double>(settled[i]);
            next << static_cast<double>(settled[i + 1]);
        }
        // The sample's steps start from x(1): its first point is x(kSettledFrom + 2).
        const std::size_t first = kSettledFrom + 2;
        // A sample of five values makes four points, so the label runs from `first` to `first` +
        // 3.
        returnMap_->xAxis->setLabel(
            QStringLiteral("x(n), n от %1 до %2").arg(first).arg(first + settled.size() - 2));
    } else {
        // Here the pairs start at x(0): with five iterates there are four, and the label reads
        // from 0 to 3.
        returnMap_->xAxis->setLabel(
            QStringLiteral("x(n), n от 0 до %1 (орбита расходится)").arg(next.size() - 1));
    }
    // Points without a line: successive iterates jump about the plane, and joining them would
    // cover the shape they lie on.
    Plot(*returnMap_, values, next, QCPGraph::lsNone);

    show();
    raise();
}

}  // namespace orbitscope
