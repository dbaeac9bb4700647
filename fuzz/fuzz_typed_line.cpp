// Typed lines: any key codes at a prompt at any screen position into a buffer
// of any size, the number read from the line, and a joint turned by it.
// Input: capacity (1 byte), x and y (2 bytes each), a joint (1 byte), then key
// codes of 2 bytes each, low byte first; an Enter always follows them.
#include <cstring>

#include "editor/menu.h"
#include "fuzz_editor.h"
#include "text/line_input.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::bring_up_editor();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 6) return 0;
    const size_t capacity = data[0] % 41;
    const auto x = static_cast<int16_t>(data[1] | data[2] << 8);
    const auto y = static_cast<int16_t>(data[3] | data[4] << 8);
    const int joint = data[5] % 39;
    std::string script;
    char code[8];
    for (size_t i = 6; i + 1 < size; i += 2) {
        std::snprintf(code, sizeof code, "0x%04X ", data[i] | data[i + 1] << 8);
        script += code;
    }
    script += "Enter";

    char line[48];
    std::memset(line, 0x7F, sizeof line);
    fuzz::queue_keys(script);
    get_char(x, y, capacity ? line : nullptr, capacity);
    if (capacity > 0) {
        const size_t length = strnlen(line, capacity);
        FUZZ_CHECK(length < capacity);
        for (size_t i = 0; i < length; ++i) FUZZ_CHECK(line[i] >= 32 && line[i] <= 125);
        for (size_t i = capacity; i < sizeof line; ++i) FUZZ_CHECK(line[i] == 0x7F);
        (void)s_to_value(line);
    }

    // The same keys at a joint item's prompt: the body turns by their number.
    c_menu = 11 + joint;
    t_menu = c_menu > 39 ? 39 : c_menu;
    fuzz::queue_keys(script);
    menu_go();
    draw_frame();
    return 0;
}
