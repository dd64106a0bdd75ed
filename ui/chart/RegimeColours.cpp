/*
 * Turns regimes and rotation numbers into the chart's colours and words. Two gradients step
 * through the hues at one saturation and value: a closed wheel, which RotationColour and
 * RotationShades read over 0 to kMostRotation, and an open arc. RegimeColour takes the wheel for a
 * quasi-periodic orbit with a rotation, and the regime's entry otherwise.
 */
#include "ui/chart/RegimeColours.h"

#include <QLocale>

#include <algorithm>

#include "ui/chart/Colours.h"

namespace orbitscope {

namespace {

// Paler than the cycles' blue and the chaos's dark red, so that a shaded circle is not taken
// for either beside it.
constexpr float kSaturation = 0.55F;
constexpr float kValue = 1.0F;
constexpr int kHueStops = 12;

}  // namespace

QCPColorGradient RotationGradient() {
    QCPColorGradient wheel;
    wheel.clearColorStops();
    for (int i = 0; i <= kHueStops; ++i) {
        // The remainder brings the last stop, 12, back to hue 0, so the wheel's two ends meet
        // without a seam.
        const float hue = static_cast<float>(i % kHueStops) / kHueStops;
        wheel.setColorStopAt(static_cast<double>(i) / kHueStops,
                             QColor::fromHsvF(hue, kSaturation, kValue));
    }
    wheel.setColorInterpolation(QCPColorGradient::ciRGB);
    wheel.setPeriodic(true);
    return wheel;
}

QCPColorGradient FittedRotationGradient() {
    QCPColorGradient arc;
    arc.clearColorStops();
    // 12 - 12 / 6 = 10, so the hues run from 0 to 10/12 while the positions still fill 0 to 1.
    constexpr int kStops = kHueStops - kHueStops / 6;
    for (int i = 0; i <= kStops; ++i) {
        arc.setColorStopAt(
            static_cast<double>(i) / kStops,
            QColor::fromHsvF(static_cast<float>(i) / kHueStops, kSaturation, kValue));
    }
    arc.setColorInterpolation(QCPColorGradient::ciRGB);
    return arc;
}

QColor RotationColour(double rotation) {
    return QColor::fromRgb(RotationGradient().color(rotation, QCPRange(0, kMostRotation)));
}

std::vector<QColor> RotationShades(int count) {
    QCPColorGradient wheel = RotationGradient();
    std::vector<QColor> shades;
    for (int i = 0; i < count; ++i) {
        // Three shades lie at 0, 0.25 and 0.5; a count of 1 divides by 1, not 0, and gives
        // rotation 0.
        const double rotation = kMostRotation * i / std::max(1, count - 1);
        shades.push_back(QColor::fromRgb(wheel.color(rotation, QCPRange(0, kMostRotation))));
    }
    return shades;
}

QColor RegimeColour(Regime regime, std::optional<double> rotation) {
    if (regime == Regime::Quasiperiodic && rotation) return RotationColour(*rotation);
    return ToQColor(EntryOf(regime).colour);
}

QString RegimeName(Regime regime) {
    const std::string_view name = EntryOf(regime).name;
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

QString RotationNumber(double rotation, int decimals) {
    // The locale is fixed, so the decimal comma does not depend on the system's settings.
    return QLocale(QLocale::Russian, QLocale::Russia).toString(rotation, 'f', decimals);
}

QString RotationText(double rotation, int decimals) {
    return QStringLiteral("вращение ") + RotationNumber(rotation, decimals);
}

}  // namespace orbitscope
