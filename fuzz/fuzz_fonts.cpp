// HANGUL.FNT and ENGLISH.FNT of any content and length: the input's first
// 11520 bytes are the Hangul font, the rest the English one. The glyph tables
// hold what the files hold (zeros for what they lack), and a frame with the
// title, Korean menu entries and ASCII joint names is drawn with them, as are
// the prompts and messages onto the visible screen.
#include <algorithm>
#include <cstring>

#include "fuzz_editor.h"
#include "text/johab.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::bring_up_editor();
    return 0;
}

namespace {
// Whether the tables, read in file order, hold the bytes and zeros behind them.
bool holds(std::initializer_list<std::pair<const uint8_t*, size_t>> tables, const uint8_t* bytes, size_t size) {
    size_t at = 0;
    for (auto [table, length] : tables)
        for (size_t i = 0; i < length; ++i, ++at)
            if (table[i] != (at < size ? bytes[at] : 0)) return false;
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t HANGUL_BYTES = sizeof HF1 + sizeof HF2 + sizeof HF3;
    const size_t hangul = std::min(size, HANGUL_BYTES);
    fuzz::write_file("HANGUL.FNT", data, hangul);
    fuzz::write_file("ENGLISH.FNT", data + hangul, size - hangul);
    read_font();
    FUZZ_CHECK(holds({{HF1, sizeof HF1}, {HF2, sizeof HF2}, {HF3, sizeof HF3}}, data, hangul));
    FUZZ_CHECK(holds({{EF, sizeof EF}}, data + hangul, size - hangul));
    draw_frame();
    for (const char* text : {TXT_ASK_POSE_NUMBER.c_str(), TXT_ADDING_TO_POSE_FILE.c_str(), TXT_CANNOT_OPEN.c_str()})
        houttextxy2(30, 180, text, 32);
    return 0;
}
