// One object, the record's fields under their own names; floats that are no
// number (a zoom pushed to its end) become null, which JSON can carry.
#include "editor/status_json.h"

#include <cmath>
#include <cstdio>

namespace {

// With no default case the compiler can warn of a tone left out here; the return behind the switch
// answers for a value outside the enum.
const char* tone_name(PanelTone t) {
    switch (t) {
        case PanelTone::heading: return "heading";
        case PanelTone::plain: return "plain";
        case PanelTone::quiet: return "quiet";
        case PanelTone::typed: return "typed";
        case PanelTone::good: return "good";
        case PanelTone::failure: return "failure";
        case PanelTone::warning: return "warning";
    }
    return "plain";
}

// The page's script knows the modes by these names (web/page.js).
const char* mode_name(EditorMode m) {
    // Some modes share a name: exiting reads as the menu, and a sequence entry as typing. A new
    // mode needs a name the page's script knows.
    switch (m) {
        case EditorMode::menu:
        case EditorMode::exiting: return "menu";
        case EditorMode::view: return "view_angle";
        case EditorMode::centre: return "centre_move";
        case EditorMode::prompt:
        case EditorMode::sequence_entry: return "typing";
        case EditorMode::playback: return "playback";
        case EditorMode::timeline: return "timeline";
    }
    return "menu";
}

// Builds the text by appending to out. `first` says whether the next key goes without a comma, so
// "a" = 1 and then "b" = true come out as "a":1,"b":true. The braces of the outer object are the
// caller's to write, and a key must be followed by exactly one value.
struct Writer {
    std::string out;
    bool first = true;

    // Names go out unescaped: pass plain literals without quotes or backslashes.
    void key(const char* name) {
        if (!first) out += ',';
        first = false;
        out += '"';
        out += name;
        out += "\":";
    }
    void text(const std::string& s) {
        out += '"';
        for (unsigned char c : s) {
            if (c == '"' || c == '\\') {
                out += '\\';
                out += char(c);
            } else if (c < 0x20) {
                char esc[8];
                std::snprintf(esc, sizeof esc, "\\u%04x", c);
                out += esc;
            } else {
                out += char(c);
            }
        }
        out += '"';
    }
    // Nine significant digits are enough to read a float back exactly.
    void number(double v) {
        if (!std::isfinite(v)) {
            out += "null";
            return;
        }
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.9g", v);
        out += buffer;
    }
    // Wrap a C string in std::string before passing it: a bare const char* would convert to bool
    // and pick that overload, writing true instead of the text.
    void field(const char* name, const std::string& s) { key(name), text(s); }
    void field(const char* name, double v) { key(name), number(v); }
    void field(const char* name, int v) { key(name), out += std::to_string(v); }
    void field(const char* name, bool v) { key(name), out += v ? "true" : "false"; }
    // Each segment becomes [x1,y1,x2,y2] in the order given; no segments give [].
    void field(const char* name, const std::vector<FrameSegment>& segments) {
        key(name);
        out += '[';
        for (size_t i = 0; i < segments.size(); ++i) {
            const FrameSegment& g = segments[i];
            out += i ? ",[" : "[";
            number(g.x1), out += ',', number(g.y1), out += ',', number(g.x2), out += ',', number(g.y2);
            out += ']';
        }
        out += ']';
    }
    // [{...}, ...]: each item an object whose fields `fields` writes.
    template <class T, class Fields>
    void objects(const std::vector<T>& items, Fields fields) {
        // Writes the list alone, so inside an object the key must come first.
        out += '[';
        for (size_t i = 0; i < items.size(); ++i) {
            out += i ? ",{" : "{";
            // Each object starts afresh, so its first key takes no comma.
            first = true;
            fields(items[i]);
            out += '}';
        }
        out += ']';
        // The items left `first` as their own fields needed it. The object around the list already
        // has a key, so its next one needs a comma.
        first = false;
    }
};

// "strip" and "cells" are written for strips alone; a reader must take a missing "strip" as false.
void add_lines(Writer& w, const std::vector<PanelLine>& lines) {
    w.objects(lines, [&](const PanelLine& line) {
        w.field("text", line.text);
        w.field("tone", std::string(tone_name(line.tone)));
        if (!line.strip) return;
        w.field("strip", true);
        // [first, count, colour, ink]: the page paints the window's colours.
        w.key("cells");
        w.out += '[';
        for (size_t k = 0; k < line.cells.size(); ++k) {
            const CellSpan& c = line.cells[k];
            w.out += k ? ",[" : "[";
            // JSON has no hexadecimal, so colours go out in decimal: 0xFFDC00 as 16768000. The ink
            // is worked out from the cell's colour here, not stored in the span.
            w.out += std::to_string(c.first) + ',' + std::to_string(c.count) + ',' + std::to_string(c.rgb) + ',' +
                     std::to_string(cell_ink(c.rgb)) + ']';
        }
        w.out += ']';
    });
}

}  // namespace

// The result is a bare array, [] when there are no lines.
std::string panel_lines_json(const std::vector<PanelLine>& lines) {
    Writer w;
    add_lines(w, lines);
    return w.out;
}

// The lines and outlines come from the caller and are not rebuilt from the record, so the page
// gets the very lists the window does. The record's marks and its hover, picked and onion outlines
// have no fields of their own here; they arrive within "outlines".
std::string status_json(const StatusRecord& r, const std::vector<PanelLine>& lines,
                        const std::vector<Outline>& outlines) {
    Writer w;
    w.out += '{';  // not = "{": GCC 12 under the sanitizers warns of an overlap there that cannot happen
    w.field("mode", std::string(mode_name(r.mode)));
    w.field("entry", r.entry);
    w.field("entry_korean", r.entry_korean);
    w.field("entry_english", r.entry_english);
    w.field("entry_is_joint", r.entry_is_joint);
    w.field("joint_counter", r.joint_counter);
    w.field("joint_hint", r.joint_hint);
    w.field("prompt_korean", r.prompt_korean);
    w.field("prompt_english", r.prompt_english);
    w.field("typed", r.typed);
    w.key("messages");
    w.objects(r.messages, [&](const StatusMessage& m) {
        w.field("korean", m.korean);
        w.field("english", m.english);
        // A refused message reads false here, just as a done one does.
        w.field("failure", m.tone == MessageTone::failed);
    });
    w.field("pose_number", r.pose_number);
    w.field("pose_name", r.pose_name);
    w.field("library_records", r.library_records);
    w.field("next_record", r.next_record);
    w.field("saved_record", r.saved_record);
    w.key("sequence");
    w.out += '[';
    // Every slot is written, unused ones too, so the array's length stays the same.
    for (size_t i = 0; i < r.sequence.size(); ++i) {
        if (i) w.out += ',';
        w.out += std::to_string(r.sequence[i]);
    }
    w.out += ']';
    w.field("sequence_entering", r.sequence_entering);
    w.field("playing_entry", r.playing_entry);
    w.field("playing_pose", r.playing_pose);
    w.field("azimuth", double(r.azimuth));
    w.field("polar", double(r.polar));
    w.field("zoom", double(r.zoom));
    w.field("centre_x", r.centre_x);
    w.field("centre_y", r.centre_y);
    w.field("unsaved_turns", r.unsaved_turns);
    // The window's drawings over the frame as it is handed them, in the order
    // it draws them: the page draws the same list in the same colours.
    w.key("outlines");
    w.objects(outlines, [&](const Outline& o) {
        // The mask keeps the 24 colour bits, which fit an int and cannot come out negative.
        w.field("rgb", int(o.rgb & 0xFFFFFF));
        w.field("alpha", int(o.alpha));
        w.field("lines", o.lines);
    });
    w.field("dragging", r.dragging);
    w.field("drag_degrees", r.drag_degrees);
    w.key("lines");
    add_lines(w, lines);
    w.out += '}';
    return w.out;
}
