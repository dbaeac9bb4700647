// SDL key positions as the BIOS keyboard codes of the PC keyboard.
#pragma once
#include <SDL.h>

// Scan code of a key that types a character: its US position, the keypad keys
// and the extra key left of Z on 102-key boards; 0 for other keys.
int printing_scan(SDL_Scancode s);

// The whole code of a key that gives no character (or a fixed control
// character): Enter, Esc, Backspace, Tab, the cursor block, F1..F10, the
// keypad with NumLock off; 0 for the rest. F11 and F12 belong to the window.
int special_code(SDL_Scancode s, Uint16 mod);
