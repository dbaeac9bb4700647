// The mouse in the editor: what each press, drag, release and turn of the
// wheel means, acted on at once as the editor's commands (editor/gestures.h)
// or, for the menu's rows, as the cursor keys and Enter. Outlines of the part
// under the pointer and of the part the highlighted joint bends go to the
// status record, for the window to draw over the frame.
#pragma once
#include <vector>

#include "editor/parts_on_screen.h"  // what a gesture finds on the body
#include "editor/status_record.h"
#include "platform/events.h"

// What a pointer event does, taken where the editor reads (editor/input.h):
// a gesture acts at once; the keys it stands for come back, to be read in its
// place (GESTURE_FRAME_KEY for the frame a gesture that acted asks).
std::vector<int> pointer_event(const PointerEvent& event);

// The outlines for the body as it is projected now (called once per frame).
void publish_pointer_status(StatusRecord& status);

// The pointer as the back end last saw it (platform_events().pointer()):
// one that left the window while no one took its events (a prompt, a
// playback) outlines no part any more.
void pointer_catch_up(const PointerEvent& last);

// Forgets the gesture in progress and the picked part.
void pointer_forget();

// Ends a gesture under way without acting (a live joint turn is put back):
// a key read during a drag, or a mode where gestures do not act.
void pointer_drop_gesture();
