#include "editor/closing.h"

#include "editor/status_record.h"
#include "platform/platform.h"
#include "platform/show.h"

void take_close_request() {
    // The record holds what a close would lose as the last frame showed it:
    // the editor's turns, or in the timeline its motion too.
    StatusRecord& status = status_record();
    if (!status.unsaved_turns || status.close_asked) platform_quit();
    status.close_asked = true;
    status_record_changed();
    platform_show_panel();
}
