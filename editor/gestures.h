// What the pointer's gestures do, as commands of the editor: each acts on the
// editor's state at once (no trip of the menu cursor, no view mode entered),
// and the gesture then asks for one frame. Where a key sequence does the same
// (a whole notch's zoom, an orbit of whole tens of degrees, a centre move of
// whole fives) the state is the one those keys leave.
#pragma once

// Posted by a gesture that acted: the main loop reads it as a key no mode
// takes, so it only draws the next frame. No keyboard gives the code.
constexpr int GESTURE_FRAME_KEY = 0xE800;

// The wheel over the body: `notches` away from the user zoom in (x 1.1 each,
// as the zoom entry; towards the user x 0.9 each, as zoom out), a fraction
// of one (a trackpad's small steps) by as much less; about frame pixel
// (x, y), which stays where it is on the frame.
void zoom_about(int x, int y, double notches);

// The eye swung by whole degrees: round the body to the right, and down
// (towards a view from above).
void orbit_by(int degrees_right, int degrees_down);

// The body moved on the frame by whole pixels.
void move_centre_by(int dx, int dy);

// A joint turned live by a drag: begin keeps the body as it is; each move
// shows the body as the typed turn of that many degrees would leave it; the
// end makes that turn, exactly as Enter, the degrees, Enter do, as one step
// of undo (0 degrees: the body as it was, no step). Cancel puts it back.
void joint_drag_begin(int joint);
void joint_drag_to(int degrees);
void joint_drag_end(int degrees);
void joint_drag_cancel();
