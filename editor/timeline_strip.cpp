/*
 * Turns a motion, the playhead's state and the contacts of its frames into the text lines of the
 * panel. Two lookups choose a character for a key and for a frame, and a third helper gathers
 * coloured cells into spans. The main function writes the headline and the selected key's details,
 * then fills four parallel strings in one pass over a window of frames, so that a column means the
 * same frame in each. Nothing is kept between calls: the lines are built afresh from the
 * arguments.
 */
#include "editor/timeline_strip.h"

#include <algorithm>

#include "body/skeleton.h"

namespace {

// Keys count from 0 here: 0 to 8 give '1' to '9', 9 to 34 give 'A' to 'Z', and from 35 on they
// share '#', so that a key's mark stays one column wide.
char key_mark(int k) {
    if (k < 9) return static_cast<char>('1' + k);
    if (k < 9 + 26) return static_cast<char>('A' + k - 9);
    return '#';
}

// The character of each frame: a key's first frame its number, its other held
// frames '=', the in-betweens by the ease ('_' step or a cut, '-' linear, '~' eased).
char frame_mark(const Motion& m, int f) {
    const FramePlace at = frame_place(m, f);
    if (at.step == 0) return f == key_first_frame(m, at.key) ? key_mark(at.key) : '=';
    // A nonzero step lies between this key and the next, so at.key + 1 is read only here.
    // Differing records show as a cut whatever the ease says.
    if (key_record(m, at.key) != key_record(m, at.key + 1)) return '_';
    switch (m.keys[at.key].ease) {
        case Ease::step: return '_';
        case Ease::linear: return '-';
        case Ease::eased: return '~';
    }
    return '-';
}

// The cells' colours, as fighting games' frame meters have them: startup
// green, active red, recovery blue; the frames that land yellow, the playhead white.
constexpr uint32_t STARTUP_CELL = 0x3C9A4A, ACTIVE_CELL = 0xC8323C, RECOVERY_CELL = 0x3264D2;
constexpr uint32_t LANDS_CELL = 0xFAC828, PLAYHEAD_CELL = 0xF0F0F0;

// Character `at` of the line onto a cell of colour rgb, one span with the cell before it where they match.
void colour_cell(ModeLine& line, int at, uint32_t rgb) {
    // Spans grow only at their end, so cells must come in ascending order. Columns 15 and 16 in
    // one colour become {15, 2}; a gap or another colour starts a new span.
    if (!line.cells.empty() && line.cells.back().rgb == rgb && line.cells.back().first + line.cells.back().count == at)
        ++line.cells.back().count;
    else
        line.cells.push_back({at, 1, rgb});
}

}  // namespace

std::vector<ModeLine> timeline_lines(const Motion& m, const StripState& s, const std::vector<FrameContact>& contacts) {
    std::vector<ModeLine> out;
    const int frames = motion_frame_count(m);
    const int keys = static_cast<int>(m.keys.size());
    out.push_back({m.name + ": frame " + std::to_string(s.frame + 1) + " of " + std::to_string(frames) + ", key " +
                   std::to_string(s.key + 1) + " of " + std::to_string(keys) + ", " + std::to_string(m.fps) +
                   " frames a second" + (s.playing ? ", playing" : "")});
    // The key is checked before it indexes m.keys, but s.joint is not: it must be a valid index
    // into the turns, joint_list and joint_hints.
    if (s.key >= 0 && s.key < keys) {
        const MotionKey& k = m.keys[s.key];
        std::string line = "key " + std::to_string(s.key + 1) + ": hold " + std::to_string(k.hold);
        line += s.key + 1 < keys ? ", move " + std::to_string(k.move) + " " + ease_word(k.ease) : " (the last key)";
        line += ", from record " + std::to_string(key_record(m, s.key)) + (k.record >= 0 ? " (a cut)" : "");
        out.push_back({line});
        const int16_t counter = k.turns[s.joint];
        out.push_back({"joint " + std::string(joint_list[s.joint].name) + " in this key: " + std::to_string(counter) +
                       " degrees"});
        out.push_back({joint_hints[s.joint].text, false, {}, PanelTone::quiet});
    }

    // Centres the playhead, except near the ends. With 100 frames, frame 50 shows 35 to 64 and
    // frame 95 shows 70 to 99. The inner max keeps the upper bound from going below 0 in a short
    // motion, as clamp requires.
    const int first = std::clamp(s.frame - STRIP_FRAMES / 2, 0, std::max(0, frames - STRIP_FRAMES));
    const int last = std::min(frames, first + STRIP_FRAMES);  // exclusive
    const FrameData data = frame_data(contacts);
    ModeLine blocks{"keys  ", true, {}}, hits{"hits   ", true, {}}, bands{"bands  ", true, {}},
        head{"       ", true, {}};
    // The marker or a blank always fills the seventh column, which matches the seven-character
    // labels of the other three lines.
    blocks.text += first > 0 ? '<' : ' ';
    const int column = static_cast<int>(blocks.text.size());  // of the first frame shown
    for (int f = first; f < last; ++f) {
        const int at = column + f - first;
        blocks.text += frame_mark(m, f);
        // Contacts may be fewer than the frames; a frame past their end counts as not landing.
        const bool lands = f < static_cast<int>(contacts.size()) && frame_lands(contacts[f]);
        hits.text += lands ? 'x' : '.';
        if (lands) colour_cell(hits, at, LANDS_CELL);
        char band = ' ';
        if (data.lands) {
            // Bands go by the motion's frame number, not the column, so scrolling doesn't shift
            // them. With startup 5 and active 3, frames 0 to 4 are 's', 5 to 7 'A' and the rest
            // 'r'.
            const bool startup = f < data.startup, active = !startup && f < data.startup + data.active;
            band = startup ? 's' : active ? 'A' : 'r';
            colour_cell(bands, at, startup ? STARTUP_CELL : active ? ACTIVE_CELL : RECOVERY_CELL);
        }
        bands.text += band;
        head.text += f == s.frame ? '^' : ' ';
        if (f == s.frame) colour_cell(head, at, PLAYHEAD_CELL);
    }
    if (last < frames) blocks.text += '>';
    head.text += " " + std::to_string(s.frame + 1);
    // Pointers let the finished lines be moved out; a list of the lines themselves would copy
    // them.
    for (ModeLine* line : {&blocks, &hits, &bands, &head}) out.push_back(std::move(*line));
    out.push_back({data.lands ? frame_data_line(data) + " (frames)"
                              : "nothing lands at distance " + std::to_string(static_cast<int>(m.distance))});
    const std::string touch =
        s.frame < static_cast<int>(contacts.size()) ? contact_text(contacts[s.frame]) : std::string();
    out.push_back({"this frame: " + (touch.empty() ? std::string("no contact") : touch)});
    out.push_back({"opponent: record " + std::to_string(m.opponent) + " at distance " +
                   std::to_string(static_cast<int>(m.distance)) + (s.file.empty() ? "" : "; file " + s.file)});
    for (const char* help : {"Left/Right frame, PgUp/PgDn key, Space play, a/x add/delete key,",
                             "h/H hold, m/M move, e ease, < > move key, Up/Down joint,",
                             "[ ] { } turn it, Enter degrees, -/+ distance, p/P opponent,",
                             "o/s open/save, g game source, Ctrl+Z/Y undo/redo,", "F1 all keys, F6 leave"})
        out.push_back({help, false, {}, PanelTone::quiet});
    return out;
}
