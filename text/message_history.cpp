/*
 * Holds the single message history and the single waiting prompt, both handed out by reference.
 */
#include "text/message_history.h"

#include <utility>

#include "platform/show.h"

namespace {
std::vector<StatusMessage> g_history;
PromptWords g_prompt;
}  // namespace

std::vector<StatusMessage>& message_history() { return g_history; }

PromptWords& prompt_words() { return g_prompt; }

void status_add_message(StatusMessage message) {
    if (!message.topic.empty() && !g_history.empty() && g_history.back().topic == message.topic) g_history.pop_back();
    g_history.push_back(std::move(message));
    // One erase is enough, as a call adds at most one entry.
    if (g_history.size() > STATUS_MESSAGES) g_history.erase(g_history.begin());
    platform_show_changed();
}
