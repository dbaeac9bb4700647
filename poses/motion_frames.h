// A motion's frames on the vertex list: the body of each frame as the game
// step of that frame builds it, and what it touches of the opponent.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "poses/file_format.h"
#include "poses/motion_timeline.h"

// Poses the body that starts at PP: the base record placed at (pos_x, pos_y,
// 0), turned by `heading` about its own pelvis apex, then one turn per joint
// whose counter is not 0, in joint order, by the counter's degrees in
// radians (deg_to_rad, as the menu turns them). This is what the exported
// game step does, call for call.
void pose_turns(const PoseRecord& base, const JointTurns& turns, float pos_x = 0, float pos_y = 0, float heading = 0);
// The library records a motion starts its keys from, by number.
using MotionRecords = std::map<int, PoseRecord>;
// The frame's record with the frame's turns.
void pose_motion_frame(const Motion& m, const MotionRecords& records, int frame);

// The striking limbs of the motion library, tested as its strikes test them:
// a hand lands on the head, the torso or a leg (an arm stops it), the shin and
// foot on any part.
struct StrikeLimb {
    const char* name;
    short first, last;  // from PP
    bool any_part;
};
constexpr int STRIKE_LIMB_COUNT = 3;
constexpr StrikeLimb STRIKE_LIMBS[STRIKE_LIMB_COUNT] = {
    {"left_hand", 167, 245, false},
    {"right_hand", 63, 141, false},
    {"right_foot", 262, 287, true},
};

// One frame's contact test: hit_check's code for each striking limb (the
// opponent's part it touches first, 0 for none).
struct FrameContact {
    uint8_t code[STRIKE_LIMB_COUNT] = {};
};
// Whether limb l lands with that code.
bool limb_lands(int limb, int code);
bool frame_lands(const FrameContact& c);
// What the library's strike rules would set in a standing, unguarded
// opponent's hit_kind for the first limb that lands (0 for none).
int frame_hit_kind(const FrameContact& c);
// "left_hand on head, right_foot on torso", or "" when nothing touches.
std::string contact_text(const FrameContact& c);
// The opponent's part of a hit_check code: head, torso, right_arm, left_arm,
// right_leg, left_leg ("" for 0).
const char* contact_part(int code);

// Reads the base record and every key's own record of the library.
bool read_motion_records(const Motion& m, const char* library, MotionRecords& records, std::string& why);

// Builds the two-body store for the motion from ./POSE_NEW.DAT: `distance`
// set to the motion's, body 2 the opponent's record facing body 1, and the
// records the keys start from read into `records`. False with the reason
// when the library is missing or lacks one of them.
bool build_motion_scene(const Motion& m, MotionRecords& records, std::string& why);

// Every frame's contact test, body 1 posed frame by frame (it is left on the
// last frame). Needs the store build_motion_scene makes.
std::vector<FrameContact> motion_contacts(const Motion& m, const MotionRecords& records);

// Startup, active and recovery in frames: the frames before the first frame
// that lands, the first to the last that lands, and those after it; they add
// up to the motion's length. Without a landing frame there are none.
struct FrameData {
    bool lands = false;
    int startup = 0, active = 0, recovery = 0;
};
FrameData frame_data(const std::vector<FrameContact>& contacts);
// "startup S active A recovery R"; "startup - active 0 recovery -" without a landing frame.
std::string frame_data_line(const FrameData& d);
