// The 51-entry command menu: panel drawing and dispatch.
#pragma once

constexpr int MENU_ENTRIES = 51;
extern const char* const moving[MENU_ENTRIES];

void draw_menu();
void menu_go();
