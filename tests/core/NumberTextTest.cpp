// Number texts: what is accepted and its exact value, what is refused, and the output form.
#include <gtest/gtest.h>

#include <cmath>

#include "ThrowsWith.h"
#include "platform/Errors.h"
#include "platform/MessageText.h"
#include "platform/NumberText.h"

namespace orbitscope {
namespace {

// Pins down the conversions between numbers and text. StrToFloat is given texts it must accept,
// with the exact Extended expected, and texts it must refuse with a ConvertError that quotes them.
// Quoted, which yields the form such messages show, is tested alone and then through StrToFloat.
// FloatToStr is compared with fixed texts and finally read back through StrToFloat, which ties the
// two directions together.
struct Accepted {
    const char* text;
    Extended value;
};

void PrintTo(const Accepted& row, std::ostream* out) {
    *out << "'" << row.text << "'";
}

class StrToFloatAccepts : public ::testing::TestWithParam<Accepted> {};

TEST_P(StrToFloatAccepts, GivesTheCorrectlyRoundedExtended) {
    // Compared for equality, not closeness: a result one bit away from the nearest Extended fails.
    EXPECT_EQ(StrToFloat(GetParam().text), GetParam().value) << GetParam().text;
}

// Comma and point both work as the decimal mark, outer spaces are ignored, and digits may be
// missing on one side of the mark. 1e4000 lies far beyond the double range, so a conversion that
// passed through double would fail.
INSTANTIATE_TEST_SUITE_P(Texts, StrToFloatAccepts,
                         ::testing::Values(Accepted{"0,5", 0.5L}, Accepted{"0.5", 0.5L},
                                           Accepted{"-5", -5.0L}, Accepted{"+5", 5.0L},
                                           Accepted{"  0,25  ", 0.25L}, Accepted{"5,", 5.0L},
                                           Accepted{",5", 0.5L}, Accepted{"1e3", 1000.0L},
                                           Accepted{"1,5E-2", 0.015L}, Accepted{"2e+2", 200.0L},
                                           // The Extended nearest 0.1, not the double nearest it.
                                           Accepted{"0,1", 0.1L},
                                           Accepted{"0,0000000000001", 1e-13L},
                                           Accepted{"1e4000", 1e4000L},
                                           // Underflow rounds silently.
                                           Accepted{"1e-5000", 0.0L}));

class StrToFloatRefuses : public ::testing::TestWithParam<const char*> {};

TEST_P(StrToFloatRefuses, RaisesConvertErrorQuotingTheText) {
    const std::string text = GetParam();
    // The texts below are short and printable, so quoting adds the quotation marks and changes
    // nothing else.
    EXPECT_THROW_MSG(StrToFloat(text), ConvertError, "\"" + text + "\"");
}

// The C library's strtold would take "inf", "nan" and "0x10", but they are refused here. Overflow
// is refused as well ("1e5000"), unlike underflow, which gives 0.
INSTANTIATE_TEST_SUITE_P(Texts, StrToFloatRefuses,
                         ::testing::Values("", "   ", "abc", "-", ",", "1,2,3", "1.2,3", "1e",
                                           "1e+", "inf", "nan", "-inf", "0x10", "1 2", "5a", "e5",
                                           "1e5000", "--1"));

struct QuotedCase {
    std::string text;
    std::string shown;
};

// Prints the shown form because text may hold bytes that are not valid UTF-8.
void PrintTo(const QuotedCase& row, std::ostream* out) {
    *out << row.shown;
}

class QuotedText : public ::testing::TestWithParam<QuotedCase> {};

TEST_P(QuotedText, IsShortAndValidUtf8) {
    EXPECT_EQ(Quoted(GetParam().text), GetParam().shown);
}

// A byte that is not part of valid UTF-8 is written as \x and two hex digits, one escape per byte,
// so the three bytes of the surrogate give three escapes.
INSTANTIATE_TEST_SUITE_P(
    Texts, QuotedText,
    ::testing::Values(QuotedCase{"", "\"\""}, QuotedCase{" ", "\" \""},
                      QuotedCase{"пять", "\"пять\""},
                      // Forty characters pass whole; the forty-first is cut with the rest.
                      QuotedCase{std::string(40, '7'), "\"" + std::string(40, '7') + "\""},
                      QuotedCase{std::string(41, '7'), "\"" + std::string(40, '7') + "…\""},
                      QuotedCase{[] {
                                     // Fifty letters of two bytes each. The limit counts
                                     // characters, so forty letters, or 80 bytes, remain; a limit
                                     // in bytes would stop after twenty.
                                     std::string text;
                                     for (int i = 0; i < 50; ++i) text += "ж";
                                     return text;
                                 }(),
                                 [] {
                                     std::string text = "\"";
                                     for (int i = 0; i < 40; ++i) text += "ж";
                                     return text + "…\"";
                                 }()},
                      // A stray continuation byte, a cut-off character, an overlong form,
                      // a surrogate and a control character.
                      QuotedCase{"a\x80"
                                 "b",
                                 "\"a\\x80b\""},
                      QuotedCase{"\xD0", "\"\\xD0\""}, QuotedCase{"\xC0\xAF", "\"\\xC0\\xAF\""},
                      QuotedCase{"\xED\xA0\x80", "\"\\xED\\xA0\\x80\""},
                      QuotedCase{"1\n2", "\"1\\x0A2\""}));

TEST(StrToFloat, QuotesTheTextShortAndEscaped) {
    // The bad byte is character 101, beyond the cut at forty, so it leaves no trace in the
    // message. The second text is short enough to show its escape.
    EXPECT_THROW_MSG(StrToFloat(std::string(100, 'x') + "\xFF"), ConvertError,
                     "\"" + std::string(40, 'x') + "…\" — не число");
    EXPECT_THROW_MSG(StrToFloat("\xFF"), ConvertError, "\"\\xFF\" — не число");
}

TEST(FloatToStr, WritesACommaAndAShortExponent) {
    EXPECT_EQ(FloatToStr(0), "0");
    EXPECT_EQ(FloatToStr(-5.5L), "-5,5");
    EXPECT_EQ(FloatToStr(24.5L), "24,5");
    EXPECT_EQ(FloatToStr(65536), "65536");
    // Fifteen significant digits are written, trailing zeros are dropped, and an exponent carries
    // neither a plus sign nor leading zeros.
    EXPECT_EQ(FloatToStr(1.0L / 3), "0,333333333333333");
    EXPECT_EQ(FloatToStr(1.5e-7L), "1,5E-7");
    EXPECT_EQ(FloatToStr(2e20L), "2E20");
    EXPECT_EQ(FloatToStr(-1e-300L), "-1E-300");
    EXPECT_EQ(FloatToStr(1e4000L), "1E4000");
}

TEST(FloatToStr, ReadsBackThroughStrToFloatToFifteenDigits) {
    // The values include one below the smallest normal double, one near the top of the Extended
    // range and an integer that uses exactly fifteen digits.
    for (const Extended value : {1.0L / 3, -2.0L / 7, 6.02214076e23L, 1e-310L, 0.6L * 0x1p-31L,
                                 123456789012345.0L, 1e4931L}) {
        const Extended back = StrToFloat(FloatToStr(value));
        // Cutting to fifteen digits shifts a value by at most half a unit in the last one, a
        // relative 5e-15 at worst, so 1e-14 leaves room. The bound scales with the value because
        // the exponents differ so widely.
        EXPECT_LE(std::fabs(back - value), std::fabs(value) * 1e-14L) << FloatToStr(value);
    }
}

}  // namespace
}  // namespace orbitscope
