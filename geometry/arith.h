// The fixed arithmetic every frame depends on, so that pictures are
// reproducible to the pixel.
#pragma once
#include <cmath>
#include <cstdint>

// The single-precision pi used for every degrees-to-radians conversion.
inline constexpr float pi = 3.1415927f;

// Float-to-integer conversion as the x86 FPU does it into a 16-bit store of a
// 32-bit conversion: NaN or out of the 32-bit range gives INT32_MIN ("integer
// indefinite"), otherwise trunc; then the low 16 bits.
// Strictly inside +-2^31 the plain conversion is defined and truncates the
// same way; every other value (NaN too) gives INT32_MIN, the conversion's own
// result for -2^31 included, whose low 16 bits are 0.
inline int16_t trunc_i16(double v) {
    if (v > -2147483648.0 && v < 2147483648.0)
        return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(static_cast<int32_t>(v))));
    return 0;
}

// Whole degrees to radians: n * pi / 180 in extended precision, stored as float.
inline float deg_to_rad(long double degrees) {
    return static_cast<float>(degrees * static_cast<long double>(pi) / 180.0L);
}
