// Number texts: any bytes either read as a finite Extended or raise ConvertError; a point
// reads as the comma does; a value read is written as a text that reads back to a value
// written as the same text.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzTarget.h"
#include "platform/Errors.h"
#include "platform/FloatingPoint.h"
#include "platform/NumberText.h"

namespace {

using orbitscope::Extended;

std::optional<Extended> Read(std::string_view text) {
    try {
        const Extended value = orbitscope::StrToFloat(text);
        if (!std::isfinite(value)) std::abort();
        return value;
    } catch (const orbitscope::ConvertError&) {
        return std::nullopt;
    }
}

[[noreturn]] void Fail(const char* what, std::string_view text) {
    std::fprintf(stderr, "%s: \"%.*s\"\n", what, static_cast<int>(text.size()), text.data());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    orbitscope::SetNumericEnvironment();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<Extended> value = Read(text);

    std::string pointed(text);
    for (char& c : pointed) c = c == ',' ? '.' : c;
    if (Read(pointed) != value) Fail("a point reads otherwise than a comma", text);

    if (value) {
        const std::string written = orbitscope::FloatToStr(*value);
        const std::optional<Extended> back = Read(written);
        if (!back) Fail("the value written does not read back", written);
        if (orbitscope::FloatToStr(*back) != written) Fail("the text written changes", written);
    }
    return 0;
}
