// The checks the start-up makes (a library needs a whole record) and those
// that catch a wrong file under a right name: the palette and the fonts have
// one size, which a short file only pretends to meet (its missing bytes would
// load as black and as empty glyphs).
#include "editor/user_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>

#include "poses/pose_file.h"
#include "text/hangul.h"

namespace {

struct OwnFile {
    const char* name;
    long size;  // exact size, 0 for any
};

constexpr long PALETTE_BYTES = 768;
constexpr std::array<OwnFile, 5> OWN_FILES = {{
    {"POSE_NEW.DAT", 0},
    {"PALETTE.DAT", PALETTE_BYTES},
    {"HANGUL.FNT", long(sizeof HF1 + sizeof HF2 + sizeof HF3)},
    {"ENGLISH.FNT", long(sizeof EF)},
    {"MOTION.DAT", 0},
}};

std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

bool is_sequence_name(const std::string& name) {
    // The editor's line for a file name holds 11 characters.
    constexpr size_t LONGEST = 11;
    if (name.size() <= 4 || name.size() > LONGEST || upper(name.substr(name.size() - 4)) != ".SEQ") return false;
    return std::all_of(name.begin(), name.end(), [](unsigned char c) { return c > 32 && c < 127 && c != '/'; });
}

}  // namespace

std::string user_file_name(const std::string& name) {
    for (const OwnFile& f : OWN_FILES)
        if (upper(name) == f.name) return f.name;
    return is_sequence_name(name) ? name : std::string();
}

std::string check_user_file(const std::string& name, const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return name + " could not be read.";
    const long size = long(st.st_size);
    if (size == 0) return name + " is empty.";
    for (const OwnFile& f : OWN_FILES) {
        if (name != f.name) continue;
        if (f.size != 0 && size != f.size)
            return name + " is " + std::to_string(size) + " bytes; the editor's " + name + " has " +
                   std::to_string(f.size) + ".";
        if (name == "POSE_NEW.DAT" && size < POSE_RECORD_SIZE)
            return "POSE_NEW.DAT holds no whole pose record (each is " + std::to_string(POSE_RECORD_SIZE) +
                   " bytes; this file has " + std::to_string(size) + ").";
        return {};
    }
    if (!is_sequence_name(name)) return name + " is not a file the editor reads.";
    return {};
}

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

namespace {
std::string g_answer;
}

// For the page's upload: the name to store the file under (empty: not one of
// ours), then the check of the bytes stored at path. The text stays valid
// until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* page_user_file_name(const char* name) {
    g_answer = user_file_name(name);
    return g_answer.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* page_check_user_file(const char* name, const char* path) {
    g_answer = check_user_file(name, path);
    return g_answer.c_str();
}
#endif
