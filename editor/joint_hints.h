// One line per joint saying which way a positive angle turns it, as seen on
// our sample fighter in its start stance (it faces +x; "its left" is +y).
#pragma once

// The hint for joint `joint` (its JointId, body/skeleton.h); an empty text for a number that is no joint.
const char* joint_hint(int joint);
