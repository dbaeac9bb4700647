#include "platform/window_place.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/window_scale.h"

namespace {

constexpr int MAX_SIDE = 16384;
constexpr int MAX_OFFSET = 32767;
constexpr std::streamsize MAX_FILE = 4096;

std::string place_path() {
    char* base = SDL_GetPrefPath("", "pose-editor");
    if (!base) return {};
    std::string path = std::string(base) + "window.txt";
    SDL_free(base);
    return path;
}

bool whole_number(const std::string& word, int low, int high, int& out) {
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
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::string text(MAX_FILE, '\0');
    in.read(text.data(), MAX_FILE);
    text.resize(size_t(in.gcount()));
    return parse_window_place(text);
}

void save_window_place(const WindowPlace& place) {
    if (!place.known) return;
    std::string path = place_path();
    if (path.empty()) return;
    std::string temporary = path + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << format_window_place(place);
        if (!out.flush()) {
            out.close();
            std::remove(temporary.c_str());
            return;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) std::remove(temporary.c_str());
}
