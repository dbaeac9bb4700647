// The posing tools in the editor, for the window, the page and an
// interactive headless run (a plain headless run ignores their keys as the
// design's editor does): F4 draws the balance and the joints past their range
// over the figure (the panel always says both), F7 mirrors the pose (one step of undo), F8 turns
// symmetry on and off (a turn of a left or right joint turns its partner the
// mirrored way), F9 pins both feet, then the left only, the right only and
// none (a turn of anything but a pinned leg's own joints leaves the foot where
// it stood), F10 turns reach on
// and off (a left drag on a hand or a foot then brings it to the pointer,
// editor/reach_drag.h). Every result is joint turns, made as typed.
#pragma once
#include <array>

#include "body/foot_pins.h"
#include "body/joint_turns.h"
#include "editor/status_record.h"
#include "editor/undo.h"

// True when the key was one of them and acted.
bool posing_key(int key);

bool reach_mode();

// What a turn must know from before it: where the pinned feet stand, and
// (with symmetry or pins on) the pose, for a step the counters refuse.
struct BeforeTurn {
    std::array<FootPin, 2> feet{};
    std::array<bool, 2> pinned{};
    bool kept = false;
    KeptPose pose{};
};
BeforeTurn posing_before_turn();
// After a typed turn: the partner's mirrored turn under symmetry, then the
// pinned legs' turns that put their feet back. False when a counter cannot
// hold one of them: the pose is put back as it was before the turn and the
// panel says why.
bool posing_after_turn(const BeforeTurn& before, int joint, int degrees);

// How undo names a step the person made on one joint or limb (`one`: "the
// turn of r_elbow", "the reach of r_hand"): under symmetry a sided one's
// partner, named `partner` (null for a middle one), turns with it and is named
// too ("the turn of r_elbow and l_elbow"). A pinned leg's turns are not named:
// they only keep its foot where it stood, as the joints a reach turns are not.
UndoWords symmetric_step_words(const UndoWords& one, const char* partner);
// The turn of one joint as its menu entry names it, with its partner.
UndoWords turn_step_words(int joint);

// The highlighted joint's range, the balance, the pins and the joints past
// their range, in the panel and as marks over the frame.
void publish_posing_status(StatusRecord& status);

// Back to symmetry, pins and reach off (a test starting afresh).
void posing_forget();
