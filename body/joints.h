// The 39 joints, each a fixed set of turns of vertex ranges, and their counters
// of whole degrees. The joint operations have C linkage: exported motion source
// is C and calls them by these names.
#pragma once
#include <cstdint>

#include "body/joint_names.h"

#define JOINT_DECLARATION(name) void name(float angle);
extern "C" {
EACH_JOINT(JOINT_DECLARATION)
}
#undef JOINT_DECLARATION

#define JOINT_COUNTER(name) extern int16_t v_##name;
EACH_JOINT(JOINT_COUNTER)
#undef JOINT_COUNTER

#define JOINT_ONE(name) +1
constexpr int JOINT_COUNT = 0 EACH_JOINT(JOINT_ONE);
#undef JOINT_ONE
static_assert(JOINT_COUNT == 39);

// The joints in menu order (entry 11 + k is joint k): name, operation, counter.
struct JointEntry {
    const char* name;
    void (*perform)(float angle);
    int16_t* counter;
};
extern const JointEntry joint_list[JOINT_COUNT];

// Sets all 39 counters to 0; moves no vertex.
void reset_value();

// Adds whole degrees to a joint counter, wrapping modulo 65536 as the 16-bit
// counters do (32767 + 1 gives -32768).
void add_to_counter(int16_t& counter, int degrees);
