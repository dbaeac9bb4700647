// The pose sequence: entering it, playing it as motion, and its 40-byte files.
#include "poses/sequence.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "editor/line_input.h"
#include "editor/state.h"
#include "platform/keyboard.h"
#include "poses/pose_file.h"
#include "text/hangul.h"
#include "text/johab.h"

int32_t follow[FOLLOW_ENTRIES] = {};

namespace {
constexpr int PROMPT_X = 30, PROMPT_Y = 180, MESSAGE_Y = 164;
constexpr int PROMPT_COLOUR = 32, DONE_COLOUR = 48;
constexpr int16_t NUMBER_FIELD_X = 134;  // behind "동작 번호는? "
constexpr int16_t NAME_FIELD_X = 110;    // behind "파일명은? "
constexpr int TEXT_SIZE = 12;

// Only the first ten entries go to and come from a file.
constexpr int FILE_ENTRIES = 10;
constexpr size_t FILE_BYTES = FILE_ENTRIES * 4;

void prompt(const char* text) { houttextxy2(PROMPT_X, PROMPT_Y, text, PROMPT_COLOUR); }
void message(const char* text, int colour) { houttextxy2(PROMPT_X, MESSAGE_Y, text, colour); }

void ask_file_name(char (&name)[TEXT_SIZE]) {
    prompt(TXT_ASK_FILE_NAME.c_str());
    get_char(NAME_FIELD_X, PROMPT_Y, name, sizeof name);
}

void show_pose(int32_t number) {
    read_pose_data(0, number, 0, 0, 0);
    draw_frame();
}

// Writes the bytes to a fresh file beside target and renames it over target, so
// that a reader sees either the old file whole or the new one whole, and a
// failure anywhere leaves the old file as it was.
bool replace_file(const char* target, const unsigned char* bytes, size_t size) {
    std::string temp = std::string(target) + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) return false;
    // mkstemp makes the file private; give it the mode a plain create would.
    mode_t mask = umask(0);
    umask(mask);
    bool ok = fchmod(fd, 0666 & ~mask) == 0;
    FILE* f = ok ? fdopen(fd, "wb") : nullptr;
    if (f == nullptr) {
        close(fd);
        unlink(temp.c_str());
        return false;
    }
    ok = std::fwrite(bytes, 1, size, f) == size;
    ok = std::fflush(f) == 0 && ok;
    ok = fsync(fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    ok = ok && std::rename(temp.c_str(), target) == 0;
    if (!ok) unlink(temp.c_str());
    return ok;
}
}  // namespace

void follow_pose_set() {
    char text[TEXT_SIZE];
    // Twenty numbers fill the sequence; it then ends without an end mark.
    for (int i = 0; i < FOLLOW_ENTRIES; ++i) {
        prompt(TXT_ASK_POSE_NUMBER.c_str());
        get_char(NUMBER_FIELD_X, PROMPT_Y, text, sizeof text);
        int32_t value = s_to_value(text);
        follow[i] = value;
        if (value < 0) return;  // kept as the end mark
        show_pose(value);
    }
}

void follow_pose_go() {
    if (follow[0] < 0) return;
    int i = 0;
    for (;;) {
        if (i != 0 && follow[i] < 0) i = 0;
        show_pose(follow[i]);
        // The key stays queued: the main loop acts on it next.
        if (kbhit()) return;
        i = (i + 1) % FOLLOW_ENTRIES;  // no end mark: after the last entry, the first
    }
}

void read_follow_pose() {
    char name[TEXT_SIZE];
    ask_file_name(name);
    FILE* f = std::fopen(name, "rb");
    if (f == nullptr) {
        message(TXT_FILE_MISSING.c_str(), PROMPT_COLOUR);
        return;
    }
    unsigned char bytes[FILE_BYTES];
    size_t got = std::fread(bytes, 1, sizeof bytes, f);
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        // Half a read is not a sequence; keep the one we have.
        message(TXT_CANNOT_OPEN.c_str(), PROMPT_COLOUR);
        return;
    }
    // Whole entries only: the bytes of a trailing partial entry are dropped and
    // that entry keeps its value.
    size_t entries = got / 4;
    for (size_t e = 0; e < entries; ++e) {
        const unsigned char* b = bytes + 4 * e;
        uint32_t u = uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
        follow[e] = static_cast<int32_t>(u);
    }
    message(TXT_SEQUENCE_LOADED.c_str(), DONE_COLOUR);
}

void write_follow_pose() {
    char name[TEXT_SIZE];
    ask_file_name(name);
    unsigned char bytes[FILE_BYTES];
    for (int e = 0; e < FILE_ENTRIES; ++e) {
        auto u = static_cast<uint32_t>(follow[e]);
        for (int k = 0; k < 4; ++k) bytes[4 * e + k] = static_cast<unsigned char>(u >> (8 * k));
    }
    if (replace_file(name, bytes, sizeof bytes))
        message(TXT_SEQUENCE_SAVED.c_str(), DONE_COLOUR);
    else
        message(TXT_CANNOT_OPEN.c_str(), PROMPT_COLOUR);
}
