#include "tools/pose_tool/fixed_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// Room for the longest: -DBL_MAX has 309 digits before the point.
constexpr int MOST_CHARS = 1 + 309 + 1 + 2;

char* fixed2(char* out, char* end, double v) {
    // Where v times 100 is exact (every float's is: 24 bits times 7 fit in a
    // double), rounding that to a whole number in the default rounding mode
    // is the correctly rounded result, and the rest is integer digits.
    const double scaled = v * 100;
    if (std::fabs(scaled) < 1e15 && std::fma(v, 100, -scaled) == 0) {
        const auto hundredths = static_cast<int64_t>(std::nearbyint(std::fabs(scaled)));
        if (std::signbit(v)) *out++ = '-';
        out = std::to_chars(out, end, hundredths / 100).ptr;
        *out++ = '.';
        *out++ = static_cast<char>('0' + hundredths / 10 % 10);
        *out++ = static_cast<char>('0' + hundredths % 10);
        return out;
    }
    // to_chars rounds correctly too, only more slowly.
    return std::to_chars(out, end, v, std::chars_format::fixed, 2).ptr;
}

}  // namespace

void append_fixed2(std::string& out, double v, int width) {
    char text[MOST_CHARS];
    const char* end = fixed2(text, text + MOST_CHARS, v);
    const size_t length = static_cast<size_t>(end - text);
    const size_t pad = static_cast<size_t>(std::abs(width)) > length ? std::abs(width) - length : 0;
    if (width > 0) out.append(pad, ' ');
    out.append(text, length);
    if (width < 0) out.append(pad, ' ');
}
