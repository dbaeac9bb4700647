// PALETTE.DAT of any length and content: the display gets its first 768 bytes
// (zeros for what a short file lacks), and a frame is drawn with it.
#include <algorithm>

#include "fuzz_editor.h"
#include "geometry/palette.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::bring_up_editor();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::write_file("PALETTE.DAT", data, size);
    init_bkground();
    const uint8_t* set = platform_palette();
    const size_t used = std::min<size_t>(size, 768);
    FUZZ_CHECK(std::equal(data, data + used, set));
    FUZZ_CHECK(std::all_of(set + used, set + 768, [](uint8_t b) { return b == 0; }));
    draw_frame();
    return 0;
}
