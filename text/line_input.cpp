// Typed lines at a prompt. Input and echo go straight onto the visible screen,
// so the user sees each character at once while the command is still waiting.
#include "text/line_input.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "display/320x200.h"
#include "platform/keyboard.h"
#include "platform/platform.h"
#include "text/hangul.h"
#include "text/message_history.h"
#include "text/message_line.h"

namespace {
constexpr int ECHO_COLOUR = 48;
constexpr int ERASE_COLOUR = 8;  // the page's background
constexpr int CELL_W = 8, CELL_H = 16;
}  // namespace

LineEnd get_char(int16_t x, int16_t y, char* buffer, size_t capacity) {
    if (buffer == nullptr || capacity == 0) {
        // Nowhere to keep the line: still wait for the key that ends it, so the
        // caller's flow is the same.
        int c;
        do c = bioskey(0) & 0xFF;
        while (c != 13 && c != 27);
        status_line_ended();
        return c == 27 ? LineEnd::esc : LineEnd::enter;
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
            return c == 27 ? LineEnd::esc : LineEnd::enter;
        }
    }
}

bool line_cancelled(LineEnd end) { return end == LineEnd::esc && platform_interactive(); }

bool is_number_line(const char* text) {
    if (text == nullptr) return false;
    const char* p = text;
    while (*p == ' ') ++p;
    if (*p == '-' || *p == '+') ++p;
    const char* digits = p;
    while (*p >= '0' && *p <= '9') ++p;
    if (p == digits) return false;
    while (*p == ' ') ++p;
    return *p == 0;
}

LineEnd get_number(int16_t x, int16_t y, char* buffer, size_t capacity) {
    for (;;) {
        const LineEnd end = get_char(x, y, buffer, capacity);
        if (end == LineEnd::esc || !platform_interactive() || is_number_line(buffer)) return end;
        status_add_message({"숫자가 아닙니다: 정수를 입력하세요 (Esc는 취소)",
                            std::string("not a number: \"") + buffer + "\"; type a whole number (Esc cancels)",
                            MessageTone::refused, ""});
        // The refused line goes from the screen; the prompt stays and asks again.
        const size_t typed = std::strlen(buffer);
        const int right = x + CELL_W * static_cast<int>(typed) - 1;
        if (typed > 0)
            Fill_box2(x, y, static_cast<int16_t>(std::min(right, int{INT16_MAX})),
                      static_cast<int16_t>(std::min(y + CELL_H - 1, int{INT16_MAX})), ERASE_COLOUR);
        status_prompt_again();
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
