// pose-tool list [LIB]: what a library holds, one line per record.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/pose_tool/commands.h"
#include "tools/pose_tool/common.h"
#include "tools/pose_tool/opening.h"

namespace {

void usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: pose-tool list [LIB]\n\n"
                 "Prints one line per record of the pose library LIB (default ./POSE_NEW.DAT):\n"
                 "its number, its name (in UTF-8), whether it is whole, the body's height and its\n"
                 "extent along x (forward), y (left) and z (up) in model units. A trailing partial\n"
                 "record is listed as such; `pose-tool delete N` removes it.\n");
}

// The name padded to 14 columns of a terminal, where a Hangul syllable (three
// bytes of UTF-8) takes two and every other character one.
std::string padded(const std::string& utf8) {
    size_t columns = 0;
    for (const char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        columns += b < 0x80 ? 1 : b >= 0xE0 ? 2 : (b & 0xC0) == 0xC0 ? 1 : 0;
    }
    return utf8 + std::string(columns < 14 ? 14 - columns : 0, ' ');
}

}  // namespace

int cmd_list(int argc, char** argv) {
    const Opening o = open_subcommand(argc, argv,
                                      {.subcommand = "list",
                                       .usage = usage,
                                       .wants = "wants at most one library",
                                       .optional_folder_or_library = true,
                                       .output = nullptr,
                                       .view = false,
                                       .palette = false},
                                      {"--lib"});
    if (o.over()) return o.status;
    const std::string& path = o.lib;
    const PoseLibrary& library = o.library;

    // A stored -0 (a mirrored middle vertex) or a rounding crumb such as
    // -3.6e-15 would print as -0.00; it is shown as 0.
    const auto shown = [](float v) { return std::fabs(v) < 0.005f ? 0.0 : double(v); };
    for (size_t n = 0; n < library.records.size(); ++n) {
        const BodyPositions pose = record_positions(library.records[n]);
        BodyPoint lo = pose[0], hi = pose[0];
        for (const BodyPoint& p : pose) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        std::printf("%3zu  %s whole    height %7.2f  x %7.2f..%-7.2f y %7.2f..%-7.2f z %7.2f..%.2f\n", n,
                    padded(quoted(record_name(library.records[n]))).c_str(), double(hi.z) - lo.z, shown(lo.x),
                    shown(hi.x), shown(lo.y), shown(hi.y), shown(lo.z), shown(hi.z));
    }
    if (!library.partial.empty())
        std::printf("%3zu  partial record: %zu of %ld bytes\n", library.records.size(), library.partial.size(),
                    POSE_RECORD_SIZE);
    if (library.records.empty() && library.partial.empty()) std::printf("%s holds no record\n", path.c_str());
    return 0;
}
