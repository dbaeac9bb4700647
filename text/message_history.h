// What the prompt line and the message line said, for the panel beside the
// frame: the question waiting with the line typed so far, and a short
// history of messages. Texts are UTF-8; a Korean text comes with its English
// words where the program has them. The layers that say things write here;
// the editor's status record shows it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum class MessageTone : uint8_t {
    plain,    // a question with its answer, a notice
    done,     // a save, a turn, a step taken back or made again went through
    refused,  // nothing was done and nothing changed, and why (a cancel, a question asked first)
    failed,   // the command could not do its work
};

struct StatusMessage {
    std::string korean, english;
    MessageTone tone = MessageTone::plain;
    // A message with the topic of the last one takes its place (repeats of
    // one thing read as one line); empty: a line of its own.
    std::string topic;
};

constexpr int STATUS_MESSAGES = 6;  // the short history kept

// Oldest first.
std::vector<StatusMessage>& message_history();

// A message for the history, after the ones before it (or in the place of
// the last one, of the same topic); the oldest give way. Shown at once.
void status_add_message(StatusMessage message);

// The prompt being answered and the line typed so far; all empty when none waits.
struct PromptWords {
    std::string korean, english, typed;
};
PromptWords& prompt_words();
