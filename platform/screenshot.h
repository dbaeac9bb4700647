// The window's screenshot key: the visible frame as an indexed PNG under a
// folder, with a new number each time, never over an existing file.
#pragma once
#include <string>

// Saves as folder/pose-editor-0001.png, -0002.png, ... (the first free number).
// Returns the path written, or an empty string with the reason in why.
std::string save_numbered_screenshot(const std::string& folder, std::string& why);
