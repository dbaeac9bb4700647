// The 51-entry command menu: panel drawing and dispatch (its entries are
// menu_entries.h, its layout menu_layout.h).
#pragma once
#include <cstdint>

#include "editor/menu_layout.h"

void draw_menu();
void menu_go();

// Zoom times factor (the zoom entries' 1.1 and 0.9), unless that would leave
// the positive normal floats; false when the step is not taken.
bool scale_zoom(double factor);

// What a joint entry does with the degrees typed at its prompt: joint 0..38
// of the joint list turned, its counter raised by the degrees, the turn in
// the panel's history (`typed`: in the place of its prompt's answer). False,
// with the body and every counter as they were and the panel saying why, when
// a counter cannot hold the turn or the turns the posing tools add to it.
bool turn_joint(int joint, int32_t degrees, bool typed);

// A command cancelled by Esc says so in the panel.
void note_cancelled();
