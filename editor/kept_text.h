// What the frame draws that rarely changes (the title, the menu panel), kept
// as the pixels it wrote and written again instead of being composed and
// outlined anew every frame.
#pragma once
#include <cstdint>

// Exactly houttextxy: the same pixels on the page, the same han_bitmap and
// eng_bitmap afterwards.
void houttextxy_kept(int16_t x, int16_t y, const char* text, int colour);

// Exactly draw(a, b), kept like the texts: for a drawing whose pixels and
// glyph bitmaps depend on nothing but a, b and the fonts, and which only sets
// them, whatever was there (as text drawing and boxes do).
void draw_kept(void (*draw)(int, int), int a, int b);

// Forgets every kept text and drawing if the fonts changed since. draw_frame asks once per
// frame, before the title; whatever changes a font and then draws kept texts
// outside draw_frame must ask first.
void forget_kept_texts_if_fonts_changed();
