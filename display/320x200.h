// Mode 13h screen, the off-screen page, the palette load, the drawing
// primitives and the program's single failure exit.
#pragma once
#include <cstdint>

#include "platform/frame_size.h"

// Every page is the frame's size, so that a flip copies it whole: pixel
// (x, y) at y * PAGE_WIDTH + x.
constexpr int PAGE_WIDTH = FRAME_WIDTH, PAGE_HEIGHT = FRAME_HEIGHT, PAGE_BYTES = FRAME_BYTES;

extern uint8_t* scrn1;   // drawing page, PAGE_BYTES bytes
extern uint8_t* scrn2;   // spare page, PAGE_BYTES bytes
extern uint8_t* screen;  // the visible frame

int Set_mode(int mode);
void Init_screen();
void Close_screen();
void Wait_retrace();
void Page_flip();
// Page_flip(), then Clear(colour), in one pass over the page.
void Page_flip_and_clear(int colour);
void Scrcpy(const uint8_t* source, uint8_t* destination);
void Xfer(int x1, int y1, int x2, int y2, const uint8_t* source, uint8_t* destination);
void Clear(int colour);
void Set_palette(const uint8_t* palette768);
[[noreturn]] void output_message(const char* message);

void Line(int x1, int y1, int x2, int y2, int colour);
void Hline(int x1, int x2, int y, int colour);
void Vline(int x, int y1, int y2, int colour);
void Box(int x1, int y1, int x2, int y2, int colour);
void Fill_box(int x1, int y1, int x2, int y2, int colour);
