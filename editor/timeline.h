// The timeline: a mode of ours (F6 in the menu, in the window, the page and
// interactive headless runs) where a motion is made of keys with holds and
// in-betweens, shown beside the opponent frame by frame with the frames where
// a strike lands and its frame data, played at the game's rate, saved and
// opened as motion files and written out as game source.
#pragma once
#include <vector>

// Whether F6 opens the timeline in this run: not in a plain headless run,
// which stays the design's key for key.
bool timeline_available();

struct PointerEvent;
// The mouse in the timeline, answered with its keys: the wheel steps frames
// (away from you: on); a left drag sideways from the fighter turns the joint
// in the key by a degree a frame pixel as { and } would, live, and is one
// undo step at its release; from anywhere else it scrubs a
// frame per 4 frame pixels; a left click plays or stops; a right click goes
// to the next key and a middle click to the key before.
std::vector<int> timeline_pointer(const PointerEvent& e);

// Runs the timeline until F6 again, then puts the editor's body, counters and
// camera back as they were.
void timeline_mode();

// The camera the timeline shows its two fighters by (F5 there gives it back).
void timeline_side_camera();
