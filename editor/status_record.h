// What the editor is doing, as plain data for whatever sits outside the
// 320 x 200 frame: the window's information panel, a web page beside its
// canvas. The editor fills the one record as things happen; what the layers
// under it report (the prompt and the messages, text/message_history.h; the
// sequence's progress, poses/sequence.h) is copied in whenever the record is shown. Texts are
// UTF-8; a Korean text comes with its English words where the program has
// them.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/mode.h"
#include "platform/show.h"
#include "text/message_history.h"

// Lines drawn over the frame in one colour (0xRRGGBB), under the outlines.
struct FrameMark {
    std::vector<FrameSegment> lines;
    uint32_t rgb = 0xFFFFFF;
};

// A line of the panel about the pose; a warning stands out.
struct PoseNote {
    std::string text;
    bool warning = false;
};

// A line of a mode's own; a strip as the panel's (platform/show.h).
struct ModeLine {
    std::string text;
    bool strip = false;
    std::vector<CellSpan> cells = {};
    PanelTone tone = PanelTone::plain;
};

constexpr int STATUS_SEQUENCE_SIZE = 20;

struct StatusRecord {
    EditorMode mode = EditorMode::menu;
    bool in_timeline = false;  // the timeline runs, a prompt of its own perhaps over it (editor_within)

    // The highlighted menu entry.
    int entry = 0;
    std::string entry_korean, entry_english;
    bool entry_is_joint = false;
    int joint_counter = 0;    // degrees turned since the last load (16-bit, as exported)
    std::string joint_hint;   // what + does on the sample body
    std::string joint_range;  // the counter's range on a human body, from this pose
    bool joint_past_range = false;

    // The prompt being answered and the line typed so far; the caret stands behind it.
    std::string prompt_korean, prompt_english, typed;

    std::vector<StatusMessage> messages;  // oldest first

    // The pose last loaded and the library.
    int pose_number = 0;
    std::string pose_name;
    int library_records = -1;  // whole records in POSE_NEW.DAT; -1 when it cannot be read
    int next_record = -1;      // the number the next save gets
    int saved_record = -1;     // the number the last save got in this run, -1 before

    // The sequence held in memory.
    std::array<int32_t, STATUS_SEQUENCE_SIZE> sequence{};
    int sequence_entering = -1;  // the entry being typed, -1 when not entering
    int playing_entry = -1;      // the entry on the screen during playback
    int playing_pose = -1;

    // The camera.
    float azimuth = 0, polar = 90, zoom = 30;
    int centre_x = 0, centre_y = 0;

    // Lines the editor shows under the mode for a mode of its own (the
    // timeline's strip and keys).
    std::vector<ModeLine> mode_lines;
    std::vector<FrameSegment> onion_outline;  // drawn over the frame like the hover outline

    bool unsaved_turns = false;  // joint turns made since the last pose saved, exported or loaded

    // The pointer: the body part under it or picked, and a joint drag's degrees.
    std::vector<FrameSegment> hover_outline, picked_outline;
    bool dragging = false;
    int drag_degrees = 0;

    // What the editor shows of the pose beyond the frame (balance, pinned
    // feet, joints bent past their range) and says of it.
    std::vector<FrameMark> marks;
    std::vector<PoseNote> pose_notes;

    bool close_asked = false;  // closing now would lose joint turns: asked once
};

// The one record of this run.
StatusRecord& status_record();

// Called after a change: what the layers below report is copied in, and the
// back end is handed what to show of it (platform_show).
void status_record_changed();

// What the back ends show of a record: the panel's lines, the outlines over
// the frame, the page's JSON.
Showing showing_of(const StatusRecord& status);
