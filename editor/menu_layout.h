// The command menu's layout: which entry is which, and where the panel at the
// right edge of the frame shows them. The menu draws from it, the status line
// names entries by it, and a pointer finds the entry under it here.
#pragma once

constexpr int MENU_ENTRIES = 51;
// The entries by what they run: the view and centre modes, the zoom steps;
// the pose load, save and export; the sequence's playback, entry, load and save.
constexpr int VIEW_ENTRY = 0, ZOOM_IN_ENTRY = 1, ZOOM_OUT_ENTRY = 2, CENTRE_ENTRY = 3;
constexpr int LOAD_POSE_ENTRY = 4, SAVE_POSE_ENTRY = 5, EXPORT_MOTION_ENTRY = 6;
constexpr int PLAY_SEQUENCE_ENTRY = 7, ENTER_SEQUENCE_ENTRY = 8, LOAD_SEQUENCE_ENTRY = 9, SAVE_SEQUENCE_ENTRY = 10;
constexpr int FIRST_JOINT_ENTRY = 11;  // entries 11..49 are the joints, in joint_list's order
constexpr int EXIT_ENTRY = 50;
constexpr int LAST_ENTRY = MENU_ENTRIES - 1;

constexpr bool is_joint_entry(int entry) { return entry >= FIRST_JOINT_ENTRY && entry < EXIT_ENTRY; }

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
