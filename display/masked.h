// Writing a kept picture back: the pixels a drawing wrote (mask 0xFF) take
// the values it wrote, every other pixel stays as it is.
#pragma once
#include <cstddef>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

inline void write_masked(uint8_t* __restrict to, const uint8_t* __restrict value, const uint8_t* __restrict written,
                         size_t count) {
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= count; i += 16) {
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i));
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(value + i));
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(written + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_or_si128(v, _mm_andnot_si128(w, t)));
    }
#endif
    for (; i < count; ++i) to[i] = static_cast<uint8_t>(value[i] | (to[i] & ~written[i]));
}
