// Sequences in: the joint counters that make a library record out of the
// base record, where there are any, so that a list of records becomes a
// motion whose keys can be bent and in-betweened.
#pragma once
#include <string>
#include <vector>

#include "poses/motion_frames.h"

// A record counts as the base with these turns when every vertex, as a save
// stores it (relative to the pelvis apex and the sole corner), is within this
// distance (model units; a tenth of a millimetre is 0.0061).
constexpr double RECOVERY_TOLERANCE = 0.002;

struct Recovery {
    bool found = false;
    JointTurns turns{};
    double deviation = 0;  // the largest vertex distance left, in model units
};

// Searches whole-degree counters (each joint from -180 to 180, one joint at a
// time, again and again while it helps) for base + turns = target. Uses and
// leaves posed the body at PP of the store.
Recovery recover_turns(const PoseRecord& base, const PoseRecord& target);

// The records in order as keys of a motion from `base`: each held `hold`
// frames and moving `move` frames (linear) to the next. A record whose
// counters are found becomes a key of turns; one that is no turn of the base
// stays itself, a key of its own record (a cut), and a note says so.
// `records` holds the base and every record named.
Motion motion_from_records(const std::string& name, const std::vector<int>& numbers, const MotionRecords& records,
                           int base, int hold, int move, std::vector<std::string>& notes);
