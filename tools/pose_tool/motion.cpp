// pose-tool motion NAME|FILE.motion [options]: runs one built-in motion, or a
// motion file of ours, on two fighters built from ./POSE_NEW.DAT, prints one
// line per step or frame with what it did to the opponent, and draws them
// with the editor's own projection and filler under a camera framed on the
// two fighters. For a motion file it also gives the frame data and the game
// source of the motion.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "display/320x200.h"
#include "platform/png.h"
#include "platform/read_file.h"
#include "poses/motion_file.h"
#include "poses/motion_source.h"
#include "poses/two_body.h"
#include "tools/pose_tool/commands.h"
#include "tools/pose_tool/common.h"
#include "tools/pose_tool/motion_drawing.h"
#include "tools/pose_tool/motion_from.h"

namespace {

constexpr const char* SUB = "motion";

// usage() prints this list and run() matches names against it, so a motion added here appears in
// both. The name must also be known to find_motion_step, because run() treats a null step as an
// unknown motion.
constexpr const char* MOTIONS[] = {"walk_forward", "walk_back",  "walk_left",  "walk_right", "left_zap",
                                   "right_zap",    "upper_kick", "down_hited", "guard"};

// The numeric options' ranges, for the parser, the help and the messages alike.
struct Range {
    // Both ends are allowed values: number_arg refuses only what lies below lo or above hi.
    double lo, hi;
    bool whole;
};
// The limits on scale and pace also keep the later casts from double to int exact and free of
// overflow.
constexpr Range DISTANCE{MOTION_MIN_DISTANCE, MOTION_MAX_DISTANCE, false}, SCALE{1, 8, true}, PACE{10, 10000, true};
// Browsers play a GIF frame of less than 20 ms at 100 ms.
constexpr int FASTEST_GIF_PACE = 20;

// The caller picks the stream: stdout for --help, which exits with 0, and stderr after a wrong
// call, which exits with 2. The values after the text fill its % fields in order of appearance, so
// moving a sentence that holds one means moving its argument too.
void usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: pose-tool motion NAME [--distance D] [--guarding] [--scale K]\n"
                 "                             [--out DIR] [--sheet FILE] [--gif FILE] [--pace MS]\n"
                 "       pose-tool motion FILE.motion [--distance D] [--scale K] [--out DIR]\n"
                 "                             [--sheet FILE] [--gif FILE] [--pace MS]\n"
                 "                             [--frame-data] [--source [-o FILE]]\n"
                 "       pose-tool motion --from FILE.SEQ|N,N,... [--lib LIB] [--base B] [--hold H]\n"
                 "                             [--move M] [--name NAME] -o FILE.motion\n\n"
                 "motion  runs a built-in motion on two fighters made from record 0 of\n"
                 "        ./POSE_NEW.DAT (which needs records 0 to 3), D apart (default 120;\n"
                 "        contact needs 80 or less), and prints one line per step: its\n"
                 "        number and name, and hit_kind=N when it struck the opponent or\n"
                 "        push=P when it pushed a guarding opponent back by P. The left\n"
                 "        fighter acts; --guarding makes the other one hold a guard.\n"
                 "        A motion file (see the README) runs frame by frame instead, D apart\n"
                 "        as the file says (default 70) unless --distance says otherwise,\n"
                 "        beside the opponent record it names; each line is the frame, the\n"
                 "        step of the game source that shows it, and hit_kind=N (which limb\n"
                 "        touches which part) where a strike lands. --frame-data prints only\n"
                 "        \"startup S active A recovery R\" in frames (the frames before the\n"
                 "        first that lands, from it to the last, and after it; \"startup -\n"
                 "        active 0 recovery -\" when none lands). --source writes the game\n"
                 "        source of the motion, a chain of motion steps, to FILE (standard\n"
                 "        output without -o).\n"
                 "        --from makes a motion file of a sequence's poses (or the records\n"
                 "        listed): each becomes a key from record B (default 0), held H frames\n"
                 "        (default 1) and moving M frames (default 6, so 10 poses a second)\n"
                 "        to the next. Its joint counters are searched for; a record that is no\n"
                 "        turn of B by the joints is kept as a key of its own record (a cut),\n"
                 "        and a line says so. NAME defaults to the file's name.\n"
                 "        Pictures (coloured by ./PALETTE.DAT, labelled with ./ENGLISH.FNT)\n"
                 "        are seen from the side, cropped to the fighters and enlarged K\n"
                 "        times (default 2), each with its step and result written under it:\n"
                 "        --out writes DIR/NAME_00.png (the start) and one PNG per step\n"
                 "        (DIR/NAME_01.png, the first frame, for a motion file), --sheet all\n"
                 "        of them on one PNG, four to a row, --gif an animated GIF that shows\n"
                 "        each frame for MS milliseconds (default 600; for a motion file its\n"
                 "        own frame time, at least %d).\n"
                 "        D is a number from %g to %g, K a whole number from %g to %g, MS a\n"
                 "        whole number from %g to %g. NAME is one of:",
                 FASTEST_GIF_PACE, DISTANCE.lo, DISTANCE.hi, SCALE.lo, SCALE.hi, PACE.lo, PACE.hi);
    for (const char* m : MOTIONS) std::fprintf(to, " %s", m);
    std::fprintf(to, "\n");
}

// Succeeds when the first `size` bytes could be read. A shorter file fails, though `into` may then
// hold part of it; a longer one passes and its rest is ignored.
bool read_file(const char* name, uint8_t* into, size_t size) {
    std::FILE* f = open_for_reading(name);
    if (f == nullptr) return false;
    const size_t got = std::fread(into, 1, size, f);
    std::fclose(f);
    return got == size;
}

// The *_given flags tell a value typed by the user from a default. A motion file brings its own
// distance and frame time, and only a typed option may replace those, even one equal to the
// default.
struct Options {
    std::string name, out_dir, sheet, gif, source_out;
    float distance = 120;
    bool distance_given = false, guarding = false, frame_data = false, source = false;
    int scale = 2;
    int pace_ms = 600;
    bool pace_given = false;
};

// The suffix has 7 characters and the name must be longer, so "a.motion" is a file while a bare
// ".motion" is looked up as a built-in name. The comparison is case-sensitive.
bool is_motion_file(const std::string& name) {
    return name.size() > 7 && name.compare(name.size() - 7, 7, ".motion") == 0;
}

// Draws the frames and writes every picture asked for. Every output is
// checked before the first is written, so that one named like a data file by
// mistake leaves all of them as they were.
int write_pictures(const Options& o, const std::vector<SceneFrame>& frames, size_t first_number,
                   const std::string& stem, const uint8_t* palette, const uint8_t* font) {
    // Must come before render_frame: it leaves the view, zoom and origin in globals that the
    // drawing uses. One crop for all frames also gives every picture the same size, which the
    // sheet and the GIF depend on.
    const PageBox crop = frame_camera(frames);
    std::vector<Picture> drawn;
    for (size_t i = 0; i < frames.size(); ++i)
        drawn.push_back(render_frame(frames[i], first_number + i, crop, o.scale, font));

    std::vector<std::string> pictures_out;
    // The list stays empty without --out, so the check below has nothing to refuse. With
    // first_number 0 the third picture of walk_left is walk_left_02.png; with 1, as for a motion
    // file, the third ends in _03.png.
    for (size_t i = 0; !o.out_dir.empty() && i < drawn.size(); ++i) {
        char file[96];
        std::snprintf(file, sizeof file, "%s_%02zu.png", stem.c_str(), first_number + i);
        pictures_out.push_back((std::filesystem::path(o.out_dir) / file).string());
    }
    for (const std::string& path : pictures_out)
        if (!may_write(SUB, path)) return 1;
    if ((!o.sheet.empty() && !may_write(SUB, o.sheet)) || (!o.gif.empty() && !may_write(SUB, o.gif))) return 1;
    if (!o.out_dir.empty()) {
        // The error code keeps create_directories from throwing on a file system error. It is not
        // looked at here; a directory that could not be made shows up as a failure to write the
        // first picture.
        std::error_code ec;
        std::filesystem::create_directories(o.out_dir, ec);
        for (size_t i = 0; i < drawn.size(); ++i) {
            if (write_picture(SUB, pictures_out[i], drawn[i], palette)) continue;
            // At i == 0 no picture has been written, so there is no range to name and
            // pictures_out[i - 1] would lie outside the list.
            if (i > 0)
                std::fprintf(stderr, "pose-tool motion: only %s to %s were written\n", pictures_out.front().c_str(),
                             pictures_out[i - 1].c_str());
            return 1;
        }
    }
    if (!o.sheet.empty() && !write_picture(SUB, o.sheet, sheet_of(drawn), palette)) return 1;
    if (!o.gif.empty()) {
        // The GIF is encoded completely in memory, so an encoding failure returns before
        // write_whole is called for it.
        std::vector<uint8_t> gif;
        if (!encode_gif(drawn, palette, o.pace_ms, gif)) {
            std::fprintf(stderr, "pose-tool: cannot encode %s\n", o.gif.c_str());
            return 1;
        }
        if (!write_whole(SUB, o.gif, gif)) return 1;
    }
    return 0;
}

// Returns the exit code: 2 when the options do not fit the kind of motion, 1 when a file or its
// data fails, 0 when done. The option checks come before any file is read. Options is taken by
// value because pace_ms is replaced by the file's own frame time.
int run(Options o) {
    const bool file = is_motion_file(o.name);
    // Stays null for a motion file as well as for an unknown name, which is why the test below
    // looks at `file` too.
    motion_step first = nullptr;
    for (const char* m : MOTIONS)
        if (o.name == m) first = find_motion_step(m);
    if (!file && first == nullptr) {
        std::fprintf(stderr, "pose-tool: no motion named \"%s\"\n", o.name.c_str());
        usage(stderr);
        return 2;
    }
    if (!file && (o.frame_data || o.source || !o.source_out.empty())) {
        std::fprintf(stderr, "pose-tool motion: --frame-data and --source are for motion files (NAME.motion)\n");
        return 2;
    }
    if (file && o.guarding) {
        std::fprintf(stderr, "pose-tool motion: --guarding is for the built-in motions\n");
        return 2;
    }
    if (!o.source_out.empty() && !o.source) {
        std::fprintf(stderr, "pose-tool motion: -o names the file of --source\n");
        return 2;
    }
    Motion motion;
    if (file) {
        remember_input(o.name);
        const MotionParse parsed = read_motion_file(o.name.c_str());
        if (!parsed.ok) return report(1, SUB, "%s", motion_refusal_text(o.name.c_str(), parsed).c_str());
        motion = parsed.motion;
        if (o.distance_given) motion.distance = o.distance;
        // Frame time in milliseconds, rounded and then raised to the floor: 30 fps gives 33, while
        // 60 fps gives 17 and becomes 20. A typed --pace skips this and may go down to 10.
        if (!o.pace_given) o.pace_ms = std::max(FASTEST_GIF_PACE, static_cast<int>(std::lround(1000.0 / motion.fps)));
    }
    // The source needs only the parsed motion, so this branch returns before the palette, the font
    // and the body records are read. Options for pictures and --frame-data have no effect beside
    // it.
    if (o.source) {
        const std::string text = motion_source(motion);
        if (o.source_out.empty()) {
            std::fwrite(text.data(), 1, text.size(), stdout);
            return 0;
        }
        if (!may_write(SUB, o.source_out)) return 1;
        return write_whole(SUB, o.source_out, std::vector<uint8_t>(text.begin(), text.end())) ? 0 : 1;
    }

    const bool pictures = !o.out_dir.empty() || !o.sheet.empty() || !o.gif.empty();
    uint8_t raw[768], palette[768];
    // A motion file that only prints text runs without PALETTE.DAT; a built-in motion needs it
    // even when no picture is asked for. When this is skipped the palette stays unset, which is
    // fine only because write_pictures is then not reached.
    if (pictures || !file) {
        if (!read_file("PALETTE.DAT", raw, sizeof raw)) {
            std::fprintf(stderr, "pose-tool: cannot read 768 bytes of ./PALETTE.DAT\n");
            return 1;
        }
        expand_palette(raw, palette);
    }
    // 256 characters of 16 bytes each. A missing or short font is no error: write_pictures gets a
    // null pointer and render_frame leaves out the label strip.
    static uint8_t font[4096];
    const bool have_font = pictures && read_file("ENGLISH.FNT", font, sizeof font);
    if (pictures && !have_font) std::fprintf(stderr, "pose-tool: no ./ENGLISH.FNT, pictures without labels\n");
    // Static, so the global `screen` still points at valid memory after run() returns. It is set
    // before either kind of scene is built, since that is when poses are loaded.
    static uint8_t visible[PAGE_BYTES];
    screen = visible;  // where a pose load would show its message

    std::vector<SceneFrame> frames;
    size_t first_number = 0;
    std::string stem = o.name;
    if (file) {
        // build_motion_scene fills the records or puts the reason for its refusal in `why`. The
        // same records then go to run_file_motion, which hands back the frames to draw and, in
        // `contacts`, what frame_data works out its line from.
        MotionRecords records;
        std::string why;
        if (!build_motion_scene(motion, records, why)) return report(1, SUB, "%s", why.c_str());
        std::vector<FrameContact> contacts;
        frames = run_file_motion(motion, records, contacts);
        // Only the listing is replaced by the frame data line; pictures asked for along with it
        // are still written.
        if (o.frame_data) {
            std::printf("%s\n", frame_data_line(frame_data(contacts)).c_str());
        } else {
            for (size_t i = 0; i < frames.size(); ++i)
                std::printf("%02zu %s%s%s\n", i + 1, frames[i].label.c_str(), frames[i].result.empty() ? "" : " ",
                            frames[i].result.c_str());
        }
        // A motion file has no separate start picture: frames[0] is already frame 1. Printed lines
        // count from i + 1, and this keeps the picture numbers equal to them. The files are named
        // after the motion, not after the path given.
        first_number = 1;
        stem = motion.name;
    } else {
        // A global shared with the scene code, set before the scene is built; a motion file
        // carries its distance in `motion` instead.
        distance = o.distance;
        if (!build_two_body_scene(4)) {
            std::fprintf(stderr, "pose-tool: ./POSE_NEW.DAT is missing or holds fewer than 4 poses\n");
            return 1;
        }
        // Player 1 is the opponent. The flag is set once the scene exists and before the motion
        // runs, so it holds from the first step.
        players[1].guarding = o.guarding ? 1 : 0;
        frames = run_builtin_motion(first);
        for (size_t i = 1; i < frames.size(); ++i)
            std::printf("%02zu %s%s%s\n", i, frames[i].label.c_str(), frames[i].result.empty() ? "" : " ",
                        frames[i].result.c_str());
    }
    if (!pictures) return 0;
    return write_pictures(o, frames, first_number, stem, palette, have_font ? font : nullptr);
}

// The value of a numeric option when it is in its range; otherwise says what
// the option wants.
bool number_arg(const char* option, const char* text, const Range& range, double& value) {
    char* end = nullptr;
    value = std::strtod(text, &end);
    // `end != text` refuses text without a number, `*end == 0` refuses a tail as in "12x", and
    // isfinite refuses "inf" and "nan", which strtod accepts. For a whole range "2.5" fails while
    // "2.0" passes. `value` is overwritten even on refusal, so callers must go by the result.
    if (end != text && *end == 0 && std::isfinite(value) && value >= range.lo && value <= range.hi &&
        (!range.whole || value == std::floor(value)))
        return true;
    std::fprintf(stderr, "pose-tool motion: %s wants %s from %g to %g, not \"%s\"\n", option,
                 range.whole ? "a whole number" : "a number", range.lo, range.hi, text);
    return false;
}

}  // namespace

// argv[1] is the subcommand, so its own arguments start at argv[2]: a motion name, a motion file,
// --from or a help option. Returns the process exit code.
int cmd_motion(int argc, char** argv) {
    if (argc >= 3 && (std::strcmp(argv[2], "--help") == 0 || std::strcmp(argv[2], "-h") == 0)) {
        usage(stdout);
        return 0;
    }
    if (argc < 3) {
        usage(stderr);
        return 2;
    }
    // This form has its own options and parser, so it gets the whole command line before the loop
    // below could refuse them.
    if (std::strcmp(argv[2], "--from") == 0) return motion_from_records_command(argc, argv);
    Options o;
    o.name = argv[2];
    for (int i = 3; i < argc; ++i) {
        const char* a = argv[i];
        // Null when the option is the last argument. Any option other than the three flags then
        // ends in the "unexpected argument" message, known or not.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        double n = 0;
        bool ok = true;
        // The flags take no value, so they are handled before the check for one and `continue`
        // past the extra ++i at the end. The first letter after the dashes picks the field, which
        // works as long as no two flags share it.
        if (std::strcmp(a, "--guarding") == 0 || std::strcmp(a, "--frame-data") == 0 ||
            std::strcmp(a, "--source") == 0) {
            (a[2] == 'g' ? o.guarding : a[2] == 'f' ? o.frame_data : o.source) = true;
            continue;
        }
        if (value == nullptr) {
            ok = false;
        } else if (std::strcmp(a, "--out") == 0) {
            o.out_dir = value;
        } else if (std::strcmp(a, "--sheet") == 0) {
            o.sheet = value;
        } else if (std::strcmp(a, "--gif") == 0) {
            o.gif = value;
        } else if (std::strcmp(a, "-o") == 0) {
            o.source_out = value;
        } else if (std::strcmp(a, "--distance") == 0) {
            if (!number_arg(a, value, DISTANCE, n)) return 2;
            o.distance = static_cast<float>(n);
            o.distance_given = true;
        } else if (std::strcmp(a, "--scale") == 0) {
            if (!number_arg(a, value, SCALE, n)) return 2;
            o.scale = static_cast<int>(n);
        } else if (std::strcmp(a, "--pace") == 0) {
            if (!number_arg(a, value, PACE, n)) return 2;
            o.pace_ms = static_cast<int>(n);
            o.pace_given = true;
        } else {
            ok = false;
        }
        if (!ok) {
            std::fprintf(stderr, "pose-tool: unexpected argument \"%s\"\n", a);
            usage(stderr);
            return 2;
        }
        // Steps over the value just used; the loop's own ++i then moves to the next option.
        ++i;
    }
    return run(o);
}
