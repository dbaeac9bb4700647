// Where the editor takes what the back ends queue (platform/events.h): the
// main loop and the timeline read here, between commands, so no editor code
// runs inside a platform wait. A key is returned; a pointer event goes to the
// gestures (editor/pointer.h), which act at once, and the keys it stands for
// are read in its place; a close request goes to the close rule
// (editor/closing.h). The prompts and the sequence commands read through the
// keyboard service instead, which sees keys only.
#pragma once

// The next key, Left and Right as arrow codes (platform/keyboard.h) for the
// menu's nudges; every pointer event and close request before it acted on.
int next_key();

// Between two frames of the timeline's playback: the frame held up, the
// pointer events that came meanwhile acted on; true when a key or a close
// request waits, which ends the playback.
bool playback_interrupted();

// The key that ended a playback, taken so it does nothing else; a close
// request stays for next_key.
void take_interrupting_key();
