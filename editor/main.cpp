// The editor's entry: choose the platform back end from the options, then
// start up, run the main loop and shut down.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "display/320x200.h"
#include "editor/state.h"
#include "platform/platform.h"
#include "text/hangul.h"

namespace {

constexpr const char* USAGE =
    "Usage: pose-editor                     edit in a window\n"
    "       pose-editor --headless [--keys FILE|-] [--frames DIR]\n"
    "       pose-editor --help\n"
    "\n"
    "Works on the files of the current directory: POSE_NEW.DAT, PALETTE.DAT,\n"
    "HANGUL.FNT, ENGLISH.FNT (read), MOTION.DAT and sequence files (written).\n"
    "In the window, Alt+Enter switches full screen on and off; closing the window\n"
    "ends the editor like the exit entry of the menu (nothing is saved).\n"
    "\n"
    "  --headless     no display at all; keys come from a key script\n"
    "  --keys FILE    the key script (- reads it from standard input); without it\n"
    "                 there are no keys, so the run ends at the first key read\n"
    "  --frames DIR   save every page flip as DIR/000001.png, DIR/000002.png, ...\n"
    "  --help         show this text\n"
    "\n"
    "Key script: UTF-8 text, tokens separated by white space, # starts a comment\n"
    "that runs to the end of the line. Tokens:\n"
    "  Enter Esc Backspace Tab Space Up Down Left Right Home End PgUp PgDn F1..F12\n"
    "                 one key each\n"
    "  \"text\"         one key per character, printable ASCII; \\\" and \\\\ escaped;\n"
    "                 each with the scan code of its key on a US keyboard\n"
    "  0xHHHH         one raw key code (scan code high byte, character low byte)\n"
    "  shot:PATH      save the visible screen as PATH, a 320 x 200 indexed PNG, when\n"
    "                 the program reaches this token while reading keys\n"
    "  wait:N         the next N tests for a waiting key answer \"no key\" (lets a\n"
    "                 sequence play N frames); a blocking read skips it\n"
    "When the script is used up, the run ends as a closed window would: normally,\n"
    "with exit status 0.\n"
    "\n"
    "Exit status: 0 after the exit entry, a closed window or the end of the keys;\n"
    "255 after a failure (the message is printed on standard output); 2 for bad\n"
    "arguments or a bad key script.\n";

[[noreturn]] void usage_error(const char* why) {
    std::fprintf(stderr, "pose-editor: %s\n\n%s", why, USAGE);
    std::exit(2);
}

// "--name VALUE" or "--name=VALUE"; true when argv[i] is that option.
bool option_value(int argc, char** argv, int& i, const char* name, std::string& value) {
    size_t n = std::strlen(name);
    if (std::strncmp(argv[i], name, n) != 0) return false;
    if (argv[i][n] == '=') {
        value = argv[i] + n + 1;
        return true;
    }
    if (argv[i][n] != 0) return false;
    if (i + 1 >= argc) usage_error((std::string(name) + " needs a value").c_str());
    value = argv[++i];
    return true;
}

PlatformOptions parse_options(int argc, char** argv) {
    PlatformOptions options;
    bool keys_given = false, frames_given = false;
    for (int i = 1; i < argc; ++i) {
        std::string value;
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(USAGE, stdout);
            std::exit(0);
        } else if (std::strcmp(argv[i], "--headless") == 0) {
            options.headless = true;
        } else if (option_value(argc, argv, i, "--keys", value)) {
            options.keys_path = value;
            keys_given = true;
        } else if (option_value(argc, argv, i, "--frames", value)) {
            options.frames_dir = value;
            frames_given = true;
        } else {
            usage_error(("unknown argument '" + std::string(argv[i]) + "'").c_str());
        }
    }
    if ((keys_given || frames_given) && !options.headless) usage_error("--keys and --frames go with --headless");
    if (keys_given && options.keys_path.empty()) usage_error("--keys needs a file name or -");
    if (frames_given && options.frames_dir.empty()) usage_error("--frames needs a directory");
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    // A file-size limit then makes a write fail with EFBIG, which every save
    // checks and undoes, instead of killing the editor in the middle of a record.
    std::signal(SIGXFSZ, SIG_IGN);
    platform_init(parse_options(argc, argv));
    Set_mode(0x13);
    Init_screen();
    read_font();
    set_init();
    make_pose();
    Close_screen();
    return Set_mode(3);
}
