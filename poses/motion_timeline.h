// A motion of ours: a base pose of the library and keys, each the 39 joint
// counters as the motion export sees a pose (the base record plus one turn
// per moved joint, in joint order), held for some game frames and then moving
// to the next key over some more. The frames in between interpolate the
// counters; every frame's body is the base record with that frame's turns.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "body/joints.h"

enum class Ease : uint8_t { step, linear, eased };
// Each ease's word, in a motion file and wherever the editor names it.
constexpr const char* EASE_WORDS[] = {"step", "linear", "eased"};
constexpr const char* ease_word(Ease e) { return EASE_WORDS[static_cast<int>(e)]; }

using JointTurns = std::array<int16_t, JOINT_COUNT>;  // whole degrees, in joint order

struct MotionKey {
    JointTurns turns{};
    int hold = 1;  // frames the key is shown as it is, at least 1
    int move = 0;  // frames between this key and the next (none after the last)
    Ease ease = Ease::linear;
    int record = -1;  // the record its turns start from; -1: the motion's base
};

// The ranges a motion file may give; a hold fits the record's 8-bit delay
// count (hold - 2 at most 255), so the game can count it down.
constexpr int MOTION_MAX_HOLD = 257;
constexpr int MOTION_MAX_MOVE = 256;
constexpr int MOTION_MAX_KEYS = 999;
constexpr int MOTION_MAX_FPS = 1000;
constexpr int MOTION_GAME_FPS = 70;  // the retrace's pace, one step a frame
constexpr float MOTION_MIN_DISTANCE = 1, MOTION_MAX_DISTANCE = 1000;
constexpr int MOTION_NAME_MAX = 40;

struct Motion {
    std::string name = "motion";  // a C identifier: the game functions are named after it
    int base = 0;                 // the library record every key starts from
    int fps = MOTION_GAME_FPS;
    int opponent = 0;     // the library record the opponent stands in
    float distance = 70;  // how far apart the fighters stand (strikes land at 80 or less)
    std::vector<MotionKey> keys;
};

// The motion's length in game frames: every hold, and every move but the last key's.
int motion_frame_count(const Motion& m);
// The frame (from 0) on which key k is first shown.
int key_first_frame(const Motion& m, int k);

// Where a frame lies: on key `key` (step 0, held) or step `step` of `steps`
// in-betweens after it (1 <= step < steps, steps = move + 1). Frames past the
// end lie on the last key's last frame.
struct FramePlace {
    int key = 0;
    int step = 0;
    int steps = 1;
};
FramePlace frame_place(const Motion& m, int frame);

// The record key k starts from, and the one a frame's body starts from.
int key_record(const Motion& m, int k);
int frame_record(const Motion& m, int frame);

// One counter on in-between `step` of `steps` from `from` to `to`:
//   step:   from until the next key;
//   linear: from + (to - from) * step / steps;
//   eased:  from + (to - from) * s with s = u * u * (3 - 2 u), u = step / steps
//           (smoothstep: slow out of the key, fast in the middle, slow into
//           the next), in exact integers: (to - from) * step^2 * (3 steps - 2 step) / steps^3.
// The fraction is rounded to the nearest whole degree, halves away from zero
// (so a move and its reverse pass the same counters), and added to from.
int16_t in_between(int16_t from, int16_t to, int step, int steps, Ease ease);

// The 39 counters of a frame. A move between keys of different records is a
// cut: its frames show the first key as it is, as a step does.
JointTurns frame_turns(const Motion& m, int frame);

// Whether name can be the game's function name: a C identifier of at most
// MOTION_NAME_MAX characters.
bool is_motion_name(const std::string& name);
