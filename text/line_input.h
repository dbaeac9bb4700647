// Typed lines at a prompt, with echo straight onto the visible screen.
#pragma once
#include <cstddef>
#include <cstdint>

// The key that ended a typed line.
enum class LineEnd { enter, esc };

// Reads a line into buffer (capacity bytes, terminator included) at (x, y).
LineEnd get_char(int16_t x, int16_t y, char* buffer, size_t capacity);

// Where a person works (the window, the page, --interactive): Esc cancels
// the command that asked. Elsewhere Esc ends the line as Enter does.
bool line_cancelled(LineEnd end);

// A line that says a whole number: an optional sign and digits, blanks
// around them. A number prompt where a person works takes only these.
bool is_number_line(const char* text);

// get_char for a prompt that wants a number: where a person works, a line
// that is no number (an empty one too) is refused in the panel, erased, and
// asked for again, until a number or Esc ends it.
LineEnd get_number(int16_t x, int16_t y, char* buffer, size_t capacity);
int32_t s_to_value(const char* text);
void Fill_box2(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int colour);
