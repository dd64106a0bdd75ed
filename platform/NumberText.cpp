// Number texts: a strict grammar checked by hand, the digits rounded by the C library.
#include "platform/NumberText.h"

#include <locale.h>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/Errors.h"
#include "platform/MessageText.h"

namespace orbitscope {

namespace {

// The process locale may write or read a comma; conversions always use the C one.
locale_t CLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    return locale;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsSpace(char c) {
    return c == ' ' || c == '\t';
}

[[noreturn]] void Reject(std::string_view text, const char* why) {
    throw ConvertError(Quoted(text) + " — " + why);
}

// Returns the text without its spaces, the separator turned into a point, or "" if the
// text does not follow the grammar.
std::string Normalised(std::string_view text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && IsSpace(text[begin])) ++begin;
    while (end > begin && IsSpace(text[end - 1])) --end;
    const std::string_view body = text.substr(begin, end - begin);

    std::string out;
    std::size_t i = 0;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) out += body[i++];
    std::size_t digits = 0;
    while (i < body.size() && IsDigit(body[i])) out += body[i++], ++digits;
    if (i < body.size() && (body[i] == ',' || body[i] == '.')) {
        out += '.';
        ++i;
        while (i < body.size() && IsDigit(body[i])) out += body[i++], ++digits;
    }
    if (digits == 0) return {};
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        out += 'e';
        ++i;
        if (i < body.size() && (body[i] == '+' || body[i] == '-')) out += body[i++];
        std::size_t exponentDigits = 0;
        while (i < body.size() && IsDigit(body[i])) out += body[i++], ++exponentDigits;
        if (exponentDigits == 0) return {};
    }
    return i == body.size() ? out : std::string{};
}

}  // namespace

Extended StrToFloat(std::string_view text) {
    const std::string normalised = Normalised(text);
    if (normalised.empty()) Reject(text, "не число");
    const Extended value = strtold_l(normalised.c_str(), nullptr, CLocale());
    // Underflow rounds silently to a denormal or zero; only overflow is refused.
    if (!std::isfinite(value)) Reject(text, "число вне допустимого диапазона");
    return value;
}

std::string FloatToStr(Extended value) {
    char buffer[64];
    const locale_t previous = uselocale(CLocale());
    std::snprintf(buffer, sizeof buffer, "%.15Lg", value);
    uselocale(previous);

    std::string out;
    for (const char* p = buffer; *p != '\0'; ++p) {
        if (*p == '.') {
            out += ',';
        } else if (*p == 'e') {
            // "1.5e-07" becomes "1,5E-7", "2e+20" becomes "2E20".
            out += 'E';
            ++p;
            if (*p == '-') out += '-';
            ++p;
            while (*p == '0' && p[1] != '\0') ++p;
            out += p;
            break;
        } else {
            out += *p;
        }
    }
    return out;
}

}  // namespace orbitscope
