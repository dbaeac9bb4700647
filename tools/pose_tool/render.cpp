// pose-tool render N and pose-tool sheet [LIB]: one record, or every record
// as a labelled contact sheet, drawn as the editor draws them.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/png.h"
#include "tools/pose_tool/commands.h"
#include "tools/pose_tool/common.h"
#include "tools/pose_tool/opening.h"
#include "tools/pose_tool/picture.h"

namespace {

constexpr int MARGIN = 4;         // background kept around the body
constexpr int LABEL_HEIGHT = 18;  // a 16-row line of text and its outline
constexpr int LABEL_COLOUR = 16;  // the title's ramp
// A full page's minimum: fewer records take fewer columns, and many records take more.
constexpr int SHEET_COLUMNS = 6;
// Records on one page of a sheet: a big library becomes several pictures
// rather than one past what the PNG writer and the memory take.
constexpr int SHEET_PAGE_RECORDS = 120;

// Shared by the three usage texts, which pass it as an argument and not as a format.
constexpr const char* VIEW_HELP =
    "  --lib LIB          the pose library (default ./POSE_NEW.DAT); PALETTE.DAT is\n"
    "                     read from the same folder\n"
    "  --view AZ,POLAR    the eye's azimuth and polar angle in degrees, as the view\n"
    "                     keys turn them (start view 0,90: from the front; -90,90\n"
    "                     from the fighter's right; 0,10 from nearly above)\n"
    "  --zoom Z           the editor's zoom: above 0, at most 1000 (start 30)\n"
    "  --scale K          each pixel drawn as K x K (1 to 16, default 1)\n";
constexpr const char* PICTURE_HELP = "  -o FILE.png        the picture to write (required)\n";
constexpr const char* FRAMES_HELP =
    "  --out DIR          the folder for the pictures (required)\n"
    "  --origin TX,TY     the screen column and row of the body's origin (default 90,150)\n";

void render_usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: pose-tool render N [--lib LIB] [--view AZ,POLAR] [--zoom Z] [--scale K] -o FILE.png\n\n"
                 "Draws record N with the editor's projection and filler and writes it,\n"
                 "cropped to the body, as an indexed PNG in the library's palette.\n\n%s%s",
                 VIEW_HELP, PICTURE_HELP);
}

void sheet_usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: pose-tool sheet [LIB] [--range A-B] [--view AZ,POLAR] [--zoom Z] [--scale K]\n"
                 "                       -o FILE.png\n\n"
                 "Draws every whole record of LIB (default ./POSE_NEW.DAT), or records A to B,\n"
                 "side by side, %d to a row (more for more records, to keep the sheet about\n"
                 "square), each cropped to the space all bodies take and labelled with its\n"
                 "number and name (in the editor's fonts, read from beside the library).\n"
                 "More than %d records make pages FILE-1.png, FILE-2.png and on.\n\n%s%s",
                 SHEET_COLUMNS, SHEET_PAGE_RECORDS, VIEW_HELP, PICTURE_HELP);
}

void frames_usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: pose-tool frames [LIB] --out DIR [--view AZ,POLAR] [--zoom Z] [--origin TX,TY]\n"
                 "                        [--scale K]\n\n"
                 "Draws every whole record of LIB (default ./POSE_NEW.DAT) as the body of the\n"
                 "editor's whole 320 x 200 frame (without title and menu), with the origin at\n"
                 "column TX, row TY (the editor's start: 90,150), into DIR/000.png, DIR/001.png\n"
                 "and on. DIR is made if missing.\n\n%s%s",
                 VIEW_HELP, FRAMES_HELP);
}

// Grows the box on all four sides without clamping it to the page: columns 0 to 100 grown by 4
// become -4 to 104, so crop can be handed a box that starts outside the page.
Area grown(Area box, int by) { return {box.x0 - by, box.y0 - by, box.x1 + by, box.y1 + by}; }

// False means the problem has been reported, so callers need only return a status. A picture the
// encoder refuses never reaches the disk.
bool write_picture(const char* subcommand, const std::string& path, const Image& image, const uint8_t* palette) {
    std::vector<uint8_t> png;
    if (!encode_png_indexed(image.width, image.height, image.pixels.data(), palette, png)) {
        report(EXIT_PROBLEM, subcommand, "a picture of %d x %d is too large for the PNG writer", image.width,
               image.height);
        return false;
    }
    return write_whole(subcommand, path, png);
}

}  // namespace

// Centres the one pose on the page, draws it, finds the pixels it covers and writes just that part
// with a margin.
int cmd_render(int argc, char** argv) {
    const char* sub = "render";
    const Opening o = open_subcommand(argc, argv,
                                      {.subcommand = sub,
                                       .usage = render_usage,
                                       .wants = "wants one record number and -o FILE.png",
                                       .positional = 1,
                                       .named_records_only = true},
                                      {"--lib", "--view", "--zoom", "--scale", "-o"});
    if (o.over()) return o.status;
    // The four names refer into o, so o must outlive them; the binding itself only keeps the small
    // struct of references alive.
    const auto& [args, view, lib, palette] = o.common();
    const int n = o.numbers[0];
    const BodyPositions pose = record_positions(o.records.at(n));
    int origin_x, origin_y;
    // A warning only: the drawing goes on with the origin frame_poses gave.
    if (!frame_poses({pose}, view, origin_x, origin_y))
        report(0, sub, "record %d is larger than the 320 x 200 page at zoom %g; the picture is cut", n, view.zoom);
    const Image page = draw_pose(pose, view, origin_x, origin_y);
    const Area body = covered(page);
    // An empty area has no box to crop, so it has to be caught before the margin is added.
    if (body.empty()) return report(EXIT_PROBLEM, sub, "%s: record %d draws nothing from this view", lib.c_str(), n);
    // The margin is added before enlarging and so grows with it: a body 60 pixels wide becomes 68,
    // then 204 at scale 3.
    const Image picture = enlarge(crop(page, grown(body, MARGIN)), view.scale);
    return write_picture(sub, args.get("-o"), picture, palette) ? 0 : EXIT_PROBLEM;
}

// Measures all the poses first, since the cell size, the page count and the file names follow from
// them. The output paths are then checked, and only after that are the pages drawn and written one
// by one.
int cmd_sheet(int argc, char** argv) {
    const char* sub = "sheet";
    // Its pages are checked below, once it knows how many there are.
    const Opening o = open_subcommand(argc, argv,
                                      {.subcommand = sub,
                                       .usage = sheet_usage,
                                       .wants = "wants at most one library and -o FILE.png",
                                       .optional_folder_or_library = true,
                                       .range = true,
                                       .output_is_file = false,
                                       .whole_record = true,
                                       .fonts = true},
                                      {"--lib", "--view", "--zoom", "--scale", "-o", "--range"});
    if (o.over()) return o.status;
    const auto& [args, view, lib, palette] = o.common();
    // The records drawn, the first of them numbered `first`.
    const PoseLibrary& library = o.library;
    // For --range 5-9, first is 5 and the library holds five records, so last is 9. Records are
    // indexed from 0, hence the n - first below.
    const int first = o.first, last = first + static_cast<int>(library.records.size()) - 1;

    // One frame for all, so that the bodies stand at the same place in every
    // cell, on every page, and compare at a glance.
    std::vector<BodyPositions> poses;
    for (const PoseRecord& record : library.records) poses.push_back(record_positions(record));
    int origin_x, origin_y;
    if (!frame_poses(poses, view, origin_x, origin_y))
        report(0, sub, "the poses are larger than the 320 x 200 page at zoom %g; they are cut", view.zoom);
    // The space all bodies take, drawn once to find it and again page by page,
    // so that no more than a page of drawings is held at once.
    Area all;
    // The union over all the records gives every cell the same crop box, whichever page it lands
    // on.
    for (const BodyPositions& p : poses) all.add(covered(draw_pose(p, view, origin_x, origin_y)));
    if (all.empty()) return report(EXIT_PROBLEM, sub, "%s: no record draws anything from this view", lib.c_str());
    all = grown(all, MARGIN);

    std::vector<std::string> labels;
    size_t longest = 0;
    for (int n = first; n <= last; ++n) {
        char number[32];
        // The number is padded to three digits: record 7 is labelled "007 " and then its name.
        std::snprintf(number, sizeof number, "%03d ", n);
        labels.push_back(number + record_name(library.records[n - first]));
        longest = std::max(longest, labels.back().size());
    }
    const int body_width = all.x1 - all.x0 + 1;
    // The wider of the body and the longest label at 8 pixels a byte: a body of 50 with a label of
    // 14 bytes gives max(50, 112 + 8) = 120.
    const int cell_width = std::max(body_width, static_cast<int>(8 * longest) + 2 * MARGIN);
    // Body, label line and a gap below it: a box 80 rows high makes a cell of 80 + 18 + 4 = 102.
    const int cell_height = all.y1 - all.y0 + 1 + LABEL_HEIGHT + MARGIN;
    const int total = static_cast<int>(poses.size());
    // Division rounded up: 250 records give 369 / 120 = 3 pages, of 120, 120 and 10.
    const int page_count = (total + SHEET_PAGE_RECORDS - 1) / SHEET_PAGE_RECORDS;
    const std::filesystem::path out = args.get("-o");
    std::vector<std::string> paths;
    // A single page keeps the name as given; otherwise the number goes before the extension, so
    // poses.png becomes poses-1.png, poses-2.png and on.
    for (int page = 0; page < page_count; ++page)
        paths.push_back(page_count == 1 ? out.string()
                                        : (out.parent_path() / (out.stem().string() + "-" + std::to_string(page + 1) +
                                                                out.extension().string()))
                                              .string());
    // All the pages are checked before the first is drawn, so a refused name does not leave half a
    // set behind.
    for (const std::string& path : paths)
        if (!may_write(sub, path)) return EXIT_PROBLEM;
    for (int page = 0; page < page_count; ++page) {
        const int begin = page * SHEET_PAGE_RECORDS, count = std::min(SHEET_PAGE_RECORDS, total - begin);
        // Six to a row; more records get more, so that the sheet stays about
        // square.
        const int square = static_cast<int>(std::ceil(std::sqrt(double(count) * cell_height / cell_width)));
        // The minimum with count keeps four records from leaving two empty columns; the rows are
        // rounded up to hold a last, shorter row.
        const int columns = std::min(count, std::max(SHEET_COLUMNS, square)), rows = (count + columns - 1) / columns;
        Image sheet{columns * cell_width, rows * cell_height, {}};
        // Filling first gives unused cells and the space around bodies and labels the background
        // colour. The size_t keeps the product out of int arithmetic.
        sheet.pixels.assign(size_t(sheet.width) * sheet.height, BACKGROUND);
        for (int i = 0; i < count; ++i) {
            const int left = (i % columns) * cell_width, top = (i / columns) * cell_height;
            const Image body = crop(draw_pose(poses[begin + i], view, origin_x, origin_y), all);
            // Centres the body when the label makes the cell wider: (120 - 50) / 2 = 35 columns on
            // the left.
            const int inset = (cell_width - body_width) / 2;
            for (int y = 0; y < body.height; ++y)
                for (int x = 0; x < body.width; ++x)
                    sheet.pixels[size_t(top + y) * sheet.width + left + inset + x] =
                        body.pixels[size_t(y) * body.width + x];
            // Starts right below the body, in the rows cell_height set aside for it.
            draw_label(sheet, left + MARGIN, top + body.height, labels[begin + i], LABEL_COLOUR);
        }
        // Pages already written stay on disk when a later one fails.
        if (!write_picture(sub, paths[page], enlarge(sheet, view.scale), palette)) return EXIT_PROBLEM;
        // Printed with the library's own numbers: for a range of 150 from record 100, the second
        // page reads 220 to 249.
        if (page_count > 1)
            std::printf("%s: records %d to %d\n", paths[page].c_str(), first + begin, first + begin + count - 1);
    }
    return 0;
}

// Draws whole pages around one fixed origin, without framing or cropping, so the pictures line up
// with each other when shown in turn.
int cmd_frames(int argc, char** argv) {
    const char* sub = "frames";
    const Opening o = open_subcommand(argc, argv,
                                      {.subcommand = sub,
                                       .usage = frames_usage,
                                       .wants = "wants at most one library and --out DIR",
                                       .optional_folder_or_library = true,
                                       .output = "--out",
                                       .output_is_file = false,
                                       .whole_record = true},
                                      {"--lib", "--view", "--zoom", "--scale", "--origin", "--out"});
    if (o.over()) return o.status;
    const auto& [args, view, lib, palette] = o.common();
    const PoseLibrary& library = o.library;
    long origin_x = 90, origin_y = 150;
    if (args.has("--origin")) {
        // This o is the option's text and hides the Opening, whose arguments stay reachable
        // through args.
        const std::string o = args.get("--origin");
        const size_t comma = o.find(',');
        // The limit of 10000 either way also keeps the later casts from long to int exact.
        if (comma == std::string::npos || !parse_int(o.substr(0, comma), origin_x) ||
            !parse_int(o.substr(comma + 1), origin_y) || std::labs(origin_x) > 10000 || std::labs(origin_y) > 10000) {
            report(EXIT_USAGE, sub, "--origin wants TX,TY in pixels (start 90,150), not \"%s\"", o.c_str());
            return EXIT_USAGE;
        }
    }
    const std::filesystem::path out = args.get("--out");
    std::vector<std::string> paths;
    for (size_t n = 0; n < library.records.size(); ++n) {
        char name[32];
        // Three digits at least, so names sort in record order up to 999.png.
        std::snprintf(name, sizeof name, "%03zu.png", n);
        paths.push_back((out / name).string());
    }
    // Every picture is checked before the first is written, so that a name
    // that leads to a data file leaves the folder as it was.
    for (const std::string& path : paths)
        if (!may_write(sub, path)) return EXIT_PROBLEM;
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    // Decides by whether the folder is there now, not by the error of making it, so an existing
    // folder is accepted.
    if (!std::filesystem::is_directory(out, ec))
        return report(EXIT_PROBLEM, sub, "cannot make the folder %s", out.c_str());
    for (size_t n = 0; n < library.records.size(); ++n) {
        const Image page = draw_pose(record_positions(library.records[n]), view, int(origin_x), int(origin_y));
        if (write_picture(sub, paths[n], enlarge(page, view.scale), palette)) continue;
        // The pictures before it are whole; say so rather than leave the
        // folder looking like a finished run.
        if (n == 0) return report(EXIT_PROBLEM, sub, "no picture was written");
        // n is at least 1 here, since a first failure has returned above, so paths[n - 1] exists.
        return report(EXIT_PROBLEM, sub, "only %s to %s were written", paths.front().c_str(), paths[n - 1].c_str());
    }
    return 0;
}
