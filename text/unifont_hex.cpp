// Unifont's .hex format: one glyph a line, "CODE:DIGITS", 32 hex digits for
// an 8 x 16 glyph and 64 for a 16 x 16 one.
#include "text/unifont_hex.h"

#include <sys/types.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/read_file.h"

namespace {
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

using Glyphs = std::map<unsigned, std::vector<uint8_t>>;

// One line of the file: a glyph we want is kept, anything else skipped.
void take_line(const std::string& line, Glyphs& glyphs) {
    size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0 || colon > 6) return;
    unsigned code = 0;
    bool ok = true;
    for (size_t k = 0; k < colon; ++k) {
        int d = hex_digit(line[k]);
        if (d < 0) ok = false;
        code = code * 16 + static_cast<unsigned>(d < 0 ? 0 : d);
    }
    bool wanted = code < 0x100 || (code >= 0x3131 && code <= 0x3163) || (code >= 0xAC00 && code <= 0xD7A3);
    if (!ok || !wanted) return;
    std::string digits = line.substr(colon + 1);
    while (!digits.empty() && (digits.back() == '\r' || digits.back() == ' ')) digits.pop_back();
    if (digits.size() != 32 && digits.size() != 64) return;
    std::vector<uint8_t> bytes(digits.size() / 2);
    for (size_t k = 0; k < bytes.size(); ++k) {
        int hi = hex_digit(digits[2 * k]), lo = hex_digit(digits[2 * k + 1]);
        if (hi < 0 || lo < 0) ok = false;
        bytes[k] = static_cast<uint8_t>((hi < 0 ? 0 : hi) * 16 + (lo < 0 ? 0 : lo));
    }
    if (ok) glyphs[code] = std::move(bytes);
}

}  // namespace

std::map<unsigned, std::vector<uint8_t>> read_unifont(const char* path) {
    Glyphs glyphs;
    // Through open_for_reading: a FIFO or device given as the font gives no
    // glyphs instead of a wait for ever.
    std::FILE* in = open_for_reading(path);
    if (in == nullptr) return glyphs;
    char* line = nullptr;
    size_t capacity = 0;
    for (ssize_t length; (length = getline(&line, &capacity, in)) >= 0;)
        take_line(std::string(line, size_t(length) - (length > 0 && line[length - 1] == '\n' ? 1 : 0)), glyphs);
    std::free(line);
    std::fclose(in);
    return glyphs;
}
