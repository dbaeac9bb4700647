// The window's input: SDL's keyboard events as BIOS key codes and its mouse
// as pointer events in frame pixels, both posted into the event queue
// (events.h). The window's own keys never reach the editor.
#pragma once
#include <SDL.h>

#include <functional>

#include "platform/events.h"
#include "platform/window_scale.h"

// What a key asks of the window itself rather than of the editor.
enum class WindowCommand {
    NONE,
    TOGGLE_FULLSCREEN,  // F11, Alt+Enter
    SCREENSHOT,         // F12
    TOGGLE_HELP,        // F1: every key and mouse action in the panel
    TOGGLE_PANEL,       // F2: the information panel hidden or shown
};

// Frame pixels for a point in the window's coordinates.
using ToFrame = std::function<FramePoint(int window_x, int window_y)>;

class WindowInput {
public:
    // Posts what a keyboard or mouse event means; the window's own keys come
    // back as a command instead. Events of other kinds are left alone.
    WindowCommand handle(const SDL_Event& event, const ToFrame& to_frame);

private:
    WindowCommand key_down(const SDL_KeyboardEvent& key);
    void text_input(const char* text);
    void pointer(PointerEvent::Kind kind, int window_x, int window_y, unsigned button, const ToFrame& to_frame);
    void button(const SDL_MouseButtonEvent& b, PointerEvent::Kind kind, const ToFrame& to_frame);
    void wheel(const SDL_MouseWheelEvent& w);

    int pending_scan_ = 0;  // scan code of the printing key whose text is still to come
};
