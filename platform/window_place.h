// The window's size, position and full-screen state, kept between runs in a
// small text file in the user's folder for the editor (SDL's pref path).
#pragma once
#include <string>

struct WindowPlace {
    bool known = false;
    int x = 0, y = 0, w = 0, h = 0;  // the window as it was last shown, not full screen
    bool fullscreen = false;
};

// "x 100\ny 80\nwidth 960\nheight 720\nfullscreen 0\n"; unknown lines are
// skipped. A text without all five, or with values no window can have, is not known.
WindowPlace parse_window_place(const std::string& text);
std::string format_window_place(const WindowPlace& place);

// The file in the pref path; an unknown place when there is none or it is unreadable.
WindowPlace load_window_place();
// Written beside and renamed over, so a run killed meanwhile leaves the old file.
void save_window_place(const WindowPlace& place);
