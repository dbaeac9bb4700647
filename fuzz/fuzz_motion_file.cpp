// A motion file of any bytes: parsed, and where it is taken, written out and
// read back to the same text, its frames and the in-betweens of each counter
// within the two keys they lie between.
#include <algorithm>
#include <string_view>

#include "fuzz_editor.h"
#include "poses/motion_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const MotionParse p = parse_motion(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!p.ok) {
        FUZZ_CHECK(!p.reason.empty());
        return 0;
    }
    const std::string text = format_motion(p.motion);
    const MotionParse back = parse_motion(text);
    FUZZ_CHECK(back.ok && format_motion(back.motion) == text);

    const Motion& m = p.motion;
    const int frames = motion_frame_count(m);
    FUZZ_CHECK(frames >= 1);
    // Every frame, or a spread of them in a long motion.
    for (int f = 0; f < frames; f += 1 + frames / 512) {
        const FramePlace at = frame_place(m, f);
        const JointTurns t = frame_turns(m, f);
        const MotionKey& a = m.keys[at.key];
        const MotionKey& b = m.keys[std::min<size_t>(at.key + 1, m.keys.size() - 1)];
        for (int j = 0; j < JOINT_COUNT; ++j)
            FUZZ_CHECK(t[j] >= std::min(a.turns[j], b.turns[j]) && t[j] <= std::max(a.turns[j], b.turns[j]));
    }
    return 0;
}
