// The main window Form1: its controls come from Unit1.ui; the three handlers adapt the window
// to the selectors and start a run, which the carrier of the runs takes on a thread of its own
// while the window stays alive, shows progress and can be stopped.
#pragma once

#include <QWidget>

#include "platform/Form.h"
#include "ui_Unit1.h"

class QShortcut;

namespace orbitscope {
class ChartController;
class ExploreActions;
class RadioGroup;
class RunCarrier;
class TPointSeries;
}  // namespace orbitscope

class TForm1 : public QWidget, public Ui::TForm1 {
    Q_OBJECT
  public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The plot's one series, inside Chart1.
    orbitscope::TPointSeries* Series1 = nullptr;

    int Equation() const;  // RadioGroup1's item index
    int WorkMode() const;  // RadioGroup2's item index
    orbitscope::RadioGroup& Group1() const { return *group1_; }
    orbitscope::RadioGroup& Group2() const { return *group2_; }
    orbitscope::ChartController& Chart() const { return *chart_; }
    // The runs, the picture they left on the chart and the history of pictures.
    orbitscope::RunCarrier& Runs() const { return *runs_; }
    orbitscope::ExploreActions& Explore() const { return *explore_; }

    // The texts of the boxes and the selectors' indices, as a run reads them.
    orbitscope::FormInputs Inputs() const;

  public slots:
    void Button1Click();
    void RadioGroup1Click();
    void RadioGroup2Click();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void FitFrame(int triesLeft);
    void LockInputs(bool locked);
    // The name a message gives `box`: the label beside it, the lower or upper limit of a pair
    // told apart. The box gets the focus, to be put right.
    QString PointAtBox(orbitscope::Box box);

    orbitscope::RadioGroup* group1_ = nullptr;
    orbitscope::RadioGroup* group2_ = nullptr;
    orbitscope::ChartController* chart_ = nullptr;
    orbitscope::RunCarrier* runs_ = nullptr;
    orbitscope::ExploreActions* explore_ = nullptr;
    QShortcut* escape_ = nullptr;
    bool fitted_ = false;
};

// The one window, from its creation to the end of the program.
extern TForm1* Form1;
