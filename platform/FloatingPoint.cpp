// The numeric environment: x87 control word and the messages of the trapped faults.
#include "platform/FloatingPoint.h"

#include <cstdint>

namespace orbitscope {

namespace {
// Bits 0-5 mask all faults, bits 8-9 = 11 select the 64-bit mantissa, bits 10-11 = 00 round to
// nearest even.
constexpr std::uint16_t kExtendedNearestMasked = 0x037F;
}  // namespace

void SetNumericEnvironment() {
    std::uint16_t word = kExtendedNearestMasked;
    asm volatile("fclex\n\tfldcw %0" : : "m"(word));
}

void ThrowOverflow() {
    throw FloatingPointError("Переполнение при вычислениях: число вышло за допустимый диапазон");
}

void ThrowInvalidOperation() {
    throw FloatingPointError("Недопустимая операция с плавающей точкой");
}

}  // namespace orbitscope
