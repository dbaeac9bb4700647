#include "platform/keyboard.h"

#include "platform/platform.h"

// Only function 00h (read key) is ever asked for; every other service number
// reads the same way rather than returning garbage.
int bioskey(int) { return platform_bioskey(); }

void unread_keys(const std::vector<int>& keys) { platform_events().unread_keys(keys); }

int kbhit() { return platform_kbhit(); }
