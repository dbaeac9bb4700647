// The editor's entry: choose the platform back end from the options, then
// start up, run the main loop and shut down.
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "display/320x200.h"
#include "editor/new_folder.h"
#include "editor/panel_lines.h"
#include "editor/state.h"
#include "editor/status_json.h"
#include "platform/platform.h"
#include "platform/show.h"
#include "platform/write_file.h"
#include "text/hangul.h"

namespace {

// Printed whole by --help. The limits it names are kept in code as well: 1..1000 in
// frames_per_second, 0..3600 in lock_wait_ms, and the pairs of options that exclude each other at
// the end of parse_options. A change to one of those needs the text changed too.
constexpr const char* USAGE =
    "Usage: pose-editor [--aspect 4:3|square] [--integer] [--playback-fps N]   (in a window)\n"
    "       pose-editor --headless [--interactive] [--keys FILE|-] [--frames DIR]   (no display)\n"
    "       pose-editor --new-folder DIR [OPTIONS]                           (start in DIR)\n"
    "       pose-editor --help\n"
    "\n"
    "Works on the files of the current directory: POSE_NEW.DAT, PALETTE.DAT,\n"
    "HANGUL.FNT, ENGLISH.FNT (read), MOTION.DAT and sequence files (written).\n"
    "--new-folder DIR makes DIR where missing, copies in each sample file it does\n"
    "not hold yet (never over a file of yours) and starts there.\n"
    "\n"
    "In the window: F11 or Alt+Enter switches full screen on and off; F12 saves\n"
    "the screen as screenshots/pose-editor-NNNN.png (a new number each time);\n"
    "Ctrl+Z takes back the last joint turn, pose load, save or posing step in the\n"
    "menu, Ctrl+Y (or Ctrl+Shift+Z) does it again; F5 resets the view; Left/Right\n"
    "on a joint entry turn it by 5 degrees (Shift 1, Ctrl 15); F1 lists every key\n"
    "and mouse action; F2 hides the information panel beside the frame; the title\n"
    "bar shows the pose, the highlighted entry and its joint counter; a message\n"
    "stays up for 1.5 s or until a key, a click or a turn of the wheel. Posing:\n"
    "F7 mirrors the pose left to right, F8 turns symmetry on and off, F9 pins both\n"
    "feet (again: the left only, the right only, neither), F10 turns reach on and\n"
    "off (a drag on a hand or a foot then places it); the panel gives each\n"
    "joint's range and whether the pose stands, F4 draws both over the figure.\n"
    "Size, place and full screen are remembered for the next run. Closing the\n"
    "window ends the editor like the exit entry of the menu (nothing is saved; a\n"
    "prompt waiting is cancelled; with unsaved joint turns the first close asks\n"
    "in the panel).\n"
    "\n"
    "  --aspect 4:3     pixels 1.2 times taller than wide, as on the old monitor (default)\n"
    "  --aspect square  square pixels (a 16:10 picture)\n"
    "  --integer        whole-number enlargement only, no smooth fit to the shape\n"
    "  --playback-fps N show sequence playback at N poses a second (1..1000;\n"
    "                 default 10; 70 is the old retrace's pace)\n"
    "  --headless     no display at all; keys come from a key script\n"
    "  --keys FILE    the key script (- reads it from standard input); without it\n"
    "                 there are no keys, so the run ends at the first key read\n"
    "  --frames DIR   save every page flip as DIR/000001.png, DIR/000002.png, ...\n"
    "  --interactive  headless, behave as the window does: Left/Right nudge a joint\n"
    "                 entry, a close token asks first when joint turns would be lost,\n"
    "                 Ctrl+Z takes back a save\n"
    "  --new-folder DIR  work in DIR, with the sample files put in where missing;\n"
    "                 --keys and --frames are still taken from where you stand\n"
    "  --lock-wait SECONDS  how long a save waits for another program saving the\n"
    "                 same file before it fails (0..3600, default 5)\n"
    "  -h, --help     show this text\n"
    "\n"
    "Key script: UTF-8 text, tokens separated by white space, # starts a comment\n"
    "that runs to the end of the line. Tokens:\n"
    "  Enter Esc Backspace Tab Space Up Down Left Right Home End PgUp PgDn F1..F12\n"
    "                 one key each\n"
    "  \"text\"         one key per character, printable ASCII; \\\" and \\\\ escaped;\n"
    "                 each with the scan code of its key on a US keyboard\n"
    "  Ctrl+A..Ctrl+Z one control key each (Ctrl+Z undo, Ctrl+Y redo in the menu)\n"
    "  0xHHHH         one raw key code (scan code high byte, character low byte)\n"
    "  shot:PATH      save the visible screen as PATH, a 320 x 200 indexed PNG, when\n"
    "                 the program reaches this token while reading keys\n"
    "  wait:N         the next N tests for a waiting key answer \"no key\" (lets a\n"
    "                 sequence play N frames); a blocking read skips it\n"
    "  close          the window's close button (ends the run; with --interactive it\n"
    "                 first asks once when joint turns would be lost)\n"
    "  click:X,Y      the mouse, in frame pixels (0..319, 0..199): a left click\n"
    "  drag:X1,Y1:X2,Y2[:STEPS]  a left drag in STEPS moves (1 unless given);\n"
    "                 rdrag: and mdrag: drag with the right and the middle button\n"
    "  wheel:N@X,Y    N notches of the wheel, negative away from the user\n"
    "When the script is used up, the run ends as a closed window would: normally,\n"
    "with exit status 0.\n"
    "\n"
    "Exit status: 0 after the exit entry, a closed window or the end of the keys;\n"
    "1 when a shot: or --frames picture could not be written, or a save did not\n"
    "land (one line on standard error each; after all the keys);\n"
    "255 after a failure (the message is printed on standard output, the working\n"
    "folder on standard error); 2 for bad arguments or a bad key script.\n";

// Ends the run with status 2, which the usage text promises for bad arguments. Since it does not
// return, the callers carry on below it as if the value were good, with no return of their own.
[[noreturn]] void usage_error(const std::string& why) {
    std::fprintf(stderr, "pose-editor: %s\nTry 'pose-editor --help' for more information.\n", why.c_str());
    std::exit(2);
}

// "--name VALUE" or "--name=VALUE"; true when argv[i] is that option.
bool option_value(int argc, char** argv, int& i, const char* name, std::string& value) {
    // Only the first n characters are compared, so what follows them decides. For "--keys=a.txt" n
    // is 6, the character at 6 is '=' and the value is "a.txt"; "--keys=" counts as given, with an
    // empty value, which the caller must judge.
    size_t n = std::strlen(name);
    if (std::strncmp(argv[i], name, n) != 0) return false;
    if (argv[i][n] == '=') {
        value = argv[i] + n + 1;
        return true;
    }
    // A longer word that merely begins with the name, such as "--keysX", is not this option and is
    // left for the next test.
    if (argv[i][n] != 0) return false;
    if (i + 1 >= argc) usage_error(std::string(name) + " needs a value");
    // Moves the caller's own index, so its loop does not read the value again as an option. The
    // next argument is taken whatever it looks like: "--keys --headless" names a file called
    // "--headless".
    value = argv[++i];
    return true;
}

// Takes plain digits only, so a sign, a space or a decimal point is refused.
int frames_per_second(const std::string& value) {
    constexpr int MOST = 1000;
    // At most four digits reach std::stoi, so it can neither throw nor overflow. "0060" passes as
    // 60, while "1001" passes here and is stopped by the range test below.
    if (value.empty() || value.size() > 4 || value.find_first_not_of("0123456789") != std::string::npos)
        usage_error("--playback-fps needs a whole number 1.." + std::to_string(MOST) + ", not '" + value + "'");
    int n = std::stoi(value);
    if (n < 1 || n > MOST)
        usage_error("--playback-fps needs a whole number 1.." + std::to_string(MOST) + ", not '" + value + "'");
    return n;
}

// Fractions are allowed: "0.25" becomes 250 ms. The largest value, 3600 s, gives 3600000, well
// inside an int.
int lock_wait_ms(const std::string& value) {
    char* end = nullptr;
    const double seconds = std::strtod(value.c_str(), &end);
    // The empty text needs its own test, because strtod then stops at the terminator just as it
    // does after a good number. A tail as in "5s" leaves end on the 's'. The range is written as a
    // negated "inside" so that "nan", which fails every comparison, is refused too.
    if (value.empty() || *end != 0 || !(seconds >= 0 && seconds <= 3600))
        usage_error("--lock-wait needs seconds from 0 to 3600, not '" + value + "'");
    return static_cast<int>(std::lround(seconds * 1000));
}

// Reads the options one by one and checks how they go together only after the loop, so their order
// on the command line does not matter. --help and a bad value end the run as soon as they are met.
// new_folder is left as it was unless its option is given.
PlatformOptions parse_options(int argc, char** argv, std::string& new_folder) {
    PlatformOptions options;
    // These record that an option was given, whatever its value: "--keys=" can then be refused for
    // its empty name, and "--aspect 4:3" with --headless is refused even though it asks for the
    // default.
    bool keys_given = false, frames_given = false, window_options = false;
    for (int i = 1; i < argc; ++i) {
        std::string value;
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(USAGE, stdout);
            std::exit(0);
        } else if (std::strcmp(argv[i], "--headless") == 0) {
            options.headless = true;
        } else if (std::strcmp(argv[i], "--interactive") == 0) {
            options.interactive = true;
        } else if (option_value(argc, argv, i, "--keys", value)) {
            options.keys_path = value;
            keys_given = true;
        } else if (option_value(argc, argv, i, "--frames", value)) {
            options.frames_dir = value;
            frames_given = true;
        } else if (option_value(argc, argv, i, "--aspect", value)) {
            if (value == "4:3")
                options.scale.aspect = PixelAspect::FOUR_THREE;
            else if (value == "square")
                options.scale.aspect = PixelAspect::SQUARE;
            else
                usage_error("--aspect is 4:3 or square, not '" + value + "'");
            window_options = true;
        } else if (option_value(argc, argv, i, "--new-folder", value)) {
            // Refused here because main takes an empty new_folder to mean that the option was not
            // given.
            if (value.empty()) usage_error("--new-folder needs a folder");
            new_folder = value;
        } else if (std::strcmp(argv[i], "--integer") == 0) {
            options.scale.integer_only = true;
            window_options = true;
        } else if (option_value(argc, argv, i, "--lock-wait", value)) {
            // Takes effect at once through the write path's own setting; it is not carried in the
            // options returned.
            set_lock_wait_ms(lock_wait_ms(value));
        } else if (option_value(argc, argv, i, "--playback-fps", value)) {
            options.playback_fps = frames_per_second(value);
            window_options = true;
        } else {
            usage_error("unknown argument '" + std::string(argv[i]) + "'");
        }
    }
    if ((keys_given || frames_given) && !options.headless) usage_error("--keys and --frames go with --headless");
    if (options.interactive && !options.headless) usage_error("--interactive goes with --headless (the window is)");
    // The headless back end has no clock and no window: these would silently do nothing.
    if (window_options && options.headless)
        usage_error("--aspect, --integer and --playback-fps are for the window, not --headless");
    if (keys_given && options.keys_path.empty()) usage_error("--keys needs a file name or -");
    if (frames_given && options.frames_dir.empty()) usage_error("--frames needs a directory");
    return options;
}

// The key script and the frames' folder are where the user stood; the
// editor's own files, the shot: pictures among them, are in the new folder.
void enter_new_folder(const std::string& dir, PlatformOptions& options) {
    std::error_code ec;
    // Must be read before start_in_new_folder, since from then on a relative path would be looked
    // up in the new folder.
    const std::filesystem::path here = std::filesystem::current_path(ec);
    // From /home/u, "keys.txt" becomes "/home/u/keys.txt". An absolute path stays as it is, and so
    // does "-", which stands for standard input. If the current folder could not be read, the
    // paths stay as typed.
    auto from_here = [&](std::string& path) {
        if (!ec && !path.empty() && path != "-" && std::filesystem::path(path).is_relative())
            path = (here / path).string();
    };
    from_here(options.keys_path);
    from_here(options.frames_dir);
    const NewFolder made = start_in_new_folder(dir);
    if (!made.problem.empty()) {
        std::fprintf(stderr, "pose-editor: --new-folder %s: %s\n", dir.c_str(), made.problem.c_str());
        std::exit(255);
    }
    std::string said = "pose-editor: working in " + dir;
    // A list with no names adds nothing, so the line may read "pose-editor: working in demo;
    // sample files put in: PALETTE.DAT" and end there.
    auto list = [&](const char* what, const std::vector<std::string>& names) {
        if (names.empty()) return;
        said += std::string("; ") + what + ":";
        for (const std::string& n : names) said += " " + n;
    };
    list("sample files put in", made.added);
    list("kept as they were", made.kept);
    std::fprintf(stderr, "%s\n", said.c_str());
}

}  // namespace

// The order matters: the options come first, the new folder is entered before platform_init
// because that step rewrites paths in the options, and the pages exist before anything draws on
// them.
int main(int argc, char** argv) {
    // A file-size limit then makes a write fail with EFBIG, which every save
    // checks and undoes, instead of killing the editor in the middle of a record.
    std::signal(SIGXFSZ, SIG_IGN);
    std::string new_folder;
    PlatformOptions options = parse_options(argc, argv, new_folder);
    // Before anything can fail: the page offers its help on a failed start too.
    platform_set_help(help_lines(), panel_lines_json(help_lines()));
    if (!new_folder.empty()) enter_new_folder(new_folder, options);
    platform_init(options);
    // The result is not needed: if this mode fails, Set_mode goes to output_message, which ends
    // the run.
    Set_mode(0x13);
    Init_screen();
    // With an error code current_path does not throw; on failure the note below says "the current
    // folder" instead of a path.
    std::error_code ec;
    std::string folder = std::filesystem::current_path(ec).string();
    const std::string samples = sample_folder();
    // output_message prints this note on standard error after its message. It is set just around
    // the two loading steps below, where a failure may come from the files it names.
    platform_set_failure_note("pose-editor: looked for POSE_NEW.DAT, PALETTE.DAT, HANGUL.FNT and ENGLISH.FNT in " +
                              (ec ? std::string("the current folder") : folder) +
                              (samples.empty() ? std::string()
                                               : "; the sample files are in " + samples +
                                                     " (pose-editor --new-folder DIR starts in a folder of them)"));
    read_font();
    set_init();
    // Cleared so that a later failure does not send the user looking for data files.
    platform_set_failure_note("");
    make_pose();
    Close_screen();
    // A failure to leave the graphics mode outranks the platform's own exit status, which counts
    // only when this is 0.
    int status = Set_mode(3);
    // Through exit, as platform_quit ends: in the page, main returned to the
    // browser at its first sleep long ago, and only exit tells the page.
    std::exit(status != 0 ? status : platform_exit_status());
}
