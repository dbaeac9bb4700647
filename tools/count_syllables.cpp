// count-syllables FILE...
//
// Counts the precomposed Hangul syllables (U+AC00 .. U+D7A3) in UTF-8 text
// files and prints one line per syllable found, "XXXX COUNT SYLLABLE" in code
// order, after a comment naming the files: the syllable weights of the font
// maker (tools/make_fonts/syllable_counts.txt) are made this way from Korean
// text in Debian packages. Markup and other scripts are simply not counted.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: count-syllables FILE...\n");
        return 2;
    }
    std::vector<long> count(11172, 0);
    for (int a = 1; a < argc; ++a) {
        std::ifstream in(argv[a], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "count-syllables: cannot read %s\n", argv[a]);
            return 1;
        }
        // A syllable is three bytes 1110xxxx 10xxxxxx 10xxxxxx; a byte window is enough.
        unsigned char w[3] = {};
        char c;
        while (in.get(c)) {
            w[0] = w[1], w[1] = w[2], w[2] = static_cast<unsigned char>(c);
            if ((w[0] & 0xF0) != 0xE0 || (w[1] & 0xC0) != 0x80 || (w[2] & 0xC0) != 0x80) continue;
            const unsigned code = (w[0] & 0x0Fu) << 12 | (w[1] & 0x3Fu) << 6 | (w[2] & 0x3Fu);
            if (code >= 0xAC00 && code <= 0xD7A3) ++count[code - 0xAC00];
        }
    }
    std::printf("# count-syllables over %d files:", argc - 1);
    for (int a = 1; a < argc && a <= 3; ++a) std::printf(" %s", argv[a]);
    std::printf(argc > 4 ? " ...\n" : "\n");
    for (unsigned s = 0; s < count.size(); ++s) {
        if (!count[s]) continue;
        const unsigned c = 0xAC00 + s;
        std::printf("%04X %ld %c%c%c\n", c, count[s], static_cast<char>(0xE0 | (c >> 12)),
                    static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F)));
    }
    return 0;
}
