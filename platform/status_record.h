// What the editor is doing, as plain data for whatever sits outside the
// 320 x 200 frame: the window's information panel, a web page beside its
// canvas. The editor and the layers under it fill the one record as things
// happen; a back end only reads it. Texts are UTF-8; a Korean text comes with
// its English words where the program has them.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

enum class InputMode : uint8_t {
    menu,         // arrows move the cursor, Enter runs the entry
    view_angle,   // arrows turn the camera
    centre_move,  // arrows move the body on the screen
    typing,       // a prompt waits for a line
    playback,     // a pose sequence plays until a key
    timeline,     // a mode of the editor's own: its words are in mode_lines
};

enum class MessageTone : uint8_t {
    plain,    // a question with its answer, a notice
    done,     // a save, a turn, a step taken back or made again went through
    refused,  // nothing was done and nothing changed, and why (a cancel, a question asked first)
    failed,   // the command could not do its work
};

struct StatusMessage {
    std::string korean, english;
    MessageTone tone = MessageTone::plain;
    // A message with the topic of the last one takes its place (repeats of
    // one thing read as one line); empty: a line of its own.
    std::string topic;
};

// A line in frame pixels (0..320, 0..200, fractions allowed): outlines drawn
// over the frame by the back end, never into it.
struct FrameSegment {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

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

// Characters first .. first + count - 1 of a strip's line, each in a cell of
// its own on one colour (0xRRGGBB).
struct CellSpan {
    int first = 0, count = 0;
    uint32_t rgb = 0;
    bool operator==(const CellSpan&) const = default;
};

// A line of a mode's own. A strip's characters stand in columns of one width
// and are never wrapped (the panel's edge cuts them), so that strips above
// each other line up column for column; some of them on coloured cells.
struct ModeLine {
    std::string text;
    bool strip = false;
    std::vector<CellSpan> cells = {};
};

constexpr int STATUS_MESSAGES = 6;  // the short history kept
constexpr int STATUS_SEQUENCE_SIZE = 20;

struct StatusRecord {
    InputMode mode = InputMode::menu;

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

    // Filled by the window itself.
    std::string screenshot_path;
    bool close_asked = false;  // closing now would lose joint turns: asked once
};

// The one record of this run.
StatusRecord& status_record();

// Called after a change: a back end that shows the record draws it again.
void status_record_changed();

// A close of the window (or of an interactive headless run) was asked for:
// true when it asks first, since joint turns would be lost and it has not
// asked yet; false when the close goes ahead.
bool close_asks_first();

// A message for the history, after the ones before it (or in the place of
// the last one, of the same topic); the oldest give way.
void status_add_message(StatusMessage message);
