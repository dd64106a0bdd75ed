// The quick tests written once for each vector width; the wider one is compiled for AVX and
// chosen only where the processor has it.
#include "engine/QuickTests.h"

#include <immintrin.h>

#include "engine/VerdictLimits.h"

namespace orbitscope {

namespace {

// The vector operations the tests need, on two doubles (SSE2, which every x86-64 has).
struct Narrow {
    using Vector = __m128d;
    // Must divide 8: the test body steps s by it over the eight slots, so each pass's mask fills
    // its own bits of the result and none twice.
    static constexpr unsigned kWidth = 2;
    // Unaligned on purpose: the body also loads from one and three doubles back, and those
    // addresses cannot be 16-byte aligned when `at` itself is.
    static Vector Load(const double* at) { return _mm_loadu_pd(at); }
    static Vector All(double value) { return _mm_set1_pd(value); }
    // -0.0 has only the sign bit set, so the and-not clears the sign of the difference and gives
    // |a - b|: 1.5 and 4 give -2.5, then 2.5.
    static Vector Gap(Vector a, Vector b) { return _mm_andnot_pd(All(-0.0), _mm_sub_pd(a, b)); }
    static Vector Min(Vector a, Vector b) { return _mm_min_pd(a, b); }
    static Vector Magnitude(Vector a) { return _mm_andnot_pd(All(-0.0), a); }
    // Bit i is set unless a[i] > b[i]: equal values set it, so a gap of 0 fails even against a
    // zeroFar of 0, and so does a NaN, which compares as not above.
    static unsigned NotAbove(Vector a, Vector b) {
        return static_cast<unsigned>(_mm_movemask_pd(_mm_cmpngt_pd(a, b)));
    }
    // False for a NaN; the body inverts this mask, so a NaN slot comes out as unbounded.
    static unsigned Below(Vector a, Vector b) {
        return static_cast<unsigned>(_mm_movemask_pd(_mm_cmplt_pd(a, b)));
    }
};

// Each wide operation carries the target itself, as the AVX intrinsics inline only into code
// compiled for it, while the rest of the file stays runnable without AVX.
#define ORBITSCOPE_AVX [[gnu::target("avx"), gnu::always_inline]] static

// The same on four doubles.
struct Wide {
    using Vector = __m256d;
    static constexpr unsigned kWidth = 4;
    ORBITSCOPE_AVX Vector Load(const double* at) { return _mm256_loadu_pd(at); }
    ORBITSCOPE_AVX Vector All(double value) { return _mm256_set1_pd(value); }
    ORBITSCOPE_AVX Vector Gap(Vector a, Vector b) {
        return _mm256_andnot_pd(All(-0.0), _mm256_sub_pd(a, b));
    }
    ORBITSCOPE_AVX Vector Min(Vector a, Vector b) { return _mm256_min_pd(a, b); }
    ORBITSCOPE_AVX Vector Magnitude(Vector a) { return _mm256_andnot_pd(All(-0.0), a); }
    ORBITSCOPE_AVX unsigned NotAbove(Vector a, Vector b) {
        // The unordered predicate is true for a NaN, as in the narrow test.
        return static_cast<unsigned>(_mm256_movemask_pd(_mm256_cmp_pd(a, b, _CMP_NGT_UQ)));
    }
    ORBITSCOPE_AVX unsigned Below(Vector a, Vector b) {
        // The ordered predicate is false for a NaN, which the body's inversion relies on.
        return static_cast<unsigned>(_mm256_movemask_pd(_mm256_cmp_pd(a, b, _CMP_LT_OQ)));
    }
};

#undef ORBITSCOPE_AVX

// One body for both widths: a template would not take the target of the function it is
// inlined in, and the wide operations inline only into a function compiled for AVX.
#define ORBITSCOPE_QUICK_TESTS(V)                                                                \
    {                                                                                            \
        const V::Vector zero = V::All(zeroFar), wider = V::All(widerFar),                        \
                        bound = V::All(double{kDivergenceBound});                                \
        for (unsigned k = 0; k < count; ++k) {                                                   \
            QuickFailures found{0, 0, 0};                                                        \
            for (unsigned s = 0; s < 8; s += V::kWidth) {                                        \
                const double* at = newest[k] + s;                                                \
                const V::Vector value = V::Load(at);                                             \
                const V::Vector nearest = V::Min(                                                \
                    V::Min(                                                                      \
                        V::Min(V::Gap(value, V::Load(at - 2)), V::Gap(value, V::Load(at - 3))),  \
                        V::Min(V::Gap(value, V::Load(at - 4)), V::Gap(value, V::Load(at - 6)))), \
                    V::Gap(value, V::Load(at - 8)));                                             \
                found.cycle |= V::NotAbove(nearest, zero) << s;                                  \
                found.settle |= V::NotAbove(V::Gap(value, V::Load(at - 1)), wider) << s;         \
                found.unbounded |=                                                               \
                    (V::Below(V::Magnitude(value), bound) ^ ((1u << V::kWidth) - 1)) << s;       \
            }                                                                                    \
            failures[k] = found;                                                                 \
        }                                                                                        \
    }

// Reads newest[k][-8] to newest[k][7], so eight slots must precede each window. The least of five
// gaps is compared once, since a slot is clear of a cycle only if all five exceed zeroFar. Masks
// shift to their slots: at s = 2, a Below mask of 0b10 inverts to 0b01 and sets bit 2 of
// `unbounded`, for slot 2.
void NarrowTests(const double* const* newest, unsigned count, double zeroFar, double widerFar,
                 QuickFailures* failures) ORBITSCOPE_QUICK_TESTS(Narrow)

    [[gnu::target("avx")]] void WideTests(const double* const* newest, unsigned count,
                                          double zeroFar, double widerFar, QuickFailures* failures)
        ORBITSCOPE_QUICK_TESTS(Wide)

#undef ORBITSCOPE_QUICK_TESTS

}  // namespace

QuickTests NarrowQuickTests() {
    return NarrowTests;
}

// Null without AVX, so a caller must check before calling through the result: running WideTests
// there would stop on an illegal instruction.
QuickTests WideQuickTests() {
    // Fills in what __builtin_cpu_supports reads, so that the answer also holds when asked from a
    // static initialiser, before the runtime has done so.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") ? WideTests : nullptr;
}

// Never null, unlike WideQuickTests, so the result can be called unchecked.
QuickTests ChooseQuickTests() {
    const QuickTests wide = WideQuickTests();
    return wide != nullptr ? wide : NarrowTests;
}

}  // namespace orbitscope
