/*
 * Holds the run's one status record; both functions here that change it call status_record_changed
 * afterwards.
 */
#include "platform/status_record.h"

#include <utility>

namespace {
StatusRecord g_status;
}

StatusRecord& status_record() { return g_status; }

void status_add_message(StatusMessage message) {
    auto& history = g_status.messages;
    if (!message.topic.empty() && !history.empty() && history.back().topic == message.topic) history.pop_back();
    history.push_back(std::move(message));
    // A call adds at most one message, so dropping one keeps the limit.
    if (history.size() > STATUS_MESSAGES) history.erase(history.begin());
    status_record_changed();
}

bool close_asks_first() {
    if (!g_status.unsaved_turns || g_status.close_asked) return false;
    g_status.close_asked = true;
    status_record_changed();
    return true;
}
