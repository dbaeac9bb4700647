// The information panel as lines of text: what the status record says, in
// the order a user looks for it, each in its tone (platform/show.h): the
// heading the mode, the typed line at the prompt, a save that went through
// good, a command that could not do its work a failure, unsaved turns and
// the close question a warning. In the timeline they are the timeline's (its
// own lines, the typed line, the messages), not the menu's. Any back end that draws text can show them;
// the window paints them beside the frame.
#pragma once
#include <string>
#include <vector>

#include "editor/status_record.h"
#include "platform/show.h"

std::vector<PanelLine> panel_lines(const StatusRecord& status);

// Every key and mouse action, for F1.
std::vector<PanelLine> help_lines();

// The caret behind the typed text.
inline constexpr const char* CARET = "\xE2\x96\x88";  // U+2588 full block
