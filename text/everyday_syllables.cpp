/*
 * Converts the two-byte EUC-KR codes of the syllable rows to Unicode one at a time through a
 * single iconv converter and returns them in code order, or an empty list if the converter cannot
 * be opened.
 */
#include "text/everyday_syllables.h"

#include <iconv.h>

#include <cstdint>

std::vector<char32_t> everyday_syllables() {
    std::vector<char32_t> r;
    iconv_t cd = iconv_open("UTF-32LE", "EUC-KR");
    if (cd == reinterpret_cast<iconv_t>(-1)) return r;
    // Rows 16 to 40 of KS X 1001 hold the syllables, 94 to a row.
    for (int row = 0xB0; row <= 0xC8; ++row)
        for (int cell = 0xA1; cell <= 0xFE; ++cell) {
            char in[2] = {static_cast<char>(row), static_cast<char>(cell)};
            uint8_t out[4] = {};
            char* src = in;
            char* dst = reinterpret_cast<char*>(out);
            // iconv moves both pointers and lowers both counts, so they start afresh for each
            // cell.
            size_t src_left = 2, dst_left = 4;
            if (iconv(cd, &src, &src_left, &dst, &dst_left) == static_cast<size_t>(-1) || dst_left != 0) continue;
            const char32_t c = out[0] | out[1] << 8 | out[2] << 16 | static_cast<char32_t>(out[3]) << 24;
            if (c >= 0xAC00 && c <= 0xD7A3) r.push_back(c);
        }
    iconv_close(cd);
    return r;
}
