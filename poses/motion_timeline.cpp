/*
 * Works out what a motion shows on a given frame. frame_place finds the key or move the frame
 * falls in; frame_record and frame_turns build on it, the latter blending two keys' counters
 * through in_between. Nothing is cached, so changed keys count from the next call.
 */
#include "poses/motion_timeline.h"

#include <cstdlib>

int motion_frame_count(const Motion& m) {
    return key_first_frame(m, static_cast<int>(m.keys.size()) - 1) + (m.keys.empty() ? 0 : m.keys.back().hold);
}

int key_first_frame(const Motion& m, int k) {
    int frame = 0;
    for (int i = 0; i < k && i < static_cast<int>(m.keys.size()); ++i) frame += m.keys[i].hold + m.keys[i].move;
    return frame;
}

FramePlace frame_place(const Motion& m, int frame) {
    const int last = static_cast<int>(m.keys.size()) - 1;
    if (last < 0) return {};
    if (frame < 0) frame = 0;
    // With hold 2 and move 3, frames 0 and 1 lie on key 0, frames 2 to 4 are steps 1 to 3 of 4,
    // and frame 5 reaches key 1. The last key stays out of the loop, so its move never counts.
    for (int k = 0; k < last; ++k) {
        const MotionKey& key = m.keys[k];
        if (frame < key.hold) return {k, 0, key.move + 1};
        frame -= key.hold;
        if (frame < key.move) return {k, frame + 1, key.move + 1};
        frame -= key.move;
    }
    return {last, 0, 1};
}

int16_t in_between(int16_t from, int16_t to, int step, int steps, Ease ease) {
    if (ease == Ease::step || steps <= 0 || step <= 0) return from;
    if (step >= steps) return to;
    const long long delta = static_cast<long long>(to) - from;
    long long num = step, den = steps;
    if (ease == Ease::eased) {
        num = static_cast<long long>(step) * step * (3LL * steps - 2LL * step);
        den = static_cast<long long>(steps) * steps * steps;
    }
    // Needs 64 bits: at 257 steps num nears 17 million, and a turn of 360 degrees takes the
    // product past 32.
    const long long p = std::llabs(delta) * num;
    long long q = p / den;
    // Rounding the size of the change sends a half towards `to`: 0 to 45 at step 1 of 2 gives 23.
    if (2 * (p % den) >= den) ++q;  // halves away from zero
    return static_cast<int16_t>(from + (delta < 0 ? -q : q));
}

int key_record(const Motion& m, int k) {
    if (k < 0 || k >= static_cast<int>(m.keys.size()) || m.keys[k].record < 0) return m.base;
    return m.keys[k].record;
}

int frame_record(const Motion& m, int frame) { return key_record(m, frame_place(m, frame).key); }

JointTurns frame_turns(const Motion& m, int frame) {
    if (m.keys.empty()) return {};
    const FramePlace at = frame_place(m, frame);
    const MotionKey& key = m.keys[at.key];
    // A step above 0 occurs only before the last key, so key + 1 exists below.
    if (at.step == 0 || key_record(m, at.key) != key_record(m, at.key + 1)) return key.turns;
    const MotionKey& next = m.keys[at.key + 1];
    JointTurns turns{};
    for (int j = 0; j < JOINT_COUNT; ++j)
        turns[j] = in_between(key.turns[j], next.turns[j], at.step, at.steps, key.ease);
    return turns;
}

bool is_motion_name(const std::string& name) {
    if (name.empty() || name.size() > MOTION_NAME_MAX) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        if (!letter && !(i > 0 && c >= '0' && c <= '9')) return false;
    }
    return true;
}
