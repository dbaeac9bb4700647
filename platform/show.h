// What the back ends show beside and over the frame, as they are handed it:
// lines of text in a tone (some of them strips of coloured cells), the help
// lines, outlines drawn over the frame, and for the page a text its script
// reads. What these say and when they change is decided above; a back end
// draws them as they come.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum class PanelTone : uint8_t {
    heading,  // titles of parts of the panel
    plain,
    quiet,    // English beside Korean, hints
    typed,    // a line being typed, with its caret
    good,     // something went through
    failure,  // something could not be done
    warning,  // what must not be missed
};

// Characters first .. first + count - 1 of a strip's line, each in a cell of
// its own on one colour (0xRRGGBB).
struct CellSpan {
    int first = 0, count = 0;
    uint32_t rgb = 0;
    bool operator==(const CellSpan&) const = default;
};

// A line of text (UTF-8). A strip's characters stand in columns of one width
// and are never wrapped (the panel's edge cuts them), so that strips above
// each other line up column for column; some of them on coloured cells.
struct PanelLine {
    std::string text;
    PanelTone tone = PanelTone::plain;
    bool strip = false;
    std::vector<CellSpan> cells = {};  // in order
    bool operator==(const PanelLine&) const = default;
};

// The ink of a character on a cell of colour rgb: dark on a light cell, light
// on a dark one, so that every cell colour stays legible.
uint32_t cell_ink(uint32_t rgb);

// A line in frame pixels (0..320, 0..200, fractions allowed), drawn over the
// frame by the back end, never into it.
struct FrameSegment {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// Segments drawn in one colour (0xRRGGBB) and opacity.
struct Outline {
    std::vector<FrameSegment> lines;
    uint32_t rgb = 0xFFFFFF;
    uint8_t alpha = 255;
};

struct Showing {
    std::vector<PanelLine> lines;   // the panel beside the frame
    std::vector<Outline> outlines;  // over the frame, each over the ones before
    std::string page_text;          // what the page's script shows in its panel (web/page.js reads it)
};

// Hands the back end what to show now; it draws it again when it differs.
void platform_show(Showing showing);
const Showing& platform_showing();

// The window's panel shown where F2 hid it: something there must be read.
void platform_show_panel();

// The one line outside the frame and the panel: the window's title, the page's status line.
void platform_set_title(const std::string& text);

// The lines the window's F1 shows in the panel's place, and the page's text
// of them; handed once at start-up.
void platform_set_help(std::vector<PanelLine> lines, std::string page_text);
const std::vector<PanelLine>& platform_help_lines();
const std::string& platform_help_text();

// Something below the layer that composes what to show changed what it shows
// (a line said or typed): it composes anew. The composer
// is handed in at start-up; without one nothing happens.
void platform_set_composer(void (*compose)());
void platform_show_changed();
