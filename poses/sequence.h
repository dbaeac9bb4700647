// The pose sequence the editor plays back as motion, and its 40-byte files.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int FOLLOW_ENTRIES = 20;
extern int32_t follow[FOLLOW_ENTRIES];

// Entry reads typed lines at the editor's prompt and playback shows each pose
// as one of the editor's frames. Both belong to the editor, which sits above
// this folder, so the editor hands them in (set_init does). Until then a
// typed line is empty, its value 0, and a frame draws nothing.
struct SequenceHooks {
    void (*get_char)(int16_t x, int16_t y, char* buffer, size_t capacity);
    int32_t (*s_to_value)(const char* text);
    void (*draw_frame)();
};
extern SequenceHooks sequence_hooks;

void follow_pose_set();
void follow_pose_go();
void read_follow_pose();
void write_follow_pose();
