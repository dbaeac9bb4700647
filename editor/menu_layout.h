// Where the command menu's panel at the right edge of the frame shows its
// entries (which entry is which is menu_entries.h). The menu draws from it,
// and a pointer finds the entry under it here.
#pragma once
#include "editor/menu_entries.h"

// The panel shows MENU_ROWS entries from the first row t_menu on.
constexpr int MENU_ROWS = 12;
constexpr int LAST_TOP = LAST_ENTRY - (MENU_ROWS - 1);  // the first row when the exit entry is the last shown
constexpr int MENU_ROW_HEIGHT = 16;

struct MenuBox {
    int x1, y1, x2, y2;  // inclusive, frame pixels
};

constexpr MenuBox MENU_PANEL{176, 1, 319, 198};  // the panel's outline
constexpr int MENU_PANEL_COLOUR = 2;
constexpr int MENU_TEXT_X = 181, MENU_TEXT_Y = 4;  // where row 0's text starts
constexpr int MENU_TEXT_COLOUR = 32;
constexpr int MENU_CURSOR_COLOUR = 4;
constexpr int MENU_CURSOR_X1 = 178, MENU_CURSOR_X2 = 317;

constexpr int menu_row_y(int row) { return MENU_TEXT_Y + MENU_ROW_HEIGHT * row; }

// The highlight around the entry on `row`: one pixel taller than a row, so
// its bottom edge is the next row's first line of pixels.
constexpr MenuBox menu_cursor_box(int row) {
    return {MENU_CURSOR_X1, menu_row_y(row), MENU_CURSOR_X2, menu_row_y(row) + MENU_ROW_HEIGHT};
}

// The panel row under frame pixel (x, y), or -1: the rows' bands inside the
// highlight's columns, each from its top down to the pixel above the next.
constexpr int menu_row_at(int x, int y) {
    if (x < MENU_CURSOR_X1 || x > MENU_CURSOR_X2 || y < MENU_TEXT_Y || y >= menu_row_y(MENU_ROWS)) return -1;
    return (y - MENU_TEXT_Y) / MENU_ROW_HEIGHT;
}
