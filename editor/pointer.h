// The mouse in the editor: each action is answered with the keys it stands
// for, posted into the keyboard queue where the action happened, so a run
// with the mouse and a run with those keys draw the same frames and write
// the same files. Outlines of the part under the pointer and of the picked
// part go to the status record, for the window to draw over the frame.
#pragma once
#include <vector>

#include "platform/events.h"
#include "platform/status_record.h"

// The listener set_init hands to the keyboard service.
void pointer_event(const PointerEvent& event);

// The outlines for the body as it is projected now (called once per frame).
void publish_pointer_status(StatusRecord& status);

// Forgets the gesture in progress and the picked part.
void pointer_forget();

// The body part drawn at frame pixel (x, y), -1 for none; the joints that
// move that part against the one it hangs from, in menu order.
int part_at(int x, int y);
std::vector<int> joints_of_part(int part);

// The keys that move the menu cursor from the highlighted entry to `entry`.
std::vector<int> cursor_keys_to(int entry);
