// The pose sequence: entering it, playing it as motion, and its 40-byte files.
#include "poses/sequence.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/keyboard.h"
#include "platform/platform.h"
#include "platform/read_file.h"
#include "poses/file_format.h"
#include "poses/pose_file.h"
#include "text/file_failure.h"
#include "text/johab.h"
#include "text/line_input.h"
#include "text/message_line.h"

int32_t follow[FOLLOW_ENTRIES] = {};
int follow_entering = -1, follow_playing = -1;

namespace {
constexpr int16_t NUMBER_FIELD_X = 134;  // behind "동작 번호는? "
constexpr int16_t NAME_FIELD_X = 110;    // behind "파일명은? "
constexpr int TEXT_SIZE = 12;

// False when Esc cancelled the command (where a person works).
bool ask_file_name(char (&name)[TEXT_SIZE]) {
    show_prompt(TXT_ASK_FILE_NAME.c_str());
    return !line_cancelled(get_char(NAME_FIELD_X, PROMPT_Y, name, sizeof name));
}

void show_pose(int32_t number, DrawFrame draw_frame) {
    read_pose_data(0, number, 0, 0, 0);
    draw_frame();
}

}  // namespace

bool follow_pose_set(DrawFrame draw_frame) {
    char text[TEXT_SIZE];
    // Twenty numbers fill the sequence; it then ends without an end mark.
    for (int i = 0; i < FOLLOW_ENTRIES; ++i) {
        follow_entering = i;
        show_prompt(TXT_ASK_POSE_NUMBER.c_str());
        if (line_cancelled(get_number(NUMBER_FIELD_X, PROMPT_Y, text, sizeof text))) {
            follow_entering = -1;
            return false;
        }
        int32_t value = s_to_value(text);
        follow[i] = value;
        if (value < 0) break;  // kept as the end mark
        show_pose(value, draw_frame);
    }
    follow_entering = -1;
    return true;
}

void follow_pose_go(DrawFrame draw_frame) {
    if (follow[0] < 0) return;
    int i = 0;
    for (;;) {
        if (i != 0 && follow[i] < 0) i = 0;
        follow_playing = i;
        show_pose(follow[i], draw_frame);
        // The key stays queued: the main loop acts on it next.
        if (kbhit()) break;
        i = (i + 1) % FOLLOW_ENTRIES;  // no end mark: after the last entry, the first
    }
    follow_playing = -1;
}

bool read_follow_pose() {
    char name[TEXT_SIZE];
    if (!ask_file_name(name)) return false;
    FILE* f = open_for_reading(name);
    if (f == nullptr) {
        // A folder, FIFO or device is there but holds no sequence to read.
        const int error = errno;
        const bool there = error == EISDIR || error == ENXIO;
        show_message(there ? TXT_CANNOT_OPEN.c_str() : TXT_FILE_MISSING.c_str(), PROMPT_COLOUR);
        show_file_failure(file_failure_words(name, error));
        return true;
    }
    SequenceBytes bytes;
    const size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
    bool failed = std::ferror(f) != 0;
    const int read_error = failed ? errno : 0;
    std::fclose(f);
    if (failed) {
        // Half a read is not a sequence; keep the one we have.
        show_message(TXT_CANNOT_OPEN.c_str(), PROMPT_COLOUR);
        show_file_failure(file_failure_words(name, read_error));
        return true;
    }
    // Only the first ten entries come from a file; an entry whose bytes are
    // cut short keeps its value, and so does every entry behind the file.
    decode_sequence(std::span(bytes.data(), got), std::span(follow, SEQUENCE_FILE_ENTRIES));
    show_message(TXT_SEQUENCE_LOADED.c_str(), DONE_COLOUR);
    return true;
}

SaveReport write_follow_pose(bool keep_bytes) {
    char name[TEXT_SIZE];
    if (!ask_file_name(name)) {
        SaveReport cancelled;
        cancelled.cancelled = true;
        return cancelled;
    }
    // Only the first ten entries go to a file.
    const SequenceBytes bytes = encode_sequence(follow);
    // A name that leads to one of the editor's own files is refused: 40 bytes
    // there would leave the next start without its poses, palette or fonts.
    SaveTrace trace;
    trace.keep_bytes = keep_bytes;
    const SaveResult result = write_output(name, bytes.data(), bytes.size(), &trace);
    SaveReport report = save_report(name, result, std::move(trace));
    if (report.saved()) {
        show_message(TXT_SEQUENCE_SAVED.c_str(), DONE_COLOUR);
    } else {
        platform_save_failed(name, save_failure_text(result, report.error));
        show_message(TXT_CANNOT_OPEN.c_str(), PROMPT_COLOUR);
        show_file_failure(save_failure_words(name, result, report.error));
    }
    return report;
}
