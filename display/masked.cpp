// 32 bytes a step where the processor has AVX2, else 16 (SSE2, every x86-64),
// else one; the rows written back are a few hundred bytes, so each step
// matters.
#include "display/masked.h"
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

void tail(uint8_t* to, const uint8_t* value, const uint8_t* written, size_t i, size_t count) {
    for (; i < count; ++i) to[i] = static_cast<uint8_t>(value[i] | (to[i] & ~written[i]));
}

#if defined(__x86_64__)
size_t sixteens(uint8_t* to, const uint8_t* value, const uint8_t* written, size_t i, size_t count) {
    for (; i + 16 <= count; i += 16) {
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i));
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(value + i));
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(written + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_or_si128(v, _mm_andnot_si128(w, t)));
    }
    return i;
}

void masked_sse2(uint8_t* to, const uint8_t* value, const uint8_t* written, size_t count) {
    tail(to, value, written, sixteens(to, value, written, 0, count), count);
}

__attribute__((target("avx2"))) void masked_avx2(uint8_t* to, const uint8_t* value, const uint8_t* written,
                                                 size_t count) {
    size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(to + i));
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(value + i));
        const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(written + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), _mm256_blendv_epi8(t, v, w));
    }
    tail(to, value, written, sixteens(to, value, written, i, count), count);
}

bool has_avx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
#endif

void masked_bytes(uint8_t* to, const uint8_t* value, const uint8_t* written, size_t count) {
    tail(to, value, written, 0, count);
}

using Masked = void (*)(uint8_t*, const uint8_t*, const uint8_t*, size_t);
#if defined(__x86_64__)
Masked chosen = has_avx2() ? masked_avx2 : masked_sse2;
#else
Masked chosen = masked_bytes;
#endif

}  // namespace

void write_masked(uint8_t* __restrict to, const uint8_t* __restrict value, const uint8_t* __restrict written,
                  size_t count) {
    chosen(to, value, written, count);
}

bool set_masked_steps(MaskedSteps steps) {
    switch (steps) {
        case MaskedSteps::bytes: chosen = masked_bytes; return true;
#if defined(__x86_64__)
        case MaskedSteps::sse2: chosen = masked_sse2; return true;
        case MaskedSteps::avx2:
            if (!has_avx2()) return false;
            chosen = masked_avx2;
            return true;
#endif
        default: return false;
    }
}
