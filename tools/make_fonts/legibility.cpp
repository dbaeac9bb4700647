#include "tools/make_fonts/legibility.h"

#include <iconv.h>

#include <algorithm>

std::vector<int> everyday_syllables() {
    std::vector<int> r;
    iconv_t cd = iconv_open("UTF-32LE", "EUC-KR");
    if (cd == reinterpret_cast<iconv_t>(-1)) return r;
    // Rows 16 to 40 of KS X 1001 hold the syllables, 94 to a row.
    for (int row = 0xB0; row <= 0xC8; ++row)
        for (int cell = 0xA1; cell <= 0xFE; ++cell) {
            char in[2] = {static_cast<char>(row), static_cast<char>(cell)};
            unsigned char out[4] = {};
            char* src = in;
            char* dst = reinterpret_cast<char*>(out);
            size_t src_left = 2, dst_left = 4;
            if (iconv(cd, &src, &src_left, &dst, &dst_left) == static_cast<size_t>(-1) || dst_left != 0) continue;
            unsigned c = out[0] | out[1] << 8 | out[2] << 16 | static_cast<unsigned>(out[3]) << 24;
            if (c >= 0xAC00 && c < 0xAC00u + kSyllables) r.push_back(static_cast<int>(c - 0xAC00));
        }
    iconv_close(cd);
    return r;
}

Legibility measure(const std::vector<Bitmap>& composed, const std::vector<Bitmap>& target,
                   const std::vector<int>& everyday) {
    Legibility l;
    l.error.resize(kSyllables);
    for (int s = 0; s < kSyllables; ++s) {
        l.error[s] = distance(composed[s], target[s]);
        l.exact += l.error[s] == 0;
    }
    l.everyday = static_cast<int>(everyday.size());
    for (int s : everyday) {
        int e = l.error[s];
        l.everyday_exact += e == 0;
        l.worst = std::max(l.worst, e);
        int nearest = -1, nearest_d = e + 1;
        for (int t = 0; t < kSyllables; ++t) {
            if (t == s) continue;
            int d = distance(composed[s], target[t]);
            if (d < nearest_d) nearest = t, nearest_d = d;
        }
        if (nearest >= 0) l.confused.push_back({s, nearest});
    }
    return l;
}

std::string utf8_of(int s) {
    unsigned c = 0xAC00u + static_cast<unsigned>(s);
    return {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
            static_cast<char>(0x80 | (c & 0x3F))};
}
