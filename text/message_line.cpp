#include "text/message_line.h"

#include "platform/platform.h"
#include "text/hangul.h"

void show_prompt(const char* text) { houttextxy2(PROMPT_X, PROMPT_Y, text, PROMPT_COLOUR); }

void show_message(const char* text, int colour) {
    houttextxy2(MESSAGE_X, MESSAGE_Y, text, colour);
    // The next page would cover it at once; the window keeps it up a while.
    platform_message_shown();
}
