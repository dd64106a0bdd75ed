// The percentiles of the finite values, and the Russian texts of an exponent.
#include "ui/views/ExponentValues.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/FloatingPoint.h"

namespace orbitscope {

namespace {
constexpr double kLowShare = 0.01, kHighShare = 0.99;

// The finite values, −∞ left out.
std::vector<double> FiniteOf(std::span<const OrbitExponent> values) {
    std::vector<double> finite;
    for (const OrbitExponent& value : values) {
        if (value && !value->minusInfinity) finite.push_back(NarrowToDouble(value->value));
    }
    return finite;
}

// The value at the nearest rank: with two values, the 99th percentile is the upper one.
double Quantile(std::vector<double>& values, double share) {
    // Ranks run from 0 to size − 1: of 200 values, 0.01 gives lround(1.99) = 2 and 0.99 gives
    // lround(197.01) = 197. An empty vector would wrap size() − 1 around, so the caller rules it
    // out first.
    const auto at = std::lround(share * static_cast<double>(values.size() - 1));
    // Puts only this rank in its place and reorders the rest of the caller's vector; a later call
    // for another share still works, as the values stay the same.
    std::nth_element(values.begin(), values.begin() + at, values.end());
    return values[static_cast<std::size_t>(at)];
}
}  // namespace

ExponentSpan MiddleSpan(std::span<const OrbitExponent> values) {
    std::vector<double> finite = FiniteOf(values);
    if (finite.empty()) return {};
    // Taking 0 in keeps low <= 0 <= high: percentiles −3 and −1 give [−3, 0].
    return {std::min(Quantile(finite, kLowShare), 0.0),
            std::max(Quantile(finite, kHighShare), 0.0)};
}

QString ExponentText(const Exponent& exponent) {
    if (exponent.minusInfinity) return QStringLiteral("−∞");
    QLocale russian(QLocale::Russian, QLocale::Russia);
    russian.setNumberOptions(QLocale::OmitGroupSeparator);
    return russian.toString(NarrowToDouble(exponent.value), 'f', 3);
}

QString ExponentsSummary(std::span<const OrbitExponent> values, const ExponentChoice& which) {
    const OrbitExponent* lowest = nullptr;
    const OrbitExponent* highest = nullptr;
    std::size_t diverging = 0;
    // Strict order with −∞ below each finite value and not below itself; the value is compared
    // only when both are finite.
    const auto below = [](const Exponent& a, const Exponent& b) {
        return a.minusInfinity ? !b.minusInfinity : !b.minusInfinity && a.value < b.value;
    };
    for (const OrbitExponent& value : values) {
        if (!value) {
            ++diverging;
            continue;
        }
        if (lowest == nullptr || below(*value, **lowest)) lowest = &value;
        if (highest == nullptr || below(**highest, *value)) highest = &value;
    }
    QString text;
    // The first value that does not diverge sets both pointers, so one test covers both; with
    // none, the text is the count alone.
    if (lowest != nullptr) {
        text = QStringLiteral("%1 %2 … %3; ")
                   .arg(QString::fromUtf8(which.name), ExponentText(**lowest),
                        ExponentText(**highest));
    }
    return text + QStringLiteral("расходятся %1 из %2").arg(diverging).arg(values.size());
}

}  // namespace orbitscope
