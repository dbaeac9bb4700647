/*
 * Keeps the window's place as five lines of a name and a number. Loading reads a bounded amount
 * and parses it all or nothing: a failure at any step gives a default place with known false.
 * Saving formats the place and replaces the file in one go.
 */
#include "platform/window_place.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/read_file.h"
#include "platform/window_scale.h"
#include "platform/write_file.h"

namespace {

constexpr int MAX_SIDE = 16384;
constexpr int MAX_OFFSET = 32767;
constexpr size_t MAX_FILE = 4096;

std::string place_path() {
    char* base = SDL_GetPrefPath("", "pose-editor");
    // SDL returns the folder with a trailing separator, so the file name is appended directly; the
    // string must be released with SDL_free.
    if (!base) return {};
    std::string path = std::string(base) + "window.txt";
    SDL_free(base);
    return path;
}

bool whole_number(const std::string& word, int low, int high, int& out) {
    // Seven characters cannot overflow a long, and "-32767" needs only six. Trailing characters,
    // as in "12px", are refused below.
    if (word.empty() || word.size() > 7) return false;
    char* end = nullptr;
    long v = std::strtol(word.c_str(), &end, 10);
    if (*end != 0 || v < low || v > high) return false;
    out = int(v);
    return true;
}

}  // namespace

WindowPlace parse_window_place(const std::string& text) {
    WindowPlace place;
    std::istringstream in(text);
    std::string line;
    // One bit for each name found: 1 + 2 + 4 + 8 + 16 = 31 means all five. Order is free, and a
    // repeated name takes the later value.
    int seen = 0, full = 0;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key, value;
        if (!(words >> key >> value)) continue;
        bool ok = true;
        if (key == "x")
            ok = whole_number(value, -MAX_OFFSET, MAX_OFFSET, place.x), seen |= 1;
        else if (key == "y")
            ok = whole_number(value, -MAX_OFFSET, MAX_OFFSET, place.y), seen |= 2;
        else if (key == "width")
            ok = whole_number(value, MIN_WINDOW_W, MAX_SIDE, place.w), seen |= 4;
        else if (key == "height")
            ok = whole_number(value, MIN_WINDOW_H, MAX_SIDE, place.h), seen |= 8;
        else if (key == "fullscreen")
            ok = whole_number(value, 0, 1, full), seen |= 16;
        // One bad value under a known name discards the whole text, while an unknown name leaves
        // ok true.
        if (!ok) return {};
    }
    if (seen != 31) return {};
    place.fullscreen = full != 0;
    place.known = true;
    return place;
}

std::string format_window_place(const WindowPlace& place) {
    std::ostringstream out;
    out << "x " << place.x << "\ny " << place.y << "\nwidth " << place.w << "\nheight " << place.h << "\nfullscreen "
        << (place.fullscreen ? 1 : 0) << "\n";
    return out.str();
}

WindowPlace load_window_place() {
    std::string path = place_path();
    if (path.empty()) return {};
    std::FILE* in = open_for_reading(path.c_str());
    if (in == nullptr) return {};
    std::string text(MAX_FILE, '\0');
    text.resize(std::fread(text.data(), 1, MAX_FILE, in));
    std::fclose(in);
    return parse_window_place(text);
}

void save_window_place(const WindowPlace& place) {
    // A place that was never known must not overwrite a good file.
    if (!place.known) return;
    std::string path = place_path();
    if (path.empty()) return;
    // Two windows closing at once each land whole; a failure keeps the old place.
    const std::string text = format_window_place(place);
    (void)replace_whole(path.c_str(), text.data(), text.size());
}
