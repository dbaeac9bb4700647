// The page's key events (the browser's KeyboardEvent code, key and
// modifiers) as the BIOS keyboard codes the window gives for the same keys.
#pragma once
#include <string_view>

struct DomKey {
    std::string_view code;  // the key's position, e.g. "KeyA", "Numpad8", "ArrowUp"
    std::string_view key;   // what it types under the user's layout, e.g. "a", "ㅁ", "ArrowUp", "Enter"
    bool ctrl = false, shift = false, alt = false;
};

// The whole BIOS code, or 0 for a key the editor is not given (the page's own
// F11 and F12, Ctrl and Alt combinations the browser keeps, modifiers alone).
int dom_key_code(const DomKey& k);
