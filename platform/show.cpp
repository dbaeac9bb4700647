/*
 * Keeps what is to be shown in globals the back ends read. platform_show stores before it
 * notifies, so the back end finds the new content; platform_show_changed runs the composer
 * instead.
 */
#include "platform/show.h"

#include <utility>

#include "platform/backend.h"

namespace {
Showing g_showing;
std::vector<PanelLine> g_help_lines;
std::string g_help_text;
void (*g_compose)() = nullptr;
}  // namespace

uint32_t cell_ink(uint32_t rgb) {
    // Relative luminance, roughly: green weighs most, blue least.
    const uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    // The weights add up to 1000, so the limit means 140 of 255: pure green gives 149685 and gets
    // dark ink.
    return 299 * r + 587 * g + 114 * b >= 140000 ? 0x101010 : 0xF0F0F0;
}

void platform_show(Showing showing) {
    g_showing = std::move(showing);
    backend_shown_changed();
}

const Showing& platform_showing() { return g_showing; }

void platform_set_help(std::vector<PanelLine> lines, std::string page_text) {
    g_help_lines = std::move(lines);
    g_help_text = std::move(page_text);
}

const std::vector<PanelLine>& platform_help_lines() { return g_help_lines; }
const std::string& platform_help_text() { return g_help_text; }

void platform_set_composer(void (*compose)()) { g_compose = compose; }

void platform_show_changed() {
    if (g_compose) g_compose();
}
