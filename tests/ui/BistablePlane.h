// The window tests' bistable case: control equation 2 with a11 = 1 from the start values
// (−3; −3), where a stable fixed point and a stable 3-cycle coexist about (−0,9; 4,694638).
#pragma once

#include "WindowTest.h"

namespace orbitscope::test {

// Types a scan of a1 from `a1From` to `a1To` and a2 from `a2From` to `a2To` by `step`.
inline void TypeBistablePlane(TForm1& form, const char* a1From, const char* a1To,
                              const char* a2From, const char* a2To, const char* step) {
    Select(form.Group1(), 2);
    form.Edit1->setText(QStringLiteral("-3"));
    form.Edit2->setText(QStringLiteral("-3"));
    form.Edit4->setText(QStringLiteral("1"));
    form.Edit3->setText(QString::fromUtf8(a1From));
    form.Edit10->setText(QString::fromUtf8(a1To));
    form.Edit5->setText(QString::fromUtf8(a2From));
    form.Edit11->setText(QString::fromUtf8(a2To));
    form.Edit9->setText(QString::fromUtf8(step));
}

// The same scan, started and waited for.
inline bool ScanBistablePlane(TForm1& form, const char* a1From, const char* a1To,
                              const char* a2From, const char* a2To, const char* step) {
    TypeBistablePlane(form, a1From, a1To, a2From, a2To, step);
    return StartAndWait(form);
}

}  // namespace orbitscope::test
