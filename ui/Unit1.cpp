// Form1's construction from Unit1.ui, its three handlers and the wiring of its parts.
#include "ui/Unit1.h"

#include <QCloseEvent>
#include <QShortcut>
#include <QWindow>

#include <algorithm>
#include <array>

#include "engine/Equations.h"
#include "modes/WorkModes.h"
#include "ui/ExploreActions.h"
#include "ui/RadioGroup.h"
#include "ui/chart/Chart.h"
#include "ui/chart/PointSeries.h"
#include "ui/runs/ErrorReport.h"
#include "ui/runs/RunCarrier.h"

TForm1* Form1 = nullptr;

using namespace orbitscope;

namespace {

// The window's outer size; the client area is what the frame leaves of it.
constexpr QSize kOuterSize(808, 580);
constexpr QPoint kOuterPosition(-4, -4);
constexpr int kFitTries = 20;
constexpr int kFitRetryMilliseconds = 10;

// A box and how a message names it: by the label beside it, the lower or upper limit of a pair
// told apart.
struct NamedBox {
    QLineEdit* edit;
    QString name;
};

NamedBox NameOf(const Ui::TForm1& form, Box box) {
    const auto named = [](QLineEdit* edit, const QLabel* label, const char* which = nullptr) {
        QString name = label->text();
        if (which != nullptr) name += QString::fromUtf8(which);
        return NamedBox{edit, name};
    };
    switch (box) {
        case Box::Edit1:
            return named(form.Edit1, form.Label1);
        case Box::Edit2:
            return named(form.Edit2, form.Label3);
        case Box::Edit3:
            return named(form.Edit3, form.Label4, " (нижний)");
        case Box::Edit4:
            return named(form.Edit4, form.Label5);
        case Box::Edit5:
            return named(form.Edit5, form.Label6, " (нижний)");
        case Box::Edit6:
            return named(form.Edit6, form.Label7);
        case Box::Edit7:
            return named(form.Edit7, form.Label8);
        case Box::Edit8:
            return named(form.Edit8, form.Label9);
        case Box::Edit9:
            return named(form.Edit9, form.Label10);
        case Box::Edit10:
            return named(form.Edit10, form.Label4, " (верхний)");
        case Box::Edit11:
            return named(form.Edit11, form.Label6, " (верхний)");
    }
    return {};
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    Q_INIT_RESOURCE(orbitscope);
    setupUi(this);
    // The layout's widths were drawn for a narrower face than DejaVu Sans: set it a little
    // condensed so that the longest items fit their groups.
    QFont narrower = font();
    narrower.setStretch(QFont::SemiCondensed);
    setFont(narrower);
    move(kOuterPosition);
    group1_ = new RadioGroup(RadioGroup1);
    group2_ = new RadioGroup(RadioGroup2);
    Chart1->setViewport(QRect(QPoint(0, 0), Chart1->size()));
    chart_ = new ChartController(Chart1);
    Series1 = chart_->Series();
    runs_ = new RunCarrier(*chart_,
                           {RunStatus, Memo1, [this](bool locked) { LockInputs(locked); },
                            [this](Box box) { return PointAtBox(box); }},
                           this);

    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(group1_, &RadioGroup::Click, this, &TForm1::RadioGroup1Click);
    connect(group2_, &RadioGroup::Click, this, &TForm1::RadioGroup2Click);

    connect(StopButton, &QPushButton::clicked, runs_, &RunCarrier::StopRun);
    escape_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape_, &QShortcut::activated, runs_, &RunCarrier::StopRun);
    connect(chart_, &ChartController::ReadoutChanged, PointerReadout, &QLabel::setText);
    explore_ = new ExploreActions(ViewHost{*chart_, *runs_, *RunStatus, *this});
    Button1->setFocus();  // first in the tab order
    Form1 = this;
}

TForm1::~TForm1() {
    runs_->StopAndWait();
    if (Form1 == this) Form1 = nullptr;
}

int TForm1::Equation() const {
    return group1_->ItemIndex();
}
int TForm1::WorkMode() const {
    return group2_->ItemIndex();
}

FormInputs TForm1::Inputs() const {
    const std::array<const QLineEdit*, 11> boxes{Edit1, Edit2, Edit3, Edit4,  Edit5, Edit6,
                                                 Edit7, Edit8, Edit9, Edit10, Edit11};
    FormInputs inputs;
    for (std::size_t i = 0; i < boxes.size(); ++i) inputs.texts[i] = boxes[i]->text().toStdString();
    inputs.equation = Equation();
    inputs.workMode = WorkMode();
    return inputs;
}

void TForm1::Button1Click() {
    Guarded([this] { runs_->Start(Inputs()); });
}

void TForm1::RadioGroup1Click() {
    Guarded([this] {
        const int index = Equation();
        if (!IsEquation(index)) return;
        const orbitscope::Equation& equation = kEquations[static_cast<std::size_t>(index)];
        Label6->setText(QString::fromUtf8(equation.a2Caption.data(),
                                          static_cast<qsizetype>(equation.a2Caption.size())));
        Edit4->setEnabled(equation.coefficientBox == kA11Box);
        Edit6->setEnabled(equation.coefficientBox == kA22Box);
    });
}

void TForm1::RadioGroup2Click() {
    struct Row {
        orbitscope::WorkMode mode;
        const char16_t* label4;
        const char16_t* label6;
        bool memoEnabled;
        bool upperLimitsShown;
    };
    // Only the solution region and the particular solution change the window.
    static constexpr std::array<Row, 2> kRows{{
        {kSolutionRegion, u"Пределы a1", u"Пределы a2", false, true},
        {kParticularSolution, u"Задать a1", u"Задать a2", true, false},
    }};
    Guarded([this] {
        const int mode = WorkMode();
        EngineState& engine = runs_->State().engine;
        engine.MemoSilent = MemoSilentAfter(mode, engine.MemoSilent);
        const auto row = std::find_if(kRows.begin(), kRows.end(),
                                      [mode](const Row& r) { return r.mode == mode; });
        if (row == kRows.end()) return;
        Label4->setText(QString::fromUtf16(row->label4));
        Label6->setText(QString::fromUtf16(row->label6));
        Memo1->setEnabled(row->memoEnabled);
        Edit10->setVisible(row->upperLimitsShown);
        Edit11->setVisible(row->upperLimitsShown);
    });
}

void TForm1::LockInputs(bool locked) {
    // Read-only rather than disabled, so the enabled states the selectors set stay as they are.
    for (QLineEdit* box :
         {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10, Edit11}) {
        box->setReadOnly(locked);
    }
    RadioGroup1->setEnabled(!locked);
    RadioGroup2->setEnabled(!locked);
    const bool stopHadFocus = StopButton->hasFocus();
    Button1->setEnabled(!locked);
    StopButton->setEnabled(locked);
    // Focus goes to the button that can be pressed now, not to the first box.
    if (locked) StopButton->setFocus();
    if (!locked && stopHadFocus) Button1->setFocus();
}

QString TForm1::PointAtBox(Box box) {
    const NamedBox named = NameOf(*this, box);
    named.edit->setFocus();
    return named.name;
}

void TForm1::closeEvent(QCloseEvent* event) {
    // Closing is never refused: a run under way is stopped first.
    runs_->StopAndWait();
    event->accept();
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (fitted_) return;
    fitted_ = true;
    FitFrame(kFitTries);
}

void TForm1::FitFrame(int triesLeft) {
    // The frame's size is known only once the platform has framed the window, and it may place
    // the window again afterwards; so check until the frame stands where it should.
    if (QWindow* window = windowHandle()) {
        const QMargins m = window->frameMargins();
        const QSize client = kOuterSize - QSize(m.left() + m.right(), m.top() + m.bottom());
        if (size() != client) resize(client);
        if (window->framePosition() != kOuterPosition) window->setFramePosition(kOuterPosition);
    }
    if (triesLeft > 0) {
        QTimer::singleShot(kFitRetryMilliseconds, this, [this, triesLeft] {
            if (frameGeometry() != QRect(kOuterPosition, kOuterSize)) FitFrame(triesLeft - 1);
        });
    }
}
