// pose-tool: command-line companion of the editor, one subcommand per job.
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "editor/data_files.h"
#include "platform/write_file.h"
#include "tools/pose_tool/commands.h"

namespace {

// The table drives both dispatch and help: main compares argv[1] with each name for an exact
// match, and usage prints the same entries in the same order. The handler gets the whole vector,
// with its own name still at argv[1], and its return value becomes the exit status.
struct Command {
    const char* name;
    int (*run)(int argc, char** argv);
    const char* summary;
};

// One line per subcommand.
constexpr Command COMMANDS[] = {
    {"list", cmd_list, "one line per record of a pose library: number, name, height, extent"},
    {"render", cmd_render, "draw one record to a PNG, cropped to the body"},
    {"sheet", cmd_sheet, "draw every record to one labelled contact sheet"},
    {"icon", cmd_icon, "draw one record as a square icon (the program's own, in hicolor sizes)"},
    {"frames", cmd_frames, "draw every record as the editor's whole frame, one PNG each"},
    {"mirror", cmd_mirror, "append the left/right mirror of a record"},
    {"delete", cmd_delete, "remove a record (or a trailing partial one)"},
    {"rename", cmd_rename, "give a record another name"},
    {"move", cmd_move, "move a record to another number"},
    {"copy", cmd_copy, "append a record of another library"},
    {"reach", cmd_reach, "append a record with a hand or a foot brought to a point"},
    {"balance", cmd_balance, "say whether a record could stand, and how far it leans out"},
    {"limits", cmd_limits, "each joint's bend from the stance beside the range a body allows"},
    {"export", cmd_export, "write a record as OBJ or glTF binary, or a sequence as a glTF animation"},
    {"import", cmd_import,
     "append a pose from a rig or a body mesh made in another tool (glTF, OBJ), or a motion back from its clip"},
    {"onion", cmd_onion, "draw the poses of a sequence over each other, older ones fainter"},
    {"check", cmd_check, "check a folder's library, palette, fonts and sequences"},
    {"text-sheet", cmd_text_sheet, "draw the editor's texts and syllables beside Unifont's, enlarged"},
    {"legibility", cmd_legibility, "read the everyday syllables with a Korean OCR, ours beside Unifont's"},
    {"motion", cmd_motion, "run a built-in motion on two fighters and draw every step"},
};

void usage(std::FILE* to) {
    std::fprintf(
        to, "usage: pose-tool SUBCOMMAND [ARGS] [--lock-wait SECONDS]   (pose-tool SUBCOMMAND --help for more)\n\n");
    // Names are padded to 11 columns; a longer one would push its summary out of line with the
    // others.
    for (const Command& c : COMMANDS) std::fprintf(to, "  %-11s %s\n", c.name, c.summary);
    std::fprintf(to,
                 "\n--lock-wait SECONDS  how long a write waits for another program writing the same\n"
                 "                     file (the editor, another pose-tool) before it fails; default %d\n",
                 WriteLock::LOCK_WAIT_MS / 1000);
}

// Takes --lock-wait SECONDS (or =SECONDS) out of the arguments, for every
// subcommand that writes: false, with a message, for a value that is no
// number of seconds from 0 to an hour.
bool take_lock_wait(int& argc, char** argv) {
    // Starts after the program and the subcommand, so the option is recognised only behind the
    // subcommand's name.
    for (int i = 2; i < argc; ++i) {
        const char* value = nullptr;
        int used = 1;
        if (std::strcmp(argv[i], "--lock-wait") == 0) {
            // A missing value becomes the empty string, which the range check below refuses with
            // the same message.
            value = i + 1 < argc ? argv[i + 1] : "";
            used = i + 1 < argc ? 2 : 1;
        } else if (std::strncmp(argv[i], "--lock-wait=", 12) == 0) {
            value = argv[i] + 12;
        } else {
            continue;
        }
        char* end = nullptr;
        const double seconds = std::strtod(value, &end);
        // The end pointer catches trailing text such as "5s". The range is tested in negated form
        // because strtod also accepts "nan", for which both comparisons are false.
        if (*value == 0 || *end != 0 || !(seconds >= 0 && seconds <= 3600)) {
            std::fprintf(stderr, "pose-tool: --lock-wait wants seconds from 0 to 3600, not \"%s\"\n", value);
            return false;
        }
        // Fractions count: 2.5 becomes 2500 ms. The largest value, 3600000, fits an int.
        set_lock_wait_ms(static_cast<int>(std::lround(seconds * 1000)));
        // The shift includes the null pointer at argv[argc]. With argc 6, i 3 and used 2, argv[5]
        // moves to 3 and the null to 4, and argc becomes 4.
        for (int k = i; k + used <= argc; ++k) argv[k] = argv[k + used];
        argc -= used;
        // Another argument now stands at i, so the loop has to look at this index again.
        --i;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // A file-size limit then makes a write fail with EFBIG, which every write
    // reports and undoes, instead of killing the tool in the middle of a file.
    std::signal(SIGXFSZ, SIG_IGN);
    protect_data_files();
    // Only the first argument is looked at; a --help after a subcommand is left to that
    // subcommand.
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        usage(stdout);
        return 0;
    }
    // Must come before the dispatch, so that no handler meets the option among its own arguments.
    if (!take_lock_wait(argc, argv)) return 2;
    if (argc >= 2)
        for (const Command& c : COMMANDS)
            if (std::strcmp(argv[1], c.name) == 0) return c.run(argc, argv);
    // Reached when no entry matched. Without any argument only the usage is printed, with the same
    // status 2.
    if (argc >= 2) std::fprintf(stderr, "pose-tool: no subcommand \"%s\"\n", argv[1]);
    usage(stderr);
    return 2;
}
