// What the window tests share: captured error reports, runs pressed and waited for as a user
// would, the boxes typed into, the same run computed without the window for comparison, the
// chart's picture and screenshots saved for looking at.
#pragma once

#include <QDir>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <qcustomplot.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "RunHold.h"
#include "modes/ScanGrid.h"
#include "modes/StartCommand.h"
#include "platform/Collected.h"
#include "platform/FloatingPoint.h"
#include "ui/RadioGroup.h"
#include "ui/Unit1.h"
#include "ui/chart/Chart.h"
#include "ui/chart/PointSeries.h"
#include "ui/runs/ErrorReport.h"
#include "ui/runs/RunCarrier.h"

namespace orbitscope::test {

// Error reports collected instead of shown, for as long as it lives.
class CapturedErrors {
  public:
    CapturedErrors() {
        previous_ = SetErrorReporter([this](const QString& message) { messages << message; });
    }
    ~CapturedErrors() { SetErrorReporter(previous_); }
    QStringList messages;

  private:
    ErrorReporter previous_;
};

// A fresh window on screen for each test function, its errors captured.
inline bool OpenWindow(std::unique_ptr<CapturedErrors>& errors, std::unique_ptr<TForm1>& form) {
    errors = std::make_unique<CapturedErrors>();
    form = std::make_unique<TForm1>();
    form->show();
    return QTest::qWaitForWindowExposed(form.get());
}

// Selects an item with the mouse, on its indicator.
inline void Select(RadioGroup& group, int item) {
    QRadioButton* button = group.Item(item);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// Presses Start and waits until the run has ended and everything it added is shown.
inline bool StartAndWait(TForm1& form, int timeoutMs = 120000) {
    QSignalSpy finished(&form.Runs(), &RunCarrier::RunFinished);
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    return finished.wait(timeoutMs);
}

// Presses Start on a scan of `step` over the default plane on `threads` threads, held once more
// than `points` are drawn, and Stop; waits until the run has ended.
inline bool StartAndStopPartway(TForm1& form, const QString& step, int threads,
                                std::size_t points) {
    const RunHold hold(form.Runs(), points + 1);
    form.Edit9->setText(step);
    form.Runs().SetRunThreads(threads);
    QSignalSpy finished(&form.Runs(), &RunCarrier::RunFinished);
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    if (!QTest::qWaitFor([&] { return form.Series1->Count() > points; }, 60000)) return false;
    QTest::mouseClick(form.StopButton, Qt::LeftButton);
    return finished.wait(10000) && !form.Runs().Running();
}

// Presses F5 with the focus in a box (the shortcut is window-wide) and waits for the
// recompute of the view to end.
inline bool RecomputeAndWait(TForm1& form, int timeoutMs = 120000) {
    QSignalSpy finished(&form.Runs(), &RunCarrier::RunFinished);
    QTest::keyClick(form.Edit1, Qt::Key_F5);
    return finished.wait(timeoutMs);
}

// A view's key pressed with the focus on the Start button, and its analysis waited for.
inline bool PressAndWait(TForm1& form, Qt::Key key) {
    QSignalSpy ended(&form.Runs(), &RunCarrier::AnalysisEnded);
    QTest::keyClick(form.Button1, key);
    return form.Runs().Running() && ended.wait(120000);
}

// The same from the menu's action, for a view without a key.
inline bool TriggerAndWait(TForm1& form, QAction* action) {
    QSignalSpy ended(&form.Runs(), &RunCarrier::AnalysisEnded);
    action->trigger();
    return form.Runs().Running() && ended.wait(120000);
}

// Drags a zoom rectangle (chart pixels) with the left button towards its lower right corner
// and waits for the zoom to end.
inline bool DragZoom(TForm1& form, const QRect& pixels) {
    form.Chart().SetZoomDuration(1);
    QTest::mousePress(form.Chart1, Qt::LeftButton, {}, pixels.topLeft());
    QTest::mouseMove(form.Chart1, pixels.bottomRight());
    QTest::mouseRelease(form.Chart1, Qt::LeftButton, {}, pixels.bottomRight());
    return QTest::qWaitFor([&form] { return !form.Chart().ZoomAnimating(); }) &&
           form.Chart().Zoomed();
}

// The scan's threads: every core.
inline RunOptions AllThreads() {
    RunOptions options;
    options.threads = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    return options;
}

// Types `boxes` into Edit1 ... Edit11; an empty text leaves its box as it is.
inline void SetBoxes(TForm1& form, const QStringList& boxes) {
    const std::array<QLineEdit*, 11> edits{form.Edit1, form.Edit2,  form.Edit3, form.Edit4,
                                           form.Edit5, form.Edit6,  form.Edit7, form.Edit8,
                                           form.Edit9, form.Edit10, form.Edit11};
    for (int i = 0; i < boxes.size(); ++i) {
        if (!boxes[i].isEmpty()) edits[static_cast<std::size_t>(i)]->setText(boxes[i]);
    }
}

// Selects `equation`, types `boxes` (as SetBoxes), presses Start and waits, then zooms to the
// rectangle `zoom` (chart pixels), none when it is empty.
inline bool StartZoomed(TForm1& form, int equation, const QStringList& boxes, const QRect& zoom) {
    Select(form.Group1(), equation);
    SetBoxes(form, boxes);
    if (!StartAndWait(form)) return false;
    if (zoom.isEmpty()) return true;
    form.Chart().SetZoomDuration(1);
    form.Chart().ZoomTo(zoom);
    return QTest::qWaitFor([&form] { return !form.Chart().ZoomAnimating(); });
}

// What the chart shows once redrawn.
inline QImage ChartImage(TForm1& form) {
    form.Chart1->replot(QCustomPlot::rpImmediateRefresh);
    return form.Chart1->grab().toImage();
}

// Saves what `widget` shows into the artifacts folder as `name`.
inline void SaveArtifact(QWidget& widget, const QString& name) {
    QVERIFY(QDir().mkpath(QStringLiteral(ORBITSCOPE_UI_ARTIFACTS)));
    QVERIFY(widget.grab().save(QStringLiteral(ORBITSCOPE_UI_ARTIFACTS "/") + name));
}

inline std::vector<PlotPoint> PointsOf(const TForm1& form) {
    std::vector<PlotPoint> points;
    for (std::size_t i = 0; i < form.Series1->Count(); ++i)
        points.push_back(form.Series1->Point(i));
    return points;
}

inline QStringList LinesOf(const TForm1& form) {
    const QString text = form.Memo1->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

// A run straight through the Start command, or `job`, outputs collected.
struct DirectRun {
    std::vector<PlotPoint> points;
    QStringList lines;
    QString error;  // the message of the error that ended the run, if one did

    DirectRun(const FormInputs& inputs, std::uint8_t memoSilent, int threads = 1,
              const BackgroundRun::Job& job = RunStart) {
        CollectedRun collected;
        ComputationState state;
        state.engine.MemoSilent = memoSilent;
        RunOptions options;
        options.threads = threads;
        try {
            job(state, collected.FormOf(inputs), options);
        } catch (const std::exception& e) {
            error = MessageOf(e);
        }
        points = collected.series.Points();
        for (const std::string& line : collected.memo.lines) lines << QString::fromStdString(line);
    }
};

// The chart pixel at the centre of `cell` of `grid`.
inline QPoint PixelOfCell(TForm1& form, const ScanGrid& grid, std::size_t cell) {
    const auto pixel = [](const QCPAxis* axis, Extended value) {
        return static_cast<int>(std::lround(axis->coordToPixel(NarrowToDouble(value))));
    };
    return {pixel(form.Chart1->xAxis, grid.A1Of(cell)), pixel(form.Chart1->yAxis, grid.A2Of(cell))};
}

// The colours on the chart `drawn` at the centres of the cells of `grid` amid four of their
// colour in `cells` (a pixel a cell, the highest row on top), once for each colour: the pixel at
// a centre is the cell's own, or a neighbour's of the same colour.
struct CellProbe {
    std::size_t colours = 0;  // seen drawn where `cells` puts them
    QString fault;            // the first cell drawn otherwise
};
inline CellProbe DrawnWhereTheCellsAre(TForm1& form, const QImage& drawn, const ScanGrid& grid,
                                       const QImage& cells) {
    const int columns = cells.width(), rows = cells.height();
    const auto at = [&](int c, int r) { return cells.pixel(c, rows - 1 - r); };
    std::vector<QRgb> seen;
    for (int r = 1; r + 1 < rows; ++r) {
        for (int c = 1; c + 1 < columns; ++c) {
            const QRgb colour = at(c, r);
            if (std::find(seen.begin(), seen.end(), colour) != seen.end()) continue;
            if (at(c - 1, r) != colour || at(c + 1, r) != colour || at(c, r - 1) != colour ||
                at(c, r + 1) != colour) {
                continue;
            }
            const auto cell = static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) +
                              static_cast<std::size_t>(c);
            const QRgb shown = drawn.pixel(PixelOfCell(form, grid, cell));
            if (shown != colour) {
                return {seen.size(), QStringLiteral("cell (%1, %2): %3 drawn, %4 in the layer")
                                         .arg(c)
                                         .arg(r)
                                         .arg(shown, 8, 16)
                                         .arg(colour, 8, 16)};
            }
            seen.push_back(colour);
        }
    }
    return {seen.size(), {}};
}

inline bool SamePoints(const std::vector<PlotPoint>& a, const std::vector<PlotPoint>& b,
                       std::size_t count) {
    if (a.size() < count || b.size() < count) return false;
    for (std::size_t i = 0; i < count; ++i) {
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].colour != b[i].colour ||
            a[i].verdict != b[i].verdict) {
            return false;
        }
    }
    return true;
}

}  // namespace orbitscope::test
