// What the window's views of λ1 share: the range their colours and axes span, how λ1 and
// a set of its values are written in the readout and on the status line, and that line.
#pragma once

#include <QLabel>
#include <QString>

#include <span>

#include "modes/LargestExponents.h"

namespace orbitscope {

// The finite values from the 1st to the 99th percentile, widened to hold 0: a few cells near a
// superstable orbit, with very negative λ1, would otherwise leave the rest a pale middle.
// [-1, 1] when no value is finite.
struct ExponentSpan {
    double low = -1;
    double high = 1;
};
ExponentSpan MiddleSpan(std::span<const LargestExponent> values);

// λ1 in Russian: "−∞", or the value to three decimals.
QString ExponentText(const Exponent& exponent);

// "λ1 … ; расходятся k из n": the whole range of the values and how many diverge.
QString ExponentsSummary(std::span<const LargestExponent> values);

// A view's line on the status line, which goes with the view: what the line said before
// comes back, unless something else has been written there since.
class ViewStatusLine {
  public:
    explicit ViewStatusLine(QLabel& status) : status_(status) {}
    // What the line says before the view's analysis starts, which clears it.
    void Remember() { before_ = status_.text(); }
    void Show(const QString& text) {
        text_ = text;
        status_.setText(text);
    }
    void TakeAway() {
        if (!text_.isEmpty() && status_.text() == text_) status_.setText(before_);
        text_.clear();
    }

  private:
    QLabel& status_;
    QString before_;
    QString text_;
};

}  // namespace orbitscope
