// The page's key events as BIOS codes: the same codes the window gives for
// the same keys (the scan code of the US position, the typed character), and
// nothing for the keys the page or the browser keeps.
#include <gtest/gtest.h>

#include "platform/keyboard.h"
#include "platform/web_keys.h"

namespace {

struct Case {
    const char* what;
    DomKey key;
    int code;
};

// clang-format off
const Case CASES[] = {
    {"letter", {"KeyA", "a"}, 0x1E61},
    {"capital", {"KeyA", "A", false, true}, 0x1E41},
    {"digit row", {"Digit3", "3"}, 0x0433},
    {"shifted digit", {"Digit3", "#", false, true}, 0x0423},
    {"space", {"Space", " "}, 0x3920},
    {"minus for negative angles", {"Minus", "-"}, 0x0C2D},
    {"backquote", {"Backquote", "`"}, 0x2960},
    {"the extra key of 102-key boards", {"IntlBackslash", "<"}, 0x563C},
    {"keypad digit with NumLock", {"Numpad3", "3"}, 0x5133},
    {"keypad minus", {"NumpadSubtract", "-"}, 0x4A2D},
    {"another layout: the position's scan, the layout's letter", {"KeyQ", "a"}, 0x1061},
    {"a letter outside ASCII keeps only the scan code", {"KeyA", "\xe3\x85\x81"}, 0x1E00},
    {"no known position: the US key of the character", {"", "a"}, 0x1E61},
    {"Enter", {"Enter", "Enter"}, KEY_ENTER},
    {"keypad Enter", {"NumpadEnter", "Enter"}, KEY_ENTER},
    {"Esc", {"Escape", "Escape"}, KEY_ESC},
    {"Backspace", {"Backspace", "Backspace"}, KEY_BACKSPACE},
    {"Tab", {"Tab", "Tab"}, KEY_TAB},
    {"Shift+Tab", {"Tab", "Tab", false, true}, 0x0F00},
    {"cursor key", {"ArrowUp", "ArrowUp"}, KEY_UP},
    {"keypad without NumLock is the cursor block", {"Numpad8", "ArrowUp"}, KEY_UP},
    {"keypad 5 without NumLock", {"Numpad5", "Clear"}, 0x4C00},
    {"Page Down", {"PageDown", "PageDown"}, KEY_PGDN},
    {"F1", {"F1", "F1"}, 0x3B00},
    {"F10", {"F10", "F10"}, 0x4400},
    {"undo", {"KeyZ", "z", true}, 0x2C1A},
    {"redo", {"KeyY", "y", true}, 0x1519},
    {"Ctrl+Shift+Z is redo too", {"KeyZ", "Z", true, true}, 0x2C19},
    {"undo on a layout with Z elsewhere", {"KeyW", "z", true}, 0x111A},
    {"AltGr typing a character", {"KeyQ", "@", true, true, true}, 0x1040},
    // The page's own keys and those the browser keeps.
    {"F11 is the page's", {"F11", "F11"}, 0},
    {"F12 is the page's", {"F12", "F12"}, 0},
    {"Ctrl+C stays the browser's", {"KeyC", "c", true}, 0},
    {"Ctrl+Alt+Z stays the browser's", {"KeyZ", "z", true, false, true}, 0},
    {"Alt+letter stays the browser's", {"KeyF", "f", false, false, true}, 0},
    {"a modifier alone", {"ShiftLeft", "Shift"}, 0},
    {"a dead key", {"Quote", "Dead"}, 0},
    {"input method at work", {"KeyA", "Process"}, 0},
};
// clang-format on

TEST(WebKeys, CodesAsTheWindowGivesThem) {
    for (const Case& c : CASES) EXPECT_EQ(dom_key_code(c.key), c.code) << c.what;
}

}  // namespace
