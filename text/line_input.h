// Typed lines at a prompt, with echo straight onto the visible screen.
#pragma once
#include <cstddef>
#include <cstdint>

// Reads a line into buffer (capacity bytes, terminator included) at (x, y).
void get_char(int16_t x, int16_t y, char* buffer, size_t capacity);
int32_t s_to_value(const char* text);
void Fill_box2(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int colour);
