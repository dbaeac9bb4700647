// Unifont's .hex format: one glyph a line, "CODE:DIGITS", 32 hex digits for
// an 8 x 16 glyph and 64 for a 16 x 16 one.
#include "text/unifont_hex.h"

#include <fstream>

namespace {
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::map<unsigned, std::vector<uint8_t>> read_unifont(const char* path) {
    std::map<unsigned, std::vector<uint8_t>> glyphs;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0 || colon > 6) continue;
        unsigned code = 0;
        bool ok = true;
        for (size_t k = 0; k < colon; ++k) {
            int d = hex_digit(line[k]);
            if (d < 0) ok = false;
            code = code * 16 + static_cast<unsigned>(d < 0 ? 0 : d);
        }
        bool wanted = code < 0x100 || (code >= 0x3131 && code <= 0x3163) || (code >= 0xAC00 && code <= 0xD7A3);
        if (!ok || !wanted) continue;
        std::string digits = line.substr(colon + 1);
        while (!digits.empty() && (digits.back() == '\r' || digits.back() == ' ')) digits.pop_back();
        if (digits.size() != 32 && digits.size() != 64) continue;
        std::vector<uint8_t> bytes(digits.size() / 2);
        for (size_t k = 0; k < bytes.size(); ++k) {
            int hi = hex_digit(digits[2 * k]), lo = hex_digit(digits[2 * k + 1]);
            if (hi < 0 || lo < 0) ok = false;
            bytes[k] = static_cast<uint8_t>((hi < 0 ? 0 : hi) * 16 + (lo < 0 ? 0 : lo));
        }
        if (ok) glyphs[code] = std::move(bytes);
    }
    return glyphs;
}
