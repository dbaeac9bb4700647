// Font loading, syllable composition, and the fonts our maker builds.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "editor/menu_entries.h"
#include "test_support.h"
#include "text/everyday_syllables.h"
#include "text/hangul.h"
#include "text/johab.h"
#include "text/text_words.h"

namespace fs = std::filesystem;

namespace {

// A font whose every glyph names its own file offset: initial glyphs in
// bytes 0-1, medial glyphs in bytes 2-3, final glyphs in bytes 4-5 (they
// are ORed, so the three never mix). Offset 0 is never a drawn glyph.
std::vector<uint8_t> labelled_font() {
    std::vector<uint8_t> font(11520, 0);
    auto label = [&](int offset, int at) {
        font[offset + at] = static_cast<uint8_t>(offset >> 8);
        font[offset + at + 1] = static_cast<uint8_t>(offset & 0xFF);
    };
    for (int o = 0; o < 5120; o += 32) label(o, 0);
    for (int o = 5120; o < 7936; o += 32) label(o, 2);
    for (int o = 7936; o < 11520; o += 32) label(o, 4);
    return font;
}

void write_file(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A scratch folder made current for the test's life.
struct InDirectory : test_support::ScratchFolder {
    explicit InDirectory(const std::string& name) : ScratchFolder("fonts-" + name) { enter(); }
};

struct Offsets {
    int initial, medial, final;  // file offsets of the glyphs drawn, 0 = none
};

Offsets composed(uint8_t b1, uint8_t b2) {
    compose_syllable(b1, b2);
    auto at = [](int j) { return han_bitmap[j] << 8 | han_bitmap[j + 1]; };
    for (int j = 6; j < 32; ++j) EXPECT_EQ(han_bitmap[j], 0) << "stray byte " << j;
    return {at(0), at(2), at(4)};
}

class Composition : public ::testing::Test {
protected:
    void SetUp() override {
        auto font = labelled_font();
        std::memcpy(HF1, font.data(), 5120);
        std::memcpy(HF2, font.data() + 5120, 2816);
        std::memcpy(HF3, font.data() + 7936, 3584);
    }
};

}  // namespace

TEST_F(Composition, GlyphsChosenByLetterAndNeighbours) {
    struct Case {
        const char* what;
        uint8_t b1, b2;
        Offsets want;
    } cases[] = {
        {"ga", 0x88, 0x61, {32, 5152, 0}},
        {"gag", 0x88, 0x62, {3232, 6560, 7968}},
        {"han", 0xD0, 0x65, {3808, 7264, 8064}},
        {"ui", 0xB7, 0x81, {2304, 6464, 0}},
        {"lone a (initial fill)", 0x84, 0x61, {0, 5152, 0}},
        {"lone g (medial fill code 2, final fill)", 0x88, 0x41, {32, 0, 0}},
        {"unassigned final code 18", 0x88, 0x72, {32, 5152, 0}},
        {"unassigned initial code 21", 0xD4, 0x61, {0, 5152, 0}},
        {"unassigned medial code 8", 0x89, 0x01, {32, 0, 0}},
        {"all fill codes", 0x84, 0x41, {0, 0, 0}},
        {"lead byte with the terminating zero", 0x88, 0x00, {32, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Offsets got = composed(c.b1, c.b2);
        EXPECT_EQ(got.initial, c.want.initial);
        EXPECT_EQ(got.medial, c.want.medial);
        EXPECT_EQ(got.final, c.want.final);
    }
}

// Every syllable of Unicode, by its Johab code: the sets follow the letters'
// neighbours as the tables say, written out here letter by letter.
TEST_F(Composition, EverySyllablePicksItsThreeGlyphs) {
    // Initial set without / with a final, final set, by medial 1..21.
    const int initial_plain[22] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 3, 3, 3, 1, 2, 4, 4, 4, 2, 1, 3, 0};
    const int final_set[22] = {0, 0, 2, 0, 2, 1, 2, 1, 2, 3, 0, 2, 1, 3, 3, 1, 2, 1, 3, 3, 1, 1};
    auto initial_with_final = [](int m) {
        if (m <= 8 || m == 21) return 5;                                   // ㅏ .. ㅖ, ㅣ
        if (m == 9 || m == 13 || m == 14 || m == 18 || m == 19) return 6;  // ㅗ ㅛ ㅜ ㅠ ㅡ
        return 7;
    };
    int wrong = 0;
    for (int s = 0; s < 11172; ++s) {
        int i = s / 588 + 1, m = (s / 28) % 21 + 1, f = s % 28;
        bool g_or_k = i == 1 || i == 16;
        int iset = f ? initial_with_final(m) : initial_plain[m];
        int mset = f ? (g_or_k ? 2 : 3) : (g_or_k ? 0 : 1);
        Offsets want{640 * iset + 32 * i, 5120 + 704 * mset + 32 * m, f ? 7936 + 896 * final_set[m] + 32 * f : 0};
        uint16_t code = johab_of_syllable(static_cast<char32_t>(0xAC00 + s));
        Offsets got = composed(static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code & 0xFF));
        if ((got.initial != want.initial || got.medial != want.medial || got.final != want.final) && ++wrong < 5)
            ADD_FAILURE() << "U+" << std::hex << 0xAC00 + s;
    }
    EXPECT_EQ(wrong, 0);
}

TEST(ReadFont, SplitsTheHangulFileIntoItsThreeBlocks) {
    InDirectory here("blocks");
    auto font = labelled_font();
    write_file("HANGUL.FNT", font);
    std::vector<uint8_t> english(4096);
    for (int j = 0; j < 4096; ++j) english[j] = static_cast<uint8_t>(j * 7 + 3);
    write_file("ENGLISH.FNT", english);
    read_font();
    EXPECT_EQ(0, std::memcmp(HF1, font.data(), 5120));
    EXPECT_EQ(0, std::memcmp(HF2, font.data() + 5120, 2816));
    EXPECT_EQ(0, std::memcmp(HF3, font.data() + 7936, 3584));
    EXPECT_EQ(0, std::memcmp(EF, english.data(), 4096));
}

// A short file leaves the glyphs it lacks blank, also over an earlier load.
TEST(ReadFont, ShortFilesLeaveTheMissingBytesZero) {
    InDirectory here("short");
    std::vector<uint8_t> full(11520, 0xFF), english(4096, 0xFF);
    write_file("HANGUL.FNT", full);
    write_file("ENGLISH.FNT", english);
    read_font();
    for (size_t size : {size_t{0}, size_t{100}, size_t{5120 + 40}, size_t{11519}}) {
        SCOPED_TRACE(size);
        write_file("HANGUL.FNT", std::vector<uint8_t>(size, 0xAB));
        write_file("ENGLISH.FNT", std::vector<uint8_t>(size % 4096, 0xCD));
        read_font();
        std::vector<uint8_t> hangul;
        hangul.insert(hangul.end(), HF1, HF1 + 5120);
        hangul.insert(hangul.end(), HF2, HF2 + 2816);
        hangul.insert(hangul.end(), HF3, HF3 + 3584);
        for (size_t j = 0; j < hangul.size(); ++j)
            if (hangul[j] != (j < size ? 0xAB : 0)) {
                ADD_FAILURE() << "HANGUL.FNT byte " << j;
                break;
            }
        for (size_t j = 0; j < 4096; ++j)
            if (EF[j] != (j < size % 4096 ? 0xCD : 0)) {
                ADD_FAILURE() << "ENGLISH.FNT byte " << j;
                break;
            }
    }
}

// The failure exit prints its message on standard output: run read_font in a
// child with standard output on a pipe.
TEST(ReadFont, MissingFileEndsWithTheFailureMessage) {
    for (const char* present : {"", "HANGUL.FNT", "ENGLISH.FNT"}) {
        SCOPED_TRACE(present);
        InDirectory here("missing");
        if (*present) write_file(present, std::vector<uint8_t>(16, 0));
        int pipe_ends[2];
        ASSERT_EQ(pipe(pipe_ends), 0);
        std::fflush(stdout);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            dup2(pipe_ends[1], 1);
            close(pipe_ends[0]);
            read_font();
            std::printf("read_font returned");
            std::fflush(stdout);
            _exit(0);
        }
        close(pipe_ends[1]);
        std::string out;
        char buffer[256];
        for (ssize_t n; (n = read(pipe_ends[0], buffer, sizeof buffer)) > 0;) out.append(buffer, n);
        close(pipe_ends[0]);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_EQ(out, "font loading error!");
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 255);
    }
}

// ---- The fonts make-fonts built for the sample data ----

namespace {
std::map<unsigned, std::vector<uint8_t>> unifont(unsigned from, unsigned to) {
    std::map<unsigned, std::vector<uint8_t>> glyphs;
    std::ifstream in("/usr/share/unifont/unifont.hex");
    std::string line;
    while (std::getline(in, line)) {
        unsigned code = std::stoul(line.substr(0, line.find(':')), nullptr, 16);
        if (code < from || code > to) continue;
        std::string digits = line.substr(line.find(':') + 1);
        std::vector<uint8_t> bytes;
        for (size_t k = 0; k + 1 < digits.size(); k += 2) bytes.push_back(std::stoul(digits.substr(k, 2), nullptr, 16));
        glyphs[code] = bytes;
    }
    return glyphs;
}

void load_sample_fonts() {
    fs::path old = fs::current_path();
    fs::current_path(POSE_DATA_DIR);
    read_font();
    fs::current_path(old);
}

int ink(const uint8_t* b, int n) {
    int k = 0;
    for (int j = 0; j < n; ++j) k += __builtin_popcount(b[j]);
    return k;
}
}  // namespace

TEST(SampleFonts, EnglishIsUnifontAsciiAndBlankElsewhere) {
    EXPECT_EQ(fs::file_size(fs::path(POSE_DATA_DIR) / "ENGLISH.FNT"), 4096u);
    EXPECT_EQ(fs::file_size(fs::path(POSE_DATA_DIR) / "HANGUL.FNT"), 11520u);
    load_sample_fonts();
    auto glyphs = unifont(0x00, 0xFF);
    for (unsigned c = 0; c < 256; ++c) {
        std::vector<uint8_t> want(16, 0);
        if (c >= 0x20 && c <= 0x7E) want = glyphs[c];
        ASSERT_EQ(want.size(), 16u);
        EXPECT_EQ(0, std::memcmp(EF + 16 * c, want.data(), 16)) << "code " << c;
    }
}

namespace {
// The syllables whose glyphs a compromise of the layout shares (initial set 7
// with ㅘ ㅙ ㅚ ㅝ ㅞ ㅟ ㅢ and a final; ㅜ ㅠ with a final): the font maker
// draws these as an OCR reads them best, which the pixel measure often
// disagrees with (a ㅇ moved up a row is nearer to ㄱ's pixels yet reads as
// ㅇ), so they are judged by the legibility test instead.
bool judged_by_reading(char32_t c) {
    const unsigned s = c - 0xAC00, m = (s / 28) % 21 + 1, f = s % 28;
    const bool compound = (m >= 10 && m <= 12) || (m >= 15 && m <= 17) || m == 20;
    return f != 0 && (compound || m == 14 || m == 18);
}
}  // namespace

// The fitted letters must still draw Unifont's syllables closely (the maker
// reaches about 78% exact, and about 5% of the ink wrong outside the
// syllables judged by reading).
TEST(SampleFonts, HangulReproducesUnifontSyllables) {
    load_sample_fonts();
    auto glyphs = unifont(0xAC00, 0xD7A3);
    long exact = 0, total = 0, wrong = 0;
    for (char32_t c = 0xAC00; c <= 0xD7A3; ++c) {
        uint16_t code = johab_of_syllable(c);
        compose_syllable(static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code & 0xFF));
        const auto& want = glyphs[c];
        ASSERT_EQ(want.size(), 32u);
        int diff = 0;
        for (int j = 0; j < 32; ++j) diff += __builtin_popcount(han_bitmap[j] ^ want[j]);
        exact += diff == 0;
        if (judged_by_reading(c)) continue;
        wrong += diff;
        total += ink(want.data(), 32);
    }
    EXPECT_GE(exact, 11172 * 75 / 100);
    EXPECT_LE(wrong, total * 7 / 100);
}

// Letters drawn alone show only themselves: a lone consonant keeps clear of
// where ㅣ stands beside it, a lone vowel keeps clear of where ㄱ stands.
TEST(SampleFonts, LoneLettersShowOnlyTheirLetter) {
    load_sample_fonts();
    auto glyphs = unifont(0xAC00, 0xD7A3);
    auto syllable = [&](int i, int m) { return glyphs[0xAC00 + ((i - 1) * 21 + (m - 1)) * 28]; };
    static const uint8_t medial_code[22] = {0,  3,  4,  5,  6,  7,  10, 11, 12, 13, 14,
                                            15, 18, 19, 20, 21, 22, 23, 26, 27, 28, 29};
    // ㅣ's stroke: what 니, 시 and 이 share.
    std::array<uint8_t, 32> stroke;
    for (int j = 0; j < 32; ++j) stroke[j] = syllable(3, 21)[j] & syllable(10, 21)[j] & syllable(12, 21)[j];
    for (int i = 1; i <= 19; ++i) {
        compose_syllable(static_cast<uint8_t>(0x80 | ((i + 1) << 2)), 0x41);
        auto beside = syllable(i, 21);
        int outside = 0, over_stroke = 0;
        for (int j = 0; j < 32; ++j) {
            outside += __builtin_popcount(han_bitmap[j] & ~beside[j]);
            over_stroke += __builtin_popcount(han_bitmap[j] & stroke[j]);
        }
        EXPECT_GT(ink(han_bitmap, 32), 6) << "initial " << i;
        EXPECT_LE(outside, 2) << "initial " << i;
        EXPECT_EQ(over_stroke, 0) << "initial " << i;
    }
    // ㄱ beside each vowel: what 가-row syllables share with the lone ㄱ.
    compose_syllable(0x88, 0x41);
    std::array<uint8_t, 32> g;
    std::memcpy(g.data(), han_bitmap, 32);
    for (int m = 1; m <= 21; ++m) {
        uint8_t b1 = static_cast<uint8_t>(0x84 | (medial_code[m] >> 3));
        uint8_t b2 = static_cast<uint8_t>(((medial_code[m] & 7) << 5) | 1);
        compose_syllable(b1, b2);
        auto with_g = syllable(1, m);
        int outside = 0, over_g = 0;
        for (int j = 0; j < 32; ++j) {
            outside += __builtin_popcount(han_bitmap[j] & ~with_g[j]);
            // ㄱ of vertical vowels only: the others place their ㄱ differently.
            if (m <= 8 || m == 21) over_g += __builtin_popcount(han_bitmap[j] & g[j]);
        }
        EXPECT_GT(ink(han_bitmap, 32), 6) << "medial " << m;
        EXPECT_LE(outside, 2) << "medial " << m;
        EXPECT_EQ(over_g, 0) << "medial " << m;
    }
}

namespace {

std::array<uint8_t, 32> composed_glyph(char32_t c) {
    uint16_t code = johab_of_syllable(c);
    compose_syllable(static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code & 0xFF));
    std::array<uint8_t, 32> b;
    std::memcpy(b.data(), han_bitmap, 32);
    return b;
}

int pixels_apart(const uint8_t* a, const uint8_t* b) {
    int d = 0;
    for (int j = 0; j < 32; ++j) d += __builtin_popcount(a[j] ^ b[j]);
    return d;
}

std::string utf8(char32_t c) {
    return {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
            static_cast<char>(0x80 | (c & 0x3F))};
}

std::u32string decode_utf8(const std::string& s) {
    std::u32string r;
    for (size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80)
            r += b, i += 1;
        else if ((b & 0xF0) == 0xE0 && i + 2 < s.size())
            r += ((b & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6) |
                 (static_cast<unsigned char>(s[i + 2]) & 0x3Fu),
                i += 3;
        else
            r += U'?', i += 1;
    }
    return r;
}
}  // namespace

// An everyday syllable is confusable when its drawing is as near or nearer to
// another syllable's Unifont glyph than to its own. The layout cannot draw
// these exactly (the initial of ㅝ ㅞ ㅟ with a final shares its glyph with
// that of ㅘ ㅙ ㅚ ㅢ, which Unifont draws two rows lower; ㅜ ㅠ move down a
// row before ㄴ only); they may stay so, no other may become so, and none may
// drift further off than the worst of them is today. Where those compromises
// are, the glyphs are chosen by how an OCR reads them, which the pixel
// measure often disagrees with (a ㅇ moved up a row is nearer to ㄱ's pixels
// yet reads as ㅇ): those are left to the legibility test.
TEST(SampleFonts, EverydaySyllablesReadAsThemselves) {
    const std::u32string known =
        U"괵군권궷귄균껜꾼꿱꿴뀐눈뉜둔뒀뒝뒨뒬뒵뒷뒹듄뚠뛴뛸뜀뜁뜅룬뤘뤽륀륄륌륏륑륜문뭔뭘뭡뭣뮌뮐뮨뵉분붤붰뷕뷘뷜"
        U"뷩뷴뿐쇗순쉑쉔쉰쑨쒼왯왹운웍원월웜웝웠웡웩웬웰웸웹웽윅윈윌윔윕윗윙윤준줬쥑쥔쥘쥠쥡쥣쥰쭌쭸쭹춘췄췐췬"
        U"췰췸췹췻췽츈콱콴콸쾀쾅쾡쾰쿤퀀퀸큔툰튄튠퐝푄푼퓐퓬횃획훈훤훨훰훵훽휀휄휑휙휜휠휨휩휫휭휸";
    const int worst_allowed = 56;
    load_sample_fonts();
    auto glyphs = unifont(0xAC00, 0xD7A3);
    const auto everyday = everyday_syllables();
    ASSERT_EQ(everyday.size(), 2350u);
    int exact = 0, outside = 0, confusable = 0, worst = 0;
    for (char32_t c : everyday) {
        ASSERT_GE(c, 0xAC00u);
        ASSERT_LE(c, 0xD7A3u);
        auto drawn = composed_glyph(c);
        int own = pixels_apart(drawn.data(), glyphs[c].data());
        if (judged_by_reading(c)) continue;
        ++outside;
        exact += own == 0;
        if (own == 0) continue;
        worst = std::max(worst, own);
        EXPECT_LE(own, worst_allowed) << utf8(c);
        for (char32_t other = 0xAC00; other <= 0xD7A3; ++other)
            if (other != c && pixels_apart(drawn.data(), glyphs[other].data()) <= own) {
                ++confusable;
                EXPECT_NE(known.find(c), std::u32string::npos) << utf8(c) << " reads as " << utf8(other);
                break;
            }
    }
    EXPECT_GE(exact, outside * 88 / 100);
    EXPECT_LE(confusable, static_cast<int>(known.size()));
}

// Every syllable of the program's own texts (menu, prompts, messages) comes
// out exact but three, which are no further off than this.
TEST(SampleFonts, ProgramTextsComposeAsUnifontDraws) {
    const std::map<char32_t, int> off = {{U'번', 1}, {U'전', 1}, {U'중', 13}};
    load_sample_fonts();
    auto glyphs = unifont(0xAC00, 0xD7A3);
    int syllables = 0;
    for (const char* text : kProgramTexts)
        for (char32_t c : decode_utf8(utf8_of_johab(text))) {
            if (c < 0xAC00 || c > 0xD7A3) continue;
            ++syllables;
            auto drawn = composed_glyph(c);
            auto found = off.find(c);
            EXPECT_LE(pixels_apart(drawn.data(), glyphs[c].data()), found == off.end() ? 0 : found->second) << utf8(c);
        }
    EXPECT_EQ(syllables, 158);  // 56 different ones in 25 texts
}

// Without readings for its candidate shapes, make-fonts says so and keeps
// the fitted shapes there; every other glyph is the same as with them. A
// readings file it cannot parse stops it. Given a figures file, as the build
// gives one, it writes nothing else but that warning.
TEST(MakeFonts, ShapesWithoutReadingsStayAsFitted) {
    InDirectory here("no-readings");
    write_file("empty.txt", {});
    write_file("bad.txt", {'x', '\n'});
    const std::string tool = POSE_BINARY_DIR "/make-fonts /usr/share/unifont/unifont.hex . ";
    const std::string counts = POSE_SOURCE_DIR "/tools/make_fonts/syllable_counts.txt";
    const std::string quiet = POSE_BINARY_DIR "/make-fonts --figures figures.txt /usr/share/unifont/unifont.hex . ";
    ASSERT_EQ(std::system((quiet + "empty.txt " + counts + " > said.txt 2> warned.txt").c_str()), 0);
    auto text_of = [](const char* path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    EXPECT_EQ(text_of("said.txt"), "");
    EXPECT_NE(text_of("warned.txt").find("have no reading: run make-fonts --read again"), std::string::npos);
    const std::string figures = text_of("figures.txt");
    EXPECT_NE(figures.find("chosen by readings: nothing"), std::string::npos) << figures;
    EXPECT_NE(figures.find("syllables exact"), std::string::npos) << figures;

    std::ifstream made("HANGUL.FNT", std::ios::binary),
        sample(fs::path(POSE_DATA_DIR) / "HANGUL.FNT", std::ios::binary);
    std::vector<char> a((std::istreambuf_iterator<char>(made)), {}), b((std::istreambuf_iterator<char>(sample)), {});
    ASSERT_EQ(a.size(), 11520u);
    ASSERT_EQ(b.size(), 11520u);
    // Initial set 7, the ㅝ ㅞ ㅟ ㅜ ㅠ glyphs of medial sets 2 and 3, final ㄴ of set 3.
    auto compromise = [](size_t offset) {
        if (offset >= 640 * 7 && offset < 640 * 8) return true;
        for (int set : {2, 3})
            for (int m : {14, 15, 16, 17, 18})
                if (offset / 32 * 32 == size_t(5120 + 704 * set + 32 * m)) return true;
        return offset / 32 * 32 == size_t(7936 + 896 * 3 + 32 * 4);
    };
    int differ = 0;
    for (size_t j = 0; j < a.size(); ++j) {
        if (a[j] == b[j]) continue;
        ++differ;
        EXPECT_TRUE(compromise(j)) << "byte " << j;
    }
    EXPECT_GT(differ, 0) << "the sample font takes no shape from its readings";
    EXPECT_NE(std::system((tool + "bad.txt " + counts + " > /dev/null 2>&1").c_str()), 0);
}
