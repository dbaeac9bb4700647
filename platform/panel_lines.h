// The information panel as lines of text: what the status record says, in
// the order a user looks for it. Any back end that draws text can show them;
// the window paints them beside the frame.
#pragma once
#include <string>
#include <vector>

#include "platform/status_record.h"

enum class PanelTone {
    heading,  // the mode, section names
    plain,
    quiet,    // English beside Korean, hints
    typed,    // the line at the prompt, with its caret
    good,     // a save went through
    failure,  // a command could not do its work
    warning,  // unsaved turns, the close question
};

struct PanelLine {
    std::string text;  // UTF-8
    PanelTone tone = PanelTone::plain;
    bool strip = false;                // see ModeLine
    std::vector<CellSpan> cells = {};  // a strip's coloured cells, in order
    bool operator==(const PanelLine&) const = default;
};

// The ink of a character on a cell of colour rgb: dark on a light cell, light
// on a dark one, so that every cell colour stays legible.
uint32_t cell_ink(uint32_t rgb);

std::vector<PanelLine> panel_lines(const StatusRecord& status);

// Every key and mouse action, for F1.
std::vector<PanelLine> help_lines();

// The caret behind the typed text.
inline constexpr const char* CARET = "\xE2\x96\x88";  // U+2588 full block
