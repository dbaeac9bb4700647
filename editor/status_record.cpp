/*
 * Holds the one status record and turns it into what the back end shows. Other code fills the
 * record through status_record() and then calls status_record_changed, which copies in the
 * messages, the prompt and the sequence's progress and passes showing_of's result to
 * platform_show. Those copies overwrite, so a value set by hand in such a field is lost at the
 * next call.
 */
#include "editor/status_record.h"

#include "editor/panel_lines.h"
#include "editor/status_json.h"
#include "poses/sequence.h"

namespace {
StatusRecord g_status;

constexpr uint8_t HOVER_ALPHA = 200, ONION_ALPHA = 150;
constexpr uint32_t HOVER_RGB = 0xFFFFFF, PICKED_RGB = 0xFFDC00, ONION_RGB = 0x6EBEFF;
}  // namespace

StatusRecord& status_record() { return g_status; }

Showing showing_of(const StatusRecord& s) {
    Showing out;
    out.lines = panel_lines(s);
    // The marks under the outlines: what the pointer is on stays in view.
    for (const FrameMark& mark : s.marks) out.outlines.push_back({mark.lines, mark.rgb});
    // Later outlines lie over earlier ones: the picked part ends on top.
    out.outlines.push_back({s.onion_outline, ONION_RGB, ONION_ALPHA});
    out.outlines.push_back({s.hover_outline, HOVER_RGB, HOVER_ALPHA});
    out.outlines.push_back({s.picked_outline, PICKED_RGB});
    // Made last, as the JSON carries the lines and outlines just gathered.
    out.page_text = status_json(s, out.lines, out.outlines);
    return out;
}

void status_record_changed() {
    StatusRecord& s = g_status;
    s.messages = message_history();
    const PromptWords& prompt = prompt_words();
    s.prompt_korean = prompt.korean;
    s.prompt_english = prompt.english;
    s.typed = prompt.typed;
    s.sequence_entering = follow_entering;
    s.playing_entry = follow_playing;
    // The range check keeps follow from being read outside its entries; -1 stands for no pose
    // playing.
    s.playing_pose = follow_playing >= 0 && follow_playing < FOLLOW_ENTRIES ? follow[follow_playing] : -1;
    platform_show(showing_of(s));
}
