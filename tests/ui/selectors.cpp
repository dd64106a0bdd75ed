// The selectors' reactions: a table of selection sequences, made with the mouse, and the state
// of the window afterwards; the listing switched on and off for Start; the boxes' texts kept.
#include <QLineEdit>
#include <QPlainTextEdit>

#include <memory>

#include "WindowTest.h"
#include "engine/Equations.h"
#include "engine/Verdict.h"

using namespace orbitscope;
using namespace orbitscope::test;

namespace {

// "E2" selects equation 2, "M1" work mode 1.
using Sequence = QStringList;

// What Compare checks once a sequence has ended. In the table's rows an enabled Edit4 goes with
// equation 2 and an enabled Edit6 with equation 3; memo, memoSilent and upperShown change
// together, with the work mode.
struct Expected {
    QString label4, label6;
    bool edit4, edit6, memo;
    // An int, so that Compare can cast the engine's byte and QCOMPARE gets the same type on both
    // sides.
    int memoSilent;
    // One flag for both Edit10 and Edit11: they are shown and hidden together.
    bool upperShown;
};

// The window as it opens, and also what selecting work mode 0 must bring back, whatever was
// selected before.
const Expected kInitial{"Пределы a1", "Пределы a2", false, false, false, 1, true};

}  // namespace

// Lets QTest carry Expected through its data table; the macro specializes a Qt template, so it has
// to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Expected)

class Selectors : public QObject {
    Q_OBJECT
    std::unique_ptr<TForm1> form;
    std::unique_ptr<CapturedErrors> errors;

    // The first letter picks the group and the rest is the item's index: "E2" selects item 2 of
    // Group1. A step must not be empty, and one without a number would select item 0, since toInt
    // gives 0 on failure.
    void Apply(const QString& step) {
        RadioGroup& group = step[0] == QLatin1Char('E') ? form->Group1() : form->Group2();
        Select(group, step.mid(1).toInt());
    }

    // A failed QCOMPARE returns from this helper only: the test is marked as failed, but its
    // caller goes on.
    void Compare(const Expected& e) {
        QCOMPARE(form->Label4->text(), e.label4);
        QCOMPARE(form->Label6->text(), e.label6);
        QCOMPARE(form->Edit4->isEnabled(), e.edit4);
        QCOMPARE(form->Edit6->isEnabled(), e.edit6);
        QCOMPARE(form->Memo1->isEnabled(), e.memo);
        QCOMPARE(static_cast<int>(form->Runs().State().engine.MemoSilent), e.memoSilent);
        // Visibility is asked relative to the form, so the answer depends on the box being hidden
        // and not on the window being on screen.
        QCOMPARE(form->Edit10->isVisibleTo(form.get()), e.upperShown);
        QCOMPARE(form->Edit11->isVisibleTo(form.get()), e.upperShown);
    }

    // In the order of their numbers, which pairs each box with the text at the same index in
    // sequences().
    QList<QLineEdit*> Boxes() const {
        return {form->Edit1, form->Edit2, form->Edit3, form->Edit4,  form->Edit5, form->Edit6,
                form->Edit7, form->Edit8, form->Edit9, form->Edit10, form->Edit11};
    }

  private slots:
    // Runs before each row of a data table too, so no sequence inherits the selections of the one
    // before.
    void init() { QVERIFY(OpenWindow(errors, form)); }
    void cleanup() {
        // The form goes first, while the object that captures its errors still exists; the
        // members' own destruction would take them the other way round.
        form.reset();
        errors.reset();
    }

    void sequences_data() {
        QTest::addColumn<Sequence>("steps");
        QTest::addColumn<Expected>("expected");
        const QString a1 = "Пределы a1", a2 = "Пределы a2", a11 = "Пределы a11";
        const QString set1 = "Задать a1", set2 = "Задать a2";
        const Expected particular{set1, set2, false, false, true, 0, false};
        QTest::newRow("nothing selected") << Sequence{} << kInitial;
        QTest::newRow("equation 1 relabels the a2 row, enables no box")
            << Sequence{"E1"} << Expected{a1, a11, false, false, false, 1, true};
        QTest::newRow("equation 2 enables a11")
            << Sequence{"E2"} << Expected{a1, a2, true, false, false, 1, true};
        QTest::newRow("equation 3 enables a22")
            << Sequence{"E3"} << Expected{a1, a2, false, true, false, 1, true};
        QTest::newRow("equation 2 then 0") << Sequence{"E2", "E0"} << kInitial;
        // Label6 returns from a11 to a2: the equation's handler sets the label for each equation,
        // not just for equation 1.
        QTest::newRow("equation 1 then 3")
            << Sequence{"E1", "E3"} << Expected{a1, a2, false, true, false, 1, true};
        QTest::newRow("particular solution") << Sequence{"M1"} << particular;
        // Each handler rewrites only its own part: M1 sets both labels, enables the memo and hides
        // the upper boxes; E2 then sets Label6 and enables Edit4, leaving the rest as M1 made it.
        QTest::newRow("particular, then equation 2")
            << Sequence{"M1", "E2"} << Expected{set1, a2, true, false, true, 0, false};
        // Label6 ends as a2 although equation 1 is still selected: the state follows the handler
        // that ran last, not the pair of selections.
        QTest::newRow("equation 1, particular, then solution region")
            << Sequence{"E1", "M1", "M0"} << kInitial;
        QTest::newRow("equation 1, bifurcation, then solution region")
            << Sequence{"E1", "M2", "M0"} << kInitial;
        QTest::newRow("equation 1, then particular") << Sequence{"E1", "M1"} << particular;
        // Modes 2 and 3 change nothing here, so the window keeps what the earlier steps left: the
        // particular state after M1, the initial one when they come first.
        QTest::newRow("particular, then bifurcation") << Sequence{"M1", "M2"} << particular;
        QTest::newRow("particular, then Poincare") << Sequence{"M1", "M3"} << particular;
        QTest::newRow("bifurcation first") << Sequence{"M2"} << kInitial;
        QTest::newRow("Poincare first") << Sequence{"M3"} << kInitial;
        QTest::newRow("particular, bifurcation, region") << Sequence{"M1", "M2", "M0"} << kInitial;
        QTest::newRow("equation 1, then Poincare keeps a11")
            << Sequence{"E1", "M3"} << Expected{a1, a11, false, false, false, 1, true};
        // M1 gives "Задать" labels and the memo, E3 sets Label6 to a2 and enables Edit6, M3 leaves
        // all that, and E0 disables Edit6 again.
        QTest::newRow("particular, equation 3, Poincare, equation 0")
            << Sequence{"M1", "E3", "M3", "E0"} << Expected{set1, a2, false, false, true, 0, false};
        // Clicking the item already selected selects it again: its handler runs once more.
        QTest::newRow("equation 1, particular, region, equation 1 again")
            << Sequence{"E1", "M1", "M0", "E1"} << Expected{a1, a11, false, false, false, 1, true};
        // E1 has put a11 into Label6, so only a second run of the mode's handler brings "Задать
        // a2" back.
        QTest::newRow("particular, equation 1, particular again")
            << Sequence{"M1", "E1", "M1"} << particular;
        QTest::newRow("equation 1, then the region already selected")
            << Sequence{"E1", "M0"} << kInitial;
    }
    void sequences() {
        QFETCH(Sequence, steps);
        QFETCH(Expected, expected);
        // Eleven different texts, many of them not numbers and one empty, so a handler that
        // parsed, cleared or swapped boxes would show.
        const QStringList texts{"λ0?", "1,5", "a1", "", "-7", "z", "eps", "0", "шаг", "x", "5,5"};
        const QList<QLineEdit*> boxes = Boxes();
        for (qsizetype i = 0; i < boxes.size(); ++i) boxes[i]->setText(texts[i]);
        // Attached before the first step, to count a run that any step might start.
        QSignalSpy runs(&form->Runs(), &RunCarrier::RunFinished);

        for (const QString& step : steps) {
            Apply(step);
            const bool equation = step[0] == QLatin1Char('E');
            QCOMPARE(equation ? form->Equation() : form->WorkMode(), step.mid(1).toInt());
        }
        Compare(expected);
        if (!steps.isEmpty()) {
            // The handler that ran last, once more: it sets again what it set.
            if (steps.back()[0] == QLatin1Char('E')) {
                form->RadioGroup1Click();
            } else {
                form->RadioGroup2Click();
            }
            Compare(expected);
        }
        // The handlers read no box, write none and start nothing.
        for (qsizetype i = 0; i < boxes.size(); ++i) QCOMPARE(boxes[i]->text(), texts[i]);
        // Delivers what is still queued, so that a late RunFinished is counted before the check.
        QCoreApplication::processEvents();
        QCOMPARE(runs.count(), 0);
        QVERIFY(!form->Runs().Running());
        QCOMPARE(form->Series1->Count(), std::size_t{0});
        QVERIFY(errors->messages.isEmpty());
    }

    // One item for each entry of the equation and work-mode tables.
    void itemsMatchTheTables() {
        QCOMPARE(form->Group1().Count(), kEquationCount);
        QCOMPARE(form->Group2().Count(), kWorkModeCount);
    }

    void keyboardSelectionRunsHandler() {
        form->Group2().Item(0)->setFocus();
        QTest::keyClick(form->Group2().Item(0), Qt::Key_Down);
        QCOMPARE(form->WorkMode(), 1);
        QCOMPARE(form->Label4->text(), QStringLiteral("Задать a1"));
        QCOMPARE(form->Runs().State().engine.MemoSilent, std::uint8_t{0});
        QTest::keyClick(form->Group2().Item(1), Qt::Key_Up);
        QCOMPARE(form->WorkMode(), 0);
        Compare(kInitial);
    }

    // setChecked moves the selection but not the labels: Label6 stays at a2, where a click on
    // equation 1 would make it a11.
    void checkingFromCodeRunsNoHandler() {
        form->Group1().Item(1)->setChecked(true);
        QCOMPARE(form->Equation(), 1);
        QCOMPARE(form->Label6->text(), QStringLiteral("Пределы a2"));
    }

    void listingFollowsWorkMode() {
        Select(form->Group2(), 1);
        QVERIFY(StartAndWait(*form));
        const QStringList verbose = LinesOf(*form);
        QVERIFY(verbose.size() > 1);
        QCOMPARE(form->Series1->Count(), std::size_t{1});
        // The verdict's text closes the listing of the iterates.
        const PlotPoint point = form->Series1->Point(0);
        // Only the first three characters are compared, so the closing line may go on differently
        // from the verdict's text.
        QVERIFY(verbose.back().startsWith(
            QString::fromUtf8(InfoOf(static_cast<Verdict>(point.verdict)).text.data()).left(3)));

        Select(form->Group2(), 0);
        QVERIFY(StartAndWait(*form));
        QVERIFY(LinesOf(*form).size() <= 1);
        QCOMPARE(form->Series1->Count(), std::size_t{1600});
    }

    void hiddenAndDisabledBoxesKeepTexts() {
        form->Edit10->setText(QStringLiteral("не число"));
        Select(form->Group2(), 1);
        QVERIFY(!form->Edit10->isVisibleTo(form.get()));
        QCOMPARE(form->Edit10->text(), QStringLiteral("не число"));
        QCOMPARE(form->Edit4->text(), QStringLiteral("1"));
        // Start still reads the hidden box, and stops at it.
        QVERIFY(StartAndWait(*form));
        // One message, quoting the refused text, and neither a point nor a line of listing.
        QCOMPARE(errors->messages.size(), 1);
        QVERIFY(errors->messages[0].contains(QStringLiteral("не число")));
        QCOMPARE(form->Series1->Count(), std::size_t{0});
        QVERIFY(LinesOf(*form).isEmpty());
        Select(form->Group2(), 0);
        QVERIFY(form->Edit10->isVisibleTo(form.get()));
        QCOMPARE(form->Edit10->text(), QStringLiteral("не число"));
    }
};

QTEST_MAIN(Selectors)
#include "selectors.moc"
