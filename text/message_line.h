// The two text lines under the body, drawn straight onto the visible screen:
// the prompt line, where questions are asked and typed answers echo, and the
// message line above it, where the outcome of a command is reported.
#pragma once
#include <cstdint>

constexpr int16_t PROMPT_X = 30, PROMPT_Y = 180;
constexpr int16_t MESSAGE_X = 30, MESSAGE_Y = 164;
constexpr int PROMPT_COLOUR = 32;  // prompts, notices and failures
constexpr int DONE_COLOUR = 48;    // a sequence file loaded or saved

void show_prompt(const char* text);
void show_message(const char* text, int colour);

// The line typed so far at the prompt, for the status record; and its end,
// which keeps the question with its answer in the record's history.
void status_typed(const char* line);
void status_line_ended();
// The question asked again (its line was refused): the record shows it waiting.
void status_prompt_again();
// The start of the topic of each history line that keeps a question with
// its answer (each has a topic of its own).
inline constexpr const char* ANSWER_TOPIC = "answer ";
