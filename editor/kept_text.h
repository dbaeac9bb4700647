// Texts of the frame that rarely change (the title, the menu entries), kept as
// the pixels they wrote and written again instead of being composed and
// outlined anew every frame.
#pragma once
#include <cstdint>

// Exactly houttextxy: the same pixels on the page, the same han_bitmap and
// eng_bitmap afterwards.
void houttextxy_kept(int16_t x, int16_t y, const char* text, int colour);

// Forgets every kept text if the fonts changed since. draw_frame asks once per
// frame, before the title; whatever changes a font and then draws kept texts
// outside draw_frame must ask first.
void forget_kept_texts_if_fonts_changed();
