// The platform's colours in Qt's terms.
#pragma once

#include <QColor>

#include "platform/Colour.h"

namespace orbitscope {

inline QRgb ToRgb(TColor c) {
    return qRgb(RedOf(c), GreenOf(c), BlueOf(c));
}

inline QColor ToQColor(TColor c) {
    return QColor(ToRgb(c));
}

}  // namespace orbitscope
