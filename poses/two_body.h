// Two fighters on one vertex list, for running the built-in motions outside the
// game: body 1 at vertex index 0 standing at the origin and facing +x, body 2
// at vertex index 330 standing `distance` away along +x and facing body 1.
#pragma once
#include <functional>

#include "poses/motion_library.h"

// players[0] acts on the body at PP = 0, players[1] on the body at PP = 330;
// each one's opponent is the other.
extern PLAYER players[2];

// Builds both bodies from POSE_NEW.DAT in the current folder, body 1 from
// record 0 and body 2 from `opponent_record`: 660 vertices, the faces of body
// 1 coloured as the editor's and those of body 2 with 32 for 48, and both
// records standing, energy 100, the positions, headings and directions that
// match the bodies. Leaves PP at 0. False (and nothing built) when the file is
// missing or holds fewer than `records_needed` whole records (or not the
// opponent's).
bool build_two_body_scene(int records_needed = 4, int opponent_record = 0);

// Runs one motion for fighter `who` (0 or 1) from `first`: sets PP to that
// fighter's body for every step and runs next_motion once per step until it
// is null, or until `max_steps` steps have run (no_move never ends). A held
// guard is let go after `guard_hold` runs of guard_2 by clearing `guarding`,
// which is the game's job. `after_step` (if set) sees the step number from 1
// and the step that ran. PP is put back afterwards. Returns the steps run.
int run_motion(int who, motion_step first, int max_steps, int guard_hold = 2,
               const std::function<void(int, motion_step)>& after_step = {});
