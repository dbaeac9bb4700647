// Dispatch from the platform calls to the back end chosen at start-up. Before
// platform_init (unit tests of the display, the tools) a headless back end
// with no keys stands in.
#include "platform/platform.h"
#include "platform/show.h"

#include "platform/keyboard.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <sstream>
#include <vector>

#include "platform/backend.h"
#include "platform/frame_size.h"
#include "platform/pacing.h"
#include "platform/png.h"
#include "platform/read_file.h"
#include "platform/write_file.h"

namespace {

// The one frame buffer, handed out by pointer through both platform_frame and frame_pixels. A
// pixel written there is in the next saved PNG without any further call.
uint8_t g_frame[FRAME_BYTES];
uint8_t g_palette[768];
std::unique_ptr<Backend> g_backend;
std::string g_failure_note;

Backend& backend() {
    if (!g_backend) g_backend = make_headless_backend({}, {});
    return *g_backend;
}

// Key scripts are small; the bound only keeps a runaway input from eating memory.
constexpr size_t MAX_SCRIPT = 256u * 1024 * 1024;

bool read_all(std::istream& in, std::string& text) {
    std::ostringstream buffer;
    char block[65536];
    // The last, short block makes the read fail yet still holds data, which is why gcount is
    // tested too. text is assigned only when the whole input fits.
    while (in.read(block, sizeof block) || in.gcount() > 0) {
        buffer.write(block, in.gcount());
        if (size_t(buffer.tellp()) > MAX_SCRIPT) return false;
    }
    text = buffer.str();
    return true;
}

// Unlike the stream version this appends to text as it goes, and false means either too long or a
// read error.
bool read_all(std::FILE* in, std::string& text) {
    char block[65536];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, in)) > 0) {
        text.append(block, got);
        if (text.size() > MAX_SCRIPT) return false;
    }
    return std::ferror(in) == 0;
}

bool is_folder(const char* path) {
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// Status 2 keeps a bad script apart from the 0 or 1 of platform_exit_status.
[[noreturn]] void script_failure(const std::string& why) {
    std::fprintf(stderr, "pose-editor: key script: %s\n", why.c_str());
    std::exit(2);
}

std::deque<ScriptToken> parse_or_exit(const std::string& script, const std::string& where) {
    std::deque<ScriptToken> tokens;
    std::string error;
    if (!parse_key_script(script, tokens, error)) script_failure(where + ": " + error);
    return tokens;
}

}  // namespace

uint8_t* frame_pixels() { return g_frame; }
const uint8_t* frame_palette() { return g_palette; }

std::string save_frame_png(const std::string& path) {
    uint8_t rgb[768];
    expand_palette(g_palette, rgb);
    std::vector<uint8_t> png;
    if (!encode_png_indexed(FRAME_WIDTH, FRAME_HEIGHT, g_frame, rgb, png)) return "cannot encode the frame";
    const SaveResult result = write_output(path.c_str(), png.data(), png.size());
    // An empty string means success. errno is read straight after the write, before another
    // library call can change it.
    return result == SaveResult::saved ? std::string() : save_failure_text(result, errno);
}

void platform_init(const PlatformOptions& options) {
#if defined(__EMSCRIPTEN__)
    // Emscripten's C library starts with a umask that gives new files no permissions at all.
    umask(022);
#endif
    // The window back end gets the options as they are; the script is read and parsed here only
    // for a headless run.
    if (!options.headless) {
        g_backend = make_window_backend(options);
        return;
    }
    std::string script;
    std::string where = options.keys_path.empty() ? "(no keys)" : options.keys_path;
    // Standard input, and a pipe the shell hands over as /dev/fd/N, are read
    // to their end; any other FIFO, socket or device is refused like a folder,
    // since it may never end (or never begin: a FIFO without a writer keeps
    // its reader waiting).
    if (options.keys_path == "-" || options.keys_path == "/dev/stdin") {
        where = "standard input";
        if (!read_all(std::cin, script)) script_failure("standard input is too long");
    } else if (!options.keys_path.empty()) {
        // On Linux fopen can open a folder for reading and fail only at the first read, so a
        // folder under /dev/fd/ takes the other route, as ordinary paths do.
        const bool handed_over = options.keys_path.rfind("/dev/fd/", 0) == 0 && !is_folder(options.keys_path.c_str());
        std::FILE* f =
            handed_over ? std::fopen(options.keys_path.c_str(), "rb") : open_for_reading(options.keys_path.c_str());
        if (f == nullptr && errno == EISDIR) script_failure(options.keys_path + " is a folder, not a key script");
        if (f == nullptr) script_failure("cannot open " + options.keys_path + ": " + file_error_text(errno));
        // The result is kept so that the file is closed before script_failure exits.
        const bool whole = read_all(f, script);
        std::fclose(f);
        if (!whole) script_failure(options.keys_path + " is too long or cannot be read");
    }
    // The script is parsed in full before the back end is made, so a fault on its last line ends
    // the run before any key is played.
    g_backend = make_headless_backend(parse_or_exit(script, where), options.frames_dir, options.interactive);
}

void platform_init_headless_script(const std::string& script, const std::string& frames_dir, bool interactive) {
    g_backend = make_headless_backend(parse_or_exit(script, "script"), frames_dir, interactive);
}

// Only the low byte counts, so 0x113 selects the same mode as 0x13.
int platform_set_mode(int mode) { return backend().set_mode(mode & 0xFF); }

std::string platform_last_error() { return backend().last_error(); }

uint8_t* platform_frame() { return g_frame; }

void platform_set_palette(const uint8_t* palette768) {
    // The caller must supply 768 bytes. They are copied before the back end is told, so it finds
    // the new colours in frame_palette.
    std::memcpy(g_palette, palette768, sizeof g_palette);
    backend().palette_changed();
}

const uint8_t* platform_palette() { return g_palette; }

void platform_wait_retrace() { backend().wait_retrace(); }

void platform_frame_shown() { backend().frame_shown(); }

int platform_bioskey() {
    EventQueue& events = platform_events();
    while (!events.key_waiting()) backend().wait_event();
    // An arrow waiting as 0xE100 plus modifier bits comes out as KEY_RIGHT, its modifiers dropped;
    // platform_next_event returns the queue's event without this step.
    return plain_key(events.take_key());
}

int platform_kbhit() {
    // This must run before the queue is looked at, since it may post keys. A plain headless run
    // leaves the key in the script and returns true instead, so both answers count. Each call can
    // also use up one poll of a wait:N.
    const bool key_beyond = backend().playback_wait();
    return platform_events().key_waiting() || key_beyond ? 1 : 0;
}

InputEvent platform_next_event() {
    EventQueue& events = platform_events();
    while (events.empty()) backend().wait_event();
    return events.take();
}

bool platform_playback_wait() { return backend().playback_wait(); }

void platform_show_panel() { backend().show_panel(); }

namespace {
int playback_pace = 0;
}  // namespace

// Zero stands for no chosen pace, and negative values are stored as zero.
void platform_set_playback_pace(int fps) { playback_pace = fps > 0 ? fps : 0; }
int platform_playback_pace(int otherwise) { return playback_pace > 0 ? playback_pace : otherwise; }

// A pace set through platform_set_playback_pace wins over the one asked for: with 10 set and 30
// asked the result is 10, with none set it is 30.
int playback_fps(int asked) { return platform_playback_pace(asked > 0 ? asked : DEFAULT_PLAYBACK_FPS); }

void platform_message_shown() { backend().message_shown(); }

void platform_save_failed(const std::string& file, const std::string& cause) { backend().save_failed(file, cause); }

void platform_set_title(const std::string& text) { backend().set_title(text); }

void backend_shown_changed() { backend().shown_changed(); }

bool platform_interactive() { return backend().interactive(); }

void platform_set_failure_note(const std::string& note) { g_failure_note = note; }

std::string platform_failure_note() { return g_failure_note; }

// The headless back end never clears its failure flag, so one lost screenshot, frame or save makes
// the whole run exit with 1.
int platform_exit_status() { return backend().output_failed() ? 1 : 0; }

// Does not return, and the headless loops rely on that when they call it on an empty script just
// before taking its front token. The mode goes back to 3 before the output streams are flushed.
void platform_quit() {
    backend().set_mode(3);
    std::fflush(nullptr);
    std::exit(platform_exit_status());
}
