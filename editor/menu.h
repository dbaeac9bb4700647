// The 51-entry command menu: panel drawing and dispatch (its layout is menu_layout.h).
#pragma once
#include "editor/menu_layout.h"

extern const char* const moving[MENU_ENTRIES];

void draw_menu();
void menu_go();
