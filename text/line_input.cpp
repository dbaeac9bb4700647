// Typed lines at a prompt. Input and echo go straight onto the visible screen,
// so the user sees each character at once while the command is still waiting.
#include "text/line_input.h"

#include <algorithm>
#include <cstring>

#include "display/320x200.h"
#include "platform/keyboard.h"
#include "text/hangul.h"
#include "text/message_line.h"

namespace {
constexpr int ECHO_COLOUR = 48;
constexpr int ERASE_COLOUR = 8;  // the page's background
constexpr int CELL_W = 8, CELL_H = 16;
}  // namespace

void get_char(int16_t x, int16_t y, char* buffer, size_t capacity) {
    if (buffer == nullptr || capacity == 0) {
        // Nowhere to keep the line: still wait for the key that ends it, so the
        // caller's flow is the same.
        for (;;) {
            int c = bioskey(0) & 0xFF;
            if (c == 13 || c == 27) break;
        }
        status_line_ended();
        return;
    }
    // Every line starts empty: the caller never sees what an earlier line left.
    std::memset(buffer, 0, capacity);
    size_t count = 0;
    for (;;) {
        int c = bioskey(0) & 0xFF;
        if (c >= 32 && c <= 125) {
            if (count + 1 < capacity) {  // the last byte is the terminator's
                buffer[count] = static_cast<char>(c);
                buffer[count + 1] = 0;
                ++count;
                houttextxy2(x, y, buffer, ECHO_COLOUR);
                status_typed(buffer);
            }
        } else if (c == 8) {
            if (count > 0) {
                --count;
                buffer[count] = 0;
                int cx = x + CELL_W * static_cast<int>(count);
                // Cells past the 16-bit range cannot be on the screen anyway.
                if (cx <= INT16_MAX)
                    Fill_box2(static_cast<int16_t>(cx), y,
                              static_cast<int16_t>(std::min(cx + CELL_W - 1, int{INT16_MAX})),
                              static_cast<int16_t>(std::min(y + CELL_H - 1, int{INT16_MAX})), ERASE_COLOUR);
                status_typed(buffer);
            }
        } else if (c == 27 || c == 13) {
            status_line_ended();
            return;
        }
    }
}

int32_t s_to_value(const char* text) {
    uint16_t value = 0;
    bool negative = false;
    for (const char* p = text; p != nullptr && *p != 0; ++p) {
        if (*p == '-')
            negative = true;
        else if (*p >= '0' && *p <= '9')
            value = static_cast<uint16_t>(value * 10u + static_cast<unsigned>(*p - '0'));
    }
    if (negative) value = static_cast<uint16_t>(0u - value);
    return static_cast<int16_t>(value);
}

void Fill_box2(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int colour) {
    if (screen == nullptr) return;
    // Clipped at the frame, so an echo cell off the right edge writes nothing.
    int left = std::max<int>(x1, 0), right = std::min<int>(x2, PAGE_WIDTH - 1);
    int top = std::max<int>(y1, 0), bottom = std::min<int>(y2, PAGE_HEIGHT - 1);
    if (left > right || top > bottom) return;
    auto c = static_cast<uint8_t>(colour & 0xFF);
    for (int row = top; row <= bottom; ++row)
        std::memset(screen + row * PAGE_WIDTH + left, c, static_cast<size_t>(right - left + 1));
}
