// The regimes on the chart and in the tool windows: each regime's colour from its entry, a
// quasi-periodic orbit's instead by its rotation number on a cyclic scale, so that the tongues
// between invariant circles show, and the words that name a regime and a rotation.
#pragma once

#include <QColor>
#include <QString>

#include <qcustomplot.h>

#include <optional>
#include <vector>

#include "engine/Regime.h"

namespace orbitscope {

// The cyclic scale over the folded rotation number: once round the hue circle over [0; 0,5],
// lighter and paler than the regimes' own colours.
inline constexpr double kMostRotation = 0.5;
QCPColorGradient RotationGradient();
// The scale fitted to the rotations shown: the hue circle but its last sixth, not cyclic, so
// that the lowest and the highest rotation differ.
QCPColorGradient FittedRotationGradient();
QColor RotationColour(double rotation);
// The scale at `count` rotations evenly spread from 0 to kMostRotation.
std::vector<QColor> RotationShades(int count);

// An orbit's colour: its regime's, a quasi-periodic orbit's by its rotation.
QColor RegimeColour(Regime regime, std::optional<double> rotation);

QString RegimeName(Regime regime);
// "0,1150267" (to `decimals`), and "вращение 0,1150267".
QString RotationNumber(double rotation, int decimals = 7);
QString RotationText(double rotation, int decimals = 7);

}  // namespace orbitscope
