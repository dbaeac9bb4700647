#include "text/message_line.h"

#include <string>

#include "platform/platform.h"
#include "platform/status_record.h"
#include "text/hangul.h"
#include "text/text_words.h"

void show_prompt(const char* text) {
    houttextxy2(PROMPT_X, PROMPT_Y, text, PROMPT_COLOUR);
    StatusRecord& status = status_record();
    status.prompt_korean = utf8_of_johab(text);
    status.prompt_english = words_of(text).english;
    status.typed.clear();
    status_record_changed();
}

void show_message(const char* text, int colour) {
    houttextxy2(MESSAGE_X, MESSAGE_Y, text, colour);
    const TextWords words = words_of(text);
    status_add_message(
        {utf8_of_johab(text), words.english, words.failure ? MessageTone::failed : MessageTone::plain, ""});
    // The next page would cover it at once; the window keeps it up a while.
    platform_message_shown();
}

void status_typed(const char* line) {
    status_record().typed = line != nullptr ? line : "";
    status_record_changed();
}

namespace {
// The question last asked, for asking it again.
std::string asked_korean, asked_english;
}  // namespace

void status_prompt_again() {
    StatusRecord& status = status_record();
    status.prompt_korean = asked_korean;
    status.prompt_english = asked_english;
    status.typed.clear();
    status_record_changed();
}

void status_line_ended() {
    StatusRecord& status = status_record();
    if (status.prompt_korean.empty()) return;
    asked_korean = status.prompt_korean;
    asked_english = status.prompt_english;
    // The question and its answer stay in the history, so what was typed can
    // still be read after the command has run.
    std::string korean = status.prompt_korean + status.typed;
    std::string english = status.prompt_english.empty() ? "" : status.prompt_english + " " + status.typed;
    status.prompt_korean.clear();
    status.prompt_english.clear();
    status.typed.clear();
    // Each answer a topic of its own: answers never stand in for each other.
    static unsigned answers = 0;
    status_add_message(
        {std::move(korean), std::move(english), MessageTone::plain, ANSWER_TOPIC + std::to_string(++answers)});
}
