// The few services the editor needs of the machine: a 320 x 200 indexed frame,
// its palette, the vertical blank and the keyboard. One header, two back ends
// (an SDL2 window and a headless one driven by a key script); nothing outside
// platform/ knows which one runs.
#pragma once
#include <cstdint>
#include <string>

#include "platform/events.h"
#include "platform/window_scale.h"

// Frames a second of a playback in the window and the page unless
// --playback-fps says otherwise; 70 gives the old retrace's pace.
constexpr int DEFAULT_PLAYBACK_FPS = 10;

struct PlatformOptions {
    bool headless = false;
    std::string keys_path;     // headless: key script file, "-" for standard input
    std::string frames_dir;    // headless: save every page flip here when not empty
    bool interactive = false;  // headless: behave as the window does (arrows with their modifiers, close requests)
    ScaleOptions scale;        // window: how the frame fills it
    int playback_fps = 0;      // window: frames a second of a playback, 0 = the window's default
};

// Chooses the back end; called once by main before anything else.
void platform_init(const PlatformOptions& options);

// Headless back end fed from a script held in memory (tests use this).
void platform_init_headless_script(const std::string& script, const std::string& frames_dir = "",
                                   bool interactive = false);

// 0x13: open the 320 x 200 frame (the window); 3: close it. 0 on success, -1 on failure.
int platform_set_mode(int mode);
// Why the last platform_set_mode failed, in words.
std::string platform_last_error();

// The visible frame: FRAME_BYTES bytes (platform/frame_size.h). Valid for the whole run.
uint8_t* platform_frame();

// 256 entries of red, green, blue, 6 bits each.
void platform_set_palette(const uint8_t* palette768);
// The palette last set, 6-bit components (for screenshots).
const uint8_t* platform_palette();

// Waits for the next vertical blank; shows whatever the frame holds.
void platform_wait_retrace();

// Called by the page flip after the page has been copied to the frame.
void platform_frame_shown();

// BIOS keyboard service: blocking read that removes the key, and a test that
// leaves it; both see keys only (platform/events.h: pointer events passed
// over, a close request read as Esc). Codes: scan code in the high byte,
// character code in the low byte; Left and Right as plain arrows.
int platform_bioskey();
int platform_kbhit();

// The next event of any kind, taken, waiting for one; Left and Right as
// arrow codes (keyboard.h). The editor takes every event it acts on here.
InputEvent platform_next_event();
// The wait of kbhit without its look at the queue: between two frames of a
// playback that takes pointer events too (the timeline's). What came stays
// queued; true when a key waits that is not queued yet.
bool platform_playback_wait();

// The frames a second a back end holds each frame of a playback for between
// key tests (kbhit); 0 goes back to --playback-fps. The timeline plays a
// motion at its own rate.
void platform_set_playback_pace(int fps);
int platform_playback_pace(int otherwise);

// The frame now carries a message line: the window keeps it in view for a
// while before the next page covers it. Nothing happens headless.
void platform_message_shown();

// True for a back end a person works in (the window, the page) and for a
// headless run asked to behave as one (--interactive): conveniences that
// would change what a plain headless run writes are only for them.
bool platform_interactive();

// Ends the run the way the program's own exit does: text mode back, status 0
// (or platform_exit_status when something the run was asked for failed).
[[noreturn]] void platform_quit();

// A line the failure exit adds on standard error (empty: none); the start-up
// sets it to name the folder the data files are sought in.
void platform_set_failure_note(const std::string& note);
std::string platform_failure_note();

// 0, or 1 when a picture the key script or --frames asked for, or a file the
// editor saved, could not be written: the run's final status then tells a
// script that its output is missing.
int platform_exit_status();

// A file the program saves that did not land, and why: headless, one line on standard error, and the run ends with
// status 1 after its keys; the window and the page say it in their messages.
void platform_save_failed(const std::string& file, const std::string& cause);
