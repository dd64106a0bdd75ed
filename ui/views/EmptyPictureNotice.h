// A picture without a single point because the limits give none: the status line says which
// limit, instead of leaving a blank chart unexplained. For the region scan (no cell) and the
// bifurcation diagram (no value of a2), after a run that ended whole and on a picture brought
// back from the history.
#pragma once

#include <QObject>
#include <QString>

#include <cstddef>

#include "modes/ComputationState.h"
#include "platform/Form.h"
#include "ui/runs/ViewHost.h"

namespace orbitscope {

// What the status line says of a picture of `points` points made with `inputs` over `sweep`:
// empty unless there are none and a lower limit is not below its upper one.
QString EmptyPictureStatus(const FormInputs& inputs, const SweepValues& sweep, std::size_t points);

class EmptyPictureNotice : public QObject {
    Q_OBJECT
  public:
    explicit EmptyPictureNotice(const ViewHost& host);

  private:
    void Check();

    ViewHost host_;
};

}  // namespace orbitscope
