#include "text/message_line.h"

#include <string>

#include "platform/platform.h"
#include "platform/show.h"
#include "text/hangul.h"
#include "text/message_history.h"
#include "text/text_words.h"

void show_prompt(const char* text) {
    houttextxy2(PROMPT_X, PROMPT_Y, text, PROMPT_COLOUR);
    prompt_words() = {utf8_of_johab(text), words_of(text).english, ""};
    platform_show_changed();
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
    prompt_words().typed = line != nullptr ? line : "";
    platform_show_changed();
}

namespace {
// The question last asked, for asking it again.
std::string asked_korean, asked_english;
}  // namespace

void status_prompt_again() {
    prompt_words() = {asked_korean, asked_english, ""};
    platform_show_changed();
}

void status_line_ended() {
    PromptWords& prompt = prompt_words();
    if (prompt.korean.empty()) return;
    asked_korean = prompt.korean;
    asked_english = prompt.english;
    // The question and its answer stay in the history, so what was typed can
    // still be read after the command has run.
    std::string korean = prompt.korean + prompt.typed;
    std::string english = prompt.english.empty() ? "" : prompt.english + " " + prompt.typed;
    prompt = {};
    // Each answer a topic of its own: answers never stand in for each other.
    static unsigned answers = 0;
    status_add_message(
        {std::move(korean), std::move(english), MessageTone::plain, ANSWER_TOPIC + std::to_string(++answers)});
}
