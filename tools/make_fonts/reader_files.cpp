// The files of the reader choice: the readings that tesseract gave, and the
// syllable counts that weigh them. Both are ours, kept beside the font maker.
#include <cstdio>
#include <fstream>

#include "tools/make_fonts/reader_choice.h"

bool write_readings(const std::string& path, const Readings& readings) {
    std::ofstream out(path);
    out << "# How Debian's tesseract OCR (model kor) reads the candidate drawings of the\n"
           "# syllables whose glyphs the font maker chooses by readings: code point, the\n"
           "# 16 x 16 drawing in hex, and the renderings read right as a bit mask (bit r\n"
           "# for rendering r of text/ocr.h). Made by make-fonts --read; do not edit.\n";
    char line[96];
    for (const auto& [key, mask] : readings) {
        int n = std::snprintf(line, sizeof line, "%04X ", 0xAC00 + key.first);
        for (uint8_t b : key.second) n += std::snprintf(line + n, sizeof line - n, "%02X", b);
        std::snprintf(line + n, sizeof line - n, " %02X\n", mask);
        out << line;
    }
    out.close();
    return !out.fail();
}

namespace {
// Lines longer than this are no lines of ours.
constexpr size_t kLongestLine = 200;

template <typename Take>
bool each_line(const std::string& path, Take take) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() > kLongestLine) return false;
        if (line.empty() || line[0] == '#') continue;
        if (!take(line)) return false;
    }
    return true;
}
}  // namespace

bool read_readings(const std::string& path, Readings& readings) {
    return each_line(path, [&](const std::string& line) {
        unsigned code = 0, mask = 0;
        char hex[65] = {};
        if (std::sscanf(line.c_str(), "%X %64s %X", &code, hex, &mask) != 3 || code < 0xAC00 || code > 0xD7A3 ||
            std::string(hex).size() != 64 || mask > 0xFF)
            return false;
        Bitmap b;
        for (int j = 0; j < 32; ++j) {
            unsigned byte = 0;
            if (std::sscanf(hex + 2 * j, "%2X", &byte) != 1) return false;
            b[j] = static_cast<uint8_t>(byte);
        }
        readings[{static_cast<int>(code - 0xAC00), b}] = static_cast<uint8_t>(mask);
        return true;
    });
}

bool read_weights(const std::string& path, std::vector<long>& weight) {
    weight.assign(kSyllables, 1);
    return each_line(path, [&](const std::string& line) {
        unsigned code = 0;
        long count = 0;
        if (std::sscanf(line.c_str(), "%X %ld", &code, &count) != 2 || code < 0xAC00 || code > 0xD7A3 || count < 0)
            return false;
        weight[code - 0xAC00] = 1 + count;
        return true;
    });
}
