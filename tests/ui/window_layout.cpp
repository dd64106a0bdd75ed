// Form1 as it opens: every control's kind, place, size, text and state, the radio items, the
// tab order, the window's title, size, position, font and icon, the chart's settings, and a
// layout that resizing leaves alone.
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

#include "WindowTest.h"
#include "ui/tools/ToolPlacement.h"

using namespace orbitscope;

// Builds a fresh main window for each test and each data row, shows it, and compares what can be
// read back from it with literal values. Qt Test calls init before a test and cleanup after it, so
// no test sees changes made by another, and the form pointer is the one thing the tests share.
// Tests with a _data partner run once per row, fetching that row's columns by name. Most checks
// read widgets found by object name or through the form's members; the tool window placement is
// checked on plain rectangles instead.
class WindowLayout : public QObject {
    Q_OBJECT
    std::unique_ptr<TForm1> form;

    // Searches the whole widget tree, not just direct children. Qt names some inner widgets
    // itself, such as a scroll area's viewport, with the prefix qt_; those and unnamed widgets are
    // left out because their geometry is not laid down by the form.
    QStringList NamedControls() const {
        QStringList names;
        for (QWidget* w : form->findChildren<QWidget*>()) {
            if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
                names << w->objectName();
        }
        return names;
    }

  private slots:
    void init() {
        form = std::make_unique<TForm1>();
        form->show();
        // Geometry, visibility and focus are settled only once the platform has exposed the
        // window, so tests must not start before this.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    // Destroys the window before the next init builds one, so two forms never exist at once;
    // assigning over the old pointer in init would construct the new form first.
    void cleanup() { form.reset(); }

    void controlAtStart_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("shown");
        // The row name is also the control's object name, which the test uses to find it. Texts go
        // through UTF-8 because most are Cyrillic, while kinds and names are plain Latin.
        auto row = [](const char* name, const char* kind, QRect g, const char* text, bool enabled,
                      bool shown = true) {
            QTest::newRow(name) << QString::fromLatin1(kind) << g << QString::fromUtf8(text)
                                << enabled << shown;
        };
        row("RadioGroup1", "QGroupBox", {0, 0, 177, 89}, "Выбор функции", true);
        row("Label2", "QLabel", {192, 0, 145, 13}, "Результаты.", true);
        row("Memo1", "QPlainTextEdit", {192, 16, 145, 73}, "", false);
        row("Label1", "QLabel", {344, 0, 57, 13}, "Лямда 0", true);
        row("Edit1", "QLineEdit", {352, 16, 41, 21}, "0,5", true);
        row("Label3", "QLabel", {344, 48, 57, 13}, "Лямда 1", true);
        row("Edit2", "QLineEdit", {352, 64, 41, 21}, "0,6", true);
        row("Label4", "QLabel", {408, 0, 73, 13}, "Пределы a1", true);
        row("Edit3", "QLineEdit", {408, 16, 33, 21}, "-5", true);
        row("Edit10", "QLineEdit", {448, 16, 33, 21}, "5", true);
        row("Label6", "QLabel", {408, 48, 73, 13}, "Пределы a2", true);
        row("Edit5", "QLineEdit", {408, 64, 33, 21}, "-5", true);
        row("Edit11", "QLineEdit", {448, 64, 33, 21}, "5", true);
        row("Label5", "QLabel", {496, 0, 73, 13}, "Задайте a11", true);
        row("Edit4", "QLineEdit", {512, 16, 41, 21}, "1", false);
        row("Label7", "QLabel", {496, 48, 73, 13}, "Задайте a22", true);
        row("Edit6", "QLineEdit", {512, 64, 41, 21}, "1", false);
        row("RadioGroup2", "QGroupBox", {584, 0, 185, 89}, "Вид работы", true);
        row("Label8", "QLabel", {40, 96, 105, 13}, "Задайте eps", true);
        row("Edit7", "QLineEdit", {40, 112, 105, 21}, "0,000000001", true);
        row("Label9", "QLabel", {208, 96, 105, 13}, "Задайте ноль", true);
        row("Edit8", "QLineEdit", {208, 112, 105, 21}, "0,0000000000001", true);
        row("Label10", "QLabel", {352, 96, 41, 13}, "Шаг", true);
        row("Edit9", "QLineEdit", {352, 112, 41, 21}, "0,25", true);
        row("BitBtn1", "QPushButton", {408, 112, 73, 25}, "Закрыть", true);
        row("Button1", "QPushButton", {504, 112, 65, 25}, "Старт", true);
        row("Chart1", "QCustomPlot", {8, 144, 721, 385}, "", true);
    }
    void controlAtStart() {
        QFETCH(QString, kind);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        QFETCH(bool, shown);
        // The lookup uses the current row's tag, so renaming a row breaks it. The null check that
        // follows ends the test before the pointer is used.
        auto* w = form->findChild<QWidget*>(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(w != nullptr);
        // Matches the class or any base class, so a control of a derived type still passes.
        QVERIFY(w->inherits(kind.toLatin1().constData()));
        // Geometry is relative to the parent; a control nested in another widget would make the
        // table's coordinates mean something else.
        QCOMPARE(w->parentWidget(), form.get());
        QCOMPARE(w->geometry(), geometry);
        QCOMPARE(w->isEnabled(), enabled);
        // Asks whether the control would show if the form did, so the answer depends on the
        // control's own hidden flag and not on the window's state.
        QCOMPARE(w->isVisibleTo(form.get()), shown);
        QVERIFY(!w->testAttribute(Qt::WA_SetFont));  // the window's font, not its own
        // Each kind keeps its text behind a different accessor. The chart matches no branch, so
        // the empty text in its row is not compared.
        if (auto* label = qobject_cast<QLabel*>(w)) {
            QCOMPARE(label->text(), text);
            QVERIFY(label->alignment() & Qt::AlignHCenter);
            QVERIFY(!label->wordWrap());
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            QCOMPARE(edit->text(), text);
            QVERIFY(!edit->isReadOnly());
            QVERIFY(edit->validator() == nullptr);
            QCOMPARE(edit->maxLength(), 32767);  // Qt's default: no limit of ours
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            QCOMPARE(button->text(), text);
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            QCOMPARE(group->title(), text);
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
            QCOMPARE(memo->toPlainText(), text);
            QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
            QVERIFY(!memo->isReadOnly());
        }
    }

    void radioItems_data() {
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("text");
        const char* texts[2][4] = {{"Тестовое уравнение", "Контрольное уравнение 1",
                                    "Контрольное уравнение 2", "Контрольное уравнение 3"},
                                   {"Область решения", "Конкретное решение",
                                    "Бифуркационная диаграмма", "Диаграмма Пуанкаре"}};
        for (int g = 0; g < 2; ++g) {
            for (int i = 0; i < 4; ++i) {
                // Row names count groups from 1, as the controls do, but the group column counts
                // from 0: "RadioGroup2 item 3" carries 1 and 3.
                QTest::addRow("RadioGroup%d item %d", g + 1, i)
                    << g << i << QString::fromUtf8(texts[g][i]);
            }
        }
    }
    void radioItems() {
        QFETCH(int, group);
        QFETCH(int, item);
        QFETCH(QString, text);
        RadioGroup& g = group == 0 ? form->Group1() : form->Group2();
        QCOMPARE(g.Count(), 4);
        QRadioButton* button = g.Item(item);
        QVERIFY(button != nullptr);
        QCOMPARE(button->text(), text);
        // Item 0 is the starting choice in both groups, and the other three must be off.
        QCOMPARE(button->isChecked(), item == 0);
        // One column, in item order, inside the group's frame.
        QVERIFY(g.Box()->rect().contains(button->geometry()));
        // Item 0 has no predecessor to lie below, so the comparison starts at item 1.
        if (item > 0) QVERIFY(button->y() > g.Item(item - 1)->y());
        QCOMPARE(button->x(), g.Item(0)->x());
    }

    void windowAtStart() {
        QCOMPARE(form->windowTitle(), QStringLiteral("Form1"));
        // The platform may place and frame the window some time after it is shown, so this retries
        // until the rectangle matches or the wait runs out.
        QTRY_COMPARE(form->frameGeometry(), QRect(-4, -4, 808, 580));
        QCOMPARE(form->windowState(), Qt::WindowNoState);
        // QFontInfo gives the family actually in use, which can differ from the one requested if
        // that font is not installed.
        QCOMPARE(QFontInfo(form->font()).family(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(form->font().pointSize(), 8);
        const QList<QSize> sizes = form->windowIcon().availableSizes();
        QVERIFY(sizes.contains(QSize(32, 32)));
        QCOMPARE(Form1, form.get());
        // No handler ran while the window was built: its state is the stored one.
        QCOMPARE(form->Equation(), 0);
        QCOMPARE(form->WorkMode(), 0);
        // QCOMPARE wants both sides of the same type, hence the explicit std::uint8_t.
        QCOMPARE(form->Runs().State().engine.MemoSilent, std::uint8_t{1});
        QCOMPARE(form->Series1->Count(), std::size_t{0});
        QVERIFY(form->Memo1->toPlainText().isEmpty());
        QVERIFY(form->RunStatus->text().isEmpty());
        QVERIFY(!form->StopButton->isEnabled());
        QVERIFY(form->StopButton->isVisible());
    }

    void iconHasSixteenColoursAtMost() {
        const QImage icon = form->windowIcon().pixmap(32, 32).toImage();
        QCOMPARE(icon.size(), QSize(32, 32));
        // A set keeps one entry per distinct value. QRgb includes alpha, so a transparent pixel
        // counts as a colour too.
        QSet<QRgb> colours;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) colours.insert(icon.pixel(x, y));
        QVERIFY2(colours.size() <= 16, qPrintable(QString::number(colours.size())));
        // A blank or nearly uniform icon would pass the upper limit; this lower bound rejects it.
        QVERIFY(colours.size() > 4);
    }

    void tabOrder() {
        const QStringList expected{"Button1", "Edit1",      "RadioGroup1", "Memo1", "BitBtn1",
                                   "Edit2",   "Edit3",      "Edit4",       "Edit5", "Edit6",
                                   "Edit7",   "Edit8",      "Chart1",      "Edit9", "Edit10",
                                   "Edit11",  "RadioGroup2"};
        QStringList chain;
        QWidget* w = form->Button1;
        // The focus chain is a ring, so a missing control would keep the walk going forever
        // without the cap of 200 steps. Every continue still advances w, since the step is in the
        // loop header.
        for (int i = 0; i < 200 && chain.size() < expected.size(); ++i, w = w->nextInFocusChain()) {
            // The chain also holds widgets that Tab does not stop at, such as labels. Disabled
            // controls stay in it, which is why Memo1 and Edit4 are expected.
            if (!(w->focusPolicy() & Qt::TabFocus)) continue;
            QWidget* control = w;
            // Focus lands on the radio buttons, so each one stands for its group box; the adjacent
            // repeats this produces are dropped below.
            if (qobject_cast<QRadioButton*>(w) != nullptr) control = w->parentWidget();
            if (control->parentWidget() != form.get()) continue;
            const QString name = control->objectName();
            // Controls outside the expected list are passed over, so their place in the order is
            // not tested.
            if (!expected.contains(name)) continue;
            if (chain.isEmpty() || chain.back() != name) chain << name;
        }
        QCOMPARE(chain, expected);
    }

    void chartAtStart() {
        QCustomPlot* chart = form->Chart1;
        auto* title = chart->findChild<QCPTextElement*>(QStringLiteral("Title"));
        auto* foot = chart->findChild<QCPTextElement*>(QStringLiteral("Foot"));
        QVERIFY(title != nullptr && foot != nullptr);
        QCOMPARE(title->text(), QStringLiteral("a2"));
        QVERIFY(title->textFlags() & Qt::AlignLeft);
        QCOMPARE(foot->text(), QStringLiteral("a1"));
        QVERIFY(foot->textFlags() & Qt::AlignHCenter);
        // Title above the plot, foot below it.
        chart->replot();
        QVERIFY(title->outerRect().bottom() <= chart->axisRect()->outerRect().top());
        QVERIFY(foot->outerRect().top() >= chart->axisRect()->outerRect().bottom());
        QCOMPARE(chart->axisRect()->backgroundBrush().style(), Qt::NoBrush);
        QCOMPARE(chart->plottableCount(), 1);
        QCOMPARE(chart->plottable(0), form->Series1);
        QVERIFY(chart->legend->visible());
        // The left axis: one minor tick between neighbouring major ticks, 4 pixels long.
        QVector<double> ticks, subTicks;
        chart->yAxis->ticker()->generate(QCPRange(-5, 5), chart->locale(), QLatin1Char('g'), 6,
                                         ticks, &subTicks, nullptr);
        QVERIFY(ticks.size() > 2);
        // The loop visits gaps, not ticks: n major ticks give n - 1 gaps. The strict comparisons
        // inside keep a minor tick that coincides with a major one from being counted.
        for (qsizetype i = 0; i + 1 < ticks.size(); ++i) {
            const auto between = std::count_if(subTicks.cbegin(), subTicks.cend(), [&](double sub) {
                return ticks[i] < sub && sub < ticks[i + 1];
            });
            QCOMPARE(between, 1);
        }
        QCOMPARE(chart->yAxis->subTickLengthIn() + chart->yAxis->subTickLengthOut(), 4);
        QVERIFY(!chart->xAxis2->visible());
    }

    void runControlsInFreeSpace() {
        // Stop, the run's status and the pointer readout sit where the table leaves room, inside
        // the client area that the smallest usual frame leaves of 808 x 580.
        const QStringList table{
            "RadioGroup1", "Label2",  "Memo1",  "Label1",      "Edit1",   "Label3", "Edit2",
            "Label4",      "Edit3",   "Edit10", "Label6",      "Edit5",   "Edit11", "Label5",
            "Edit4",       "Label7",  "Edit6",  "RadioGroup2", "Label8",  "Edit7",  "Label9",
            "Edit8",       "Label10", "Edit9",  "BitBtn1",     "Button1", "Chart1"};
        // The casts give the braced list a single element type, as the three members are of
        // different classes.
        for (QWidget* extra :
             {static_cast<QWidget*>(form->StopButton), static_cast<QWidget*>(form->RunStatus),
              static_cast<QWidget*>(form->PointerReadout)}) {
            // 800 x 553 is 808 x 580 less 8 pixels of frame across and 27 down.
            QVERIFY(QRect(0, 0, 800, 553).contains(extra->geometry()));
            for (const QString& name : table) {
                const QWidget* control = form->findChild<QWidget*>(name);
                QVERIFY2(!control->geometry().intersects(extra->geometry()),
                         qPrintable(extra->objectName() + " covers " + name));
            }
        }
    }

    void resizeMovesNothing() {
        QMap<QString, QRect> before;
        for (const QString& name : NamedControls())
            before[name] = form->findChild<QWidget*>(name)->geometry();
        // The control table alone has 27 names. Without this bound, a lookup that found nothing
        // would let the loops below pass without comparing anything.
        QVERIFY(before.size() >= 28);
        // Grows the window, shrinks it below the extent of its controls, then returns it to the
        // opening size.
        for (QSize size : {QSize(1200, 900), QSize(300, 200), QSize(808, 580)}) {
            form->resize(size);
            // Delivers pending resize and layout events, so that any movement has happened before
            // the geometry is read.
            QCoreApplication::processEvents();
            for (auto it = before.cbegin(); it != before.cend(); ++it)
                QCOMPARE(form->findChild<QWidget*>(it.key())->geometry(), it.value());
        }
    }

    // A tool window opens right of the main window, else left of it, level with its top as far
    // as the screen's height allows; where neither side has room, where the platform puts it.
    void toolWindowsOpenBeside_data() {
        QTest::addColumn<QRect>("main");
        QTest::addColumn<QSize>("tool");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QPoint>("corner");  // (-1, -1): none
        const QRect table(-4, -4, 808, 580);
        // The window covers columns -4 to 803, so the first free column is 804; its top of -4 is
        // raised to 0.
        QTest::newRow("right, top clamped to the screen")
            << table << QSize(828, 593) << QRect(0, 0, 1920, 1080) << QPoint(804, 0);
        // 804 + 1116 = 1920, exactly the screen's width. One more pixel, in the next row, no
        // longer fits, and the left side starts at -4.
        QTest::newRow("right, fits exactly")
            << table << QSize(1116, 500) << QRect(0, 0, 1920, 1080) << QPoint(804, 0);
        QTest::newRow("one pixel too wide on the right, none on the left")
            << table << QSize(1117, 500) << QRect(0, 0, 1920, 1080) << QPoint(-1, -1);
        // On the right, 900 + 808 + 648 = 2356 exceeds 1920, so the left is used: 900 - 648 = 252.
        // The top of 700 is lifted to 1080 - 673 = 407 to keep the bottom on the screen.
        QTest::newRow("left, as high as it may stand")
            << QRect(900, 700, 808, 580) << QSize(648, 673) << QRect(0, 0, 1920, 1080)
            << QPoint(252, 407);
        QTest::newRow("screen too small: the table's 800 x 600")
            << table << QSize(648, 673) << QRect(0, 0, 800, 600) << QPoint(-1, -1);
        // The screen starts at x = 1920, so limits must be taken from its own rectangle and not
        // from zero: 1920 + 808 = 2728, and 2728 + 648 = 3376 is within 3840.
        QTest::newRow("second screen to the right")
            << QRect(1920, 100, 808, 580) << QSize(648, 673) << QRect(1920, 0, 1920, 1080)
            << QPoint(2728, 100);
    }
    void toolWindowsOpenBeside() {
        QFETCH(QRect, main);
        QFETCH(QSize, tool);
        QFETCH(QRect, screen);
        QFETCH(QPoint, corner);
        const std::optional<QPoint> placed = BesideMainWindow(main, tool, screen);
        // An empty result becomes (-1, -1), the table's mark for no placement. A real placement at
        // that point would still fail the containment check below, as those rows' screens begin at
        // 0.
        QCOMPARE(placed.value_or(QPoint(-1, -1)), corner);
        if (placed) QVERIFY(screen.contains(QRect(*placed, tool)));
    }

    void closeButtonClosesWindow() {
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        // The form must still exist here: closing may hide it but not delete it, because the
        // unique_ptr owns it until cleanup.
        QVERIFY(!form->isVisible());
    }
};

// Supplies main with a QApplication and runs the private slots. The moc include after it is needed
// because a Q_OBJECT class is defined in this source file.
QTEST_MAIN(WindowLayout)
#include "window_layout.moc"
