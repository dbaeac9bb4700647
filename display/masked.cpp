// 32 bytes a step where the processor has AVX2, else 16 (SSE2, every x86-64),
// else one; the rows written back are a few hundred bytes, so each step
// matters.
#include "display/masked.h"
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

void tail(uint8_t* to, const uint8_t* value, const uint8_t* written, size_t i, size_t count) {
    // The OR needs no masking of value, because value is 0 wherever written is 0. With to 0x12,
    // value 0x34 and mask 0xFF the result is 0x34 | 0x00 = 0x34; with value 0 and mask 0x00 it is
    // 0 | 0x12, the old byte.
    for (; i < count; ++i) to[i] = static_cast<uint8_t>(value[i] | (to[i] & ~written[i]));
}

void masked_bytes(uint8_t* to, const uint8_t* value, const uint8_t* written, size_t count) {
    tail(to, value, written, 0, count);
}

#if defined(__x86_64__)
// Returns the first index not yet written, so that tail can go on from there: from i = 0 with
// count 40 it writes bytes 0 to 31 and returns 32.
size_t sixteens(uint8_t* to, const uint8_t* value, const uint8_t* written, size_t i, size_t count) {
    for (; i + 16 <= count; i += 16) {
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i));
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(value + i));
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(written + i));
        // andnot inverts its first operand, so w must come before t to keep the old bytes where
        // the mask is 0.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_or_si128(v, _mm_andnot_si128(w, t)));
    }
    return i;
}

void masked_sse2(uint8_t* to, const uint8_t* value, const uint8_t* written, size_t count) {
    tail(to, value, written, sixteens(to, value, written, 0, count), count);
}

// The target attribute permits AVX2 instructions here even in a baseline build, so this may run
// only after has_avx2 has returned true.
__attribute__((target("avx2"))) inline void masked_avx2(uint8_t* to, const uint8_t* value, const uint8_t* written,
                                                        size_t count) {
    size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(to + i));
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(value + i));
        const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(written + i));
        // blendv looks at the top bit of each mask byte: 0xFF takes v, 0x00 keeps t.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), _mm256_blendv_epi8(t, v, w));
    }
    // A count of 60 goes as one step of 32, one of 16 and 12 single bytes.
    tail(to, value, written, sixteens(to, value, written, i, count), count);
}

bool has_avx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
#endif

// Each kind of step over a block of rows, so that a block costs one call.
template <void row(uint8_t*, const uint8_t*, const uint8_t*, size_t)>
void rows_of(uint8_t* to, size_t page_stride, const uint8_t* value, const uint8_t* written, size_t kept_stride,
             size_t count, size_t rows) {
    for (size_t r = 0; r < rows; ++r)
        row(to + r * page_stride, value + r * kept_stride, written + r * kept_stride, count);
}
#if defined(__x86_64__)
// Not rows_of<masked_avx2>: the template lacks the AVX2 target, so the row step could not be
// inlined into its loop.
__attribute__((target("avx2"))) void rows_avx2(uint8_t* to, size_t page_stride, const uint8_t* value,
                                               const uint8_t* written, size_t kept_stride, size_t count, size_t rows) {
    for (size_t r = 0; r < rows; ++r)
        masked_avx2(to + r * page_stride, value + r * kept_stride, written + r * kept_stride, count);
}
#endif

struct Steps {
    void (*one)(uint8_t*, const uint8_t*, const uint8_t*, size_t);
    void (*rows)(uint8_t*, size_t, const uint8_t*, const uint8_t*, size_t, size_t, size_t);
};
const Steps bytes{masked_bytes, rows_of<masked_bytes>};
#if defined(__x86_64__)
const Steps sse2{masked_sse2, rows_of<masked_sse2>};
const Steps avx2{masked_avx2, rows_avx2};
// Set during static initialisation, then used by every write until set_masked_steps replaces it.
Steps chosen = has_avx2() ? avx2 : sse2;
#else
Steps chosen = bytes;
#endif

}  // namespace

void write_masked(uint8_t* __restrict to, const uint8_t* __restrict value, const uint8_t* __restrict written,
                  size_t count) {
    chosen.one(to, value, written, count);
}

void write_masked_rows(uint8_t* __restrict to, size_t page_stride, const uint8_t* __restrict value,
                       const uint8_t* __restrict written, size_t kept_stride, size_t count, size_t rows) {
    chosen.rows(to, page_stride, value, written, kept_stride, count, rows);
}

bool set_masked_steps(MaskedSteps steps) {
    switch (steps) {
        case MaskedSteps::bytes: chosen = bytes; return true;
#if defined(__x86_64__)
        case MaskedSteps::sse2: chosen = sse2; return true;
        case MaskedSteps::avx2:
            // A refusal leaves the current steps in place; AVX2 instructions would fault on a
            // processor without them.
            if (!has_avx2()) return false;
            chosen = avx2;
            return true;
#endif
        default: return false;
    }
}
