/*
 * Turns one StatusRecord into toned lines of text, keeping no state between calls. panel_lines
 * appends to a single vector, directly and through the add_ helpers, so the order of the calls is
 * the order on the panel. What appears depends on in_timeline, which swaps the menu's parts out,
 * and on optional fields, where an empty string or a negative number means there is nothing to
 * show. help_lines stands apart and reads no status.
 */
#include "editor/panel_lines.h"

#include <cstdio>

#include "editor/menu_entries.h"

namespace {

// The switch has no default and names each mode it words; a value outside them falls through to
// the empty string at the end.
std::string mode_words(EditorMode mode) {
    switch (mode) {
        case EditorMode::menu:
        case EditorMode::exiting: return "Menu: Up/Down choose, Enter runs the entry";
        case EditorMode::view: return "View angle: arrows turn the camera, Enter back to the menu";
        case EditorMode::centre: return "Centre move: arrows move the body, Enter back to the menu";
        // A sequence entry types pose numbers.
        case EditorMode::prompt:
        case EditorMode::sequence_entry: return "Typing: Enter ends the line, Esc cancels the command";
        case EditorMode::playback: return "Playing the sequence: any key stops it";
        case EditorMode::timeline: return "Timeline (F6 leaves it)";
    }
    return "";
}

// The separator appears only when both texts are there, so a message in one language has no stray
// dash.
std::string both(const std::string& korean, const std::string& english) {
    if (korean.empty()) return english;
    if (english.empty()) return korean;
    return korean + " - " + english;
}

// A camera value as it is, without a tail of zeros ("20", "27.13").
std::string number(float value) {
    char text[64];
    // A float cannot hold 27.13 exactly, and widening it to double would show the error in later
    // digits; six significant digits round it back to "27.13".
    std::snprintf(text, sizeof text, "%.6g", static_cast<double>(value));
    return text;
}

// 5 gives "+5", -5 gives "-5" and 0 gives a bare "0", as to_string supplies the minus itself.
std::string signed_degrees(int n) { return (n > 0 ? "+" : "") + std::to_string(n); }

// Has two forms. While a sequence is being entered (sequence_entering is 0 or more) it shows the
// numbers given so far and the room left; otherwise it shows the stored sequence and whether an
// end mark closes it.
void add_sequence(std::vector<PanelLine>& out, const StatusRecord& s) {
    std::string line = "Sequence:";
    int shown = 0;
    bool end_mark = false;
    for (int32_t entry : s.sequence) {
        // Slots from sequence_entering on are not entered yet, so whatever they hold must not be
        // shown.
        if (s.sequence_entering >= 0 && shown >= s.sequence_entering) break;
        // Any negative number is the end mark; the entries behind it are not listed.
        if (entry < 0) {
            end_mark = true;
            break;
        }
        line += " " + std::to_string(entry);
        ++shown;
    }
    if (s.sequence_entering >= 0) {
        out.push_back({line + " ...", PanelTone::plain});
        // sequence_entering counts from 0 and the text from 1: at 3 the user is on entry 4, and
        // the room is the full size less 3, the current entry included.
        out.push_back({"Entering entry " + std::to_string(s.sequence_entering + 1) + " of " +
                           std::to_string(STATUS_SEQUENCE_SIZE) + ", room for " +
                           std::to_string(STATUS_SEQUENCE_SIZE - s.sequence_entering) + "; a negative number ends it",
                       PanelTone::quiet});
        return;
    }
    if (shown == 0 && end_mark) line += " (empty: starts with its end mark)";
    out.push_back({line + (end_mark ? "  [end]" : "  [no end mark: all 20 play]"), PanelTone::plain});
    // Nine numbers and the end mark fill ten entries. A tenth number moves the mark to entry 11,
    // past what the file keeps, so the note starts at ten numbers and not at eleven.
    if (shown > 9 || !end_mark) out.push_back({"A sequence file keeps entries 1 to 10 only", PanelTone::quiet});
}

// The menu's own lines: the highlighted entry, in its row's words, and a
// joint drag on it.
void add_entry(std::vector<PanelLine>& out, const StatusRecord& s) {
    // The result can be null, so each later use tests it first; an entry without a row still gets
    // its number, followed by no words.
    const MenuEntry* entry = menu_entry(s.entry);
    if (entry != nullptr && entry->joint >= 0) {
        out.push_back({"Entry " + std::to_string(s.entry) + ": joint " + entry->english + ", counter " +
                           signed_degrees(s.joint_counter),
                       PanelTone::plain});
        // `hint` and `nudge` are read through the pointer, so a row without one needs an empty
        // string, not a null pointer.
        if (*entry->hint != 0) out.push_back({entry->hint, PanelTone::quiet});
        if (!s.joint_range.empty())
            out.push_back({s.joint_range, s.joint_past_range ? PanelTone::warning : PanelTone::quiet});
        // The same menu_shown test as in nudge_keys, so the arrows are offered only in modes where
        // they turn the joint.
        if (menu_shown(s.mode) && *entry->nudge != 0)
            out.push_back({std::string("Left/Right ") + entry->nudge, PanelTone::quiet});
    } else {
        out.push_back({"Entry " + std::to_string(s.entry) + ": " +
                           (entry != nullptr ? both(entry->korean, entry->english) : std::string()),
                       PanelTone::plain});
    }
    if (s.dragging && entry != nullptr)
        out.push_back({"Turning " + std::string(entry->english) + " by " + signed_degrees(s.drag_degrees) +
                           " (release keeps it, a key puts it back)",
                       PanelTone::typed});
}

// The pose, the library, the sequence and the camera: what the menu's
// entries work on.
void add_library(std::vector<PanelLine>& out, const StatusRecord& s) {
    char pose[16];
    // Pads to three digits, so pose 7 reads "007"; a longer number is shown in full.
    std::snprintf(pose, sizeof pose, "%03d", s.pose_number);
    out.push_back({"Pose " + std::string(pose) + " " + s.pose_name, PanelTone::plain});
    // A negative count stands for a library that could not be read; 0 is a readable one without
    // records and takes the other branch.
    if (s.library_records < 0)
        out.push_back({"POSE_NEW.DAT cannot be read", PanelTone::failure});
    else
        out.push_back({"POSE_NEW.DAT: " + std::to_string(s.library_records) + " records; the next save is record " +
                           std::to_string(s.next_record),
                       PanelTone::plain});
    // Record 0 is a real record, so only a negative number means that there is no save to report.
    if (s.saved_record >= 0) out.push_back({"Last save: record " + std::to_string(s.saved_record), PanelTone::good});
    if (s.unsaved_turns) out.push_back({"Joint turns since the last save or load", PanelTone::warning});
    add_sequence(out, s);
    out.push_back({"Camera: azimuth " + number(s.azimuth) + ", polar " + number(s.polar) + ", zoom " + number(s.zoom) +
                       ", centre " + std::to_string(s.centre_x) + ", " + std::to_string(s.centre_y),
                   PanelTone::plain});
}

}  // namespace

// In the timeline the panel is the timeline's: its lines, what is typed and
// said; the menu's entry, library, sequence and camera (fixed there) wait
// behind it until F6 leaves.
std::vector<PanelLine> panel_lines(const StatusRecord& s) {
    std::vector<PanelLine> out;
    const bool timeline = s.in_timeline;
    // in_timeline and the mode are separate: a prompt opened from the timeline has mode prompt and
    // reads "Timeline - Typing: ...". The timeline mode's own words already begin with the name,
    // so they get no prefix.
    out.push_back({timeline && s.mode != EditorMode::timeline ? "Timeline - " + mode_words(s.mode) : mode_words(s.mode),
                   PanelTone::heading});
    for (const ModeLine& line : s.mode_lines) out.push_back({line.text, line.tone, line.strip, line.cells});
    // In the timeline a close would lose the motion too, or the turns the editor left.
    const char* not_saved =
        timeline ? "The motion or the editor's joint turns are not saved" : "Joint turns are not saved";
    if (s.close_asked)
        out.push_back({std::string(not_saved) + ". Close the window again to quit.", PanelTone::warning});
    if (!timeline) add_entry(out, s);
    for (const PoseNote& note : s.pose_notes)
        out.push_back({note.text, note.warning ? PanelTone::warning : PanelTone::plain});

    // The prompt and what is typed so far, in full.
    if (!s.prompt_korean.empty()) {
        // The Korean prompt decides whether either line appears; the English one is shown only
        // beneath it. The caret goes on the first line alone.
        out.push_back({s.prompt_korean + s.typed + CARET, PanelTone::typed});
        if (!s.prompt_english.empty()) out.push_back({s.prompt_english + " " + s.typed, PanelTone::quiet});
    }
    // playing_entry counts from 0, so 0 is shown as entry 1; the pose number is shown as it is.
    if (s.mode == EditorMode::playback && s.playing_entry >= 0)
        out.push_back(
            {"Playing entry " + std::to_string(s.playing_entry + 1) + ": pose " + std::to_string(s.playing_pose),
             PanelTone::plain});

    out.push_back({"", PanelTone::plain});
    out.push_back({"Messages", PanelTone::heading});
    if (s.messages.empty()) out.push_back({"(none yet)", PanelTone::quiet});
    for (const StatusMessage& m : s.messages) {
        const bool failed = m.tone == MessageTone::failed;
        const PanelTone tone = failed                           ? PanelTone::failure
                               : m.tone == MessageTone::refused ? PanelTone::warning
                               : m.tone == MessageTone::done    ? PanelTone::good
                                                                : PanelTone::plain;
        // A failure is marked by the word as well as by its tone, so it can be told apart where
        // tones are not drawn.
        out.push_back({(failed ? "FAILED: " : "") + both(m.korean, m.english), tone});
    }

    out.push_back({"", PanelTone::plain});
    if (!timeline) {
        add_library(out, s);
        out.push_back({"", PanelTone::plain});
    } else if (s.unsaved_turns) {
        // add_library, which carries the unsaved turns warning for the menu, is not called in the
        // timeline, so the warning is given here.
        out.push_back({not_saved, PanelTone::warning});
        out.push_back({"", PanelTone::plain});
    }
    out.push_back(
        {timeline ? "F1 keys and mouse   F2 hide this panel" : "F1 keys and mouse   F2 hide this panel   F5 reset view",
         PanelTone::quiet});
    return out;
}

// The list is built on the first call and each caller gets a copy. Joint 0's nudge text stands for
// every joint, so a joint with a different text would make that line wrong.
std::vector<PanelLine> help_lines() {
    // clang-format off
    static const std::vector<PanelLine> lines = {
        {"Keys (F1 again closes this)", PanelTone::heading},
        {"Up/Down, PgUp/PgDn, Home/End: move the menu cursor"},
        {"Enter: run the entry; end a typed line"},
        {"Esc: cancels a prompt's command; leaves view / centre mode"},
        {std::string("Left/Right on a joint: ") + menu_entries[entry_of_joint(0)].nudge},  // every joint's
        {"arrows in view / centre mode: turn the camera / move the body"},
        {"F5: the view as it starts"},
        {"F6: the timeline of a motion, and back (its keys show in the panel)"},
        {"F4: draw the balance and joints past their range / stop"},
        {"F7: mirror the pose, left and right exchanged"},
        {"F8: symmetry on / off (a left or right turn turns its partner)"},
        {"F9: pin both feet, then the left only, the right only, neither"},
        {"F10: reach on / off"},
        {"Ctrl+Z / Ctrl+Y: undo / redo turns, loads, saves"},
        {"F11 or Alt+Enter: full screen"},
        {"F12: screenshot"},
        {"F2: hide / show this panel"},
        {"", PanelTone::plain},
        {"Mouse", PanelTone::heading},
        {"wheel over the menu: move the cursor"},
        {"click a row: put the cursor there"},
        {"click the highlighted row: run it (a double click too)"},
        {"press on the body: pick the part's joint; click again: next joint"},
        {"left drag sideways on it: turn the joint as you drag"},
        {"right drag: orbit the view (a degree a pixel)"},
        {"middle or Shift drag: move the centre"},
        {"with reach on (F10), drag a hand or a foot: it goes where you drag"},
        {"wheel over the body: zoom in / out where the pointer is"},
        {"", PanelTone::plain},
        {"The menu cursor stays where you left it.", PanelTone::quiet},
        {"", PanelTone::plain},
        {"Timeline (F6 on and off)", PanelTone::heading},
        {"Left/Right: a frame back / on; Home/End: first / last frame"},
        {"PgUp/PgDn: the key before / after; Space: play and loop, any key stops"},
        {"Up/Down: the joint; Enter: type degrees for it into the key"},
        {"[ ]: turn the joint in the key by -5 / +5 ({ }: by 1)"},
        {"a: add a key after this one from the frame shown; x: delete the key"},
        {"h/H: hold -1/+1; m/M: move -1/+1; e: ease step, linear, eased"},
        {"< >: move the key earlier / later; -/+: the opponent 5 nearer / farther"},
        {"p/P: the opponent's record one lower / higher"},
        {"o: open, s: save a motion file; g: write its game source"},
        {"Ctrl+Z / Ctrl+Y: undo / redo every timeline edit"},
        {"mouse: wheel or a sideways drag steps frames (from the fighter: turns"},
        {"the joint), a click plays or stops,"},
        {"a right / middle click goes to the next / previous key"},
        {"F10 reach on: drag a hand or foot; dropped on the opponent it lands"},
        {"on it (a fist on the chin), the turns into the key"},
    };
    // clang-format on
    return lines;
}
