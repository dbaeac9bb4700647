// pose-tool list [LIB]: what a library holds, one line per record.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/pose_tool/commands.h"
#include "tools/pose_tool/common.h"
#include "tools/pose_tool/fixed_text.h"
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
void append_padded(std::string& out, const std::string& utf8) {
    size_t columns = 0;
    for (const char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        columns += b < 0x80 ? 1 : b >= 0xE0 ? 2 : (b & 0xC0) == 0xC0 ? 1 : 0;
    }
    out += utf8;
    out.append(columns < 14 ? 14 - columns : 0, ' ');
}

// n as printf's "%*zu" writes it.
void append_number(std::string& out, size_t n, int width) {
    char text[24];
    const char* end = std::to_chars(text, text + sizeof text, n).ptr;
    const auto length = static_cast<int>(end - text);
    out.append(static_cast<size_t>(std::max(width - length, 0)), ' ');
    out.append(text, static_cast<size_t>(length));
}

struct Extent {
    PosePosition lo, hi;
};

// The least and greatest x, y and z among a record's positions. The running
// values are kept for four positions side by side, twelve floats in a row,
// so that the compiler compares four positions a step in vector registers.
// The result is the one-at-a-time loop's: every running value starts at
// position 0 and keeps what it has on a tie or a NaN (std::min and std::max),
// so a NaN at position 0 stays and any later one is passed over.
Extent extent(const PoseRecord& record) {
    constexpr int SIDE = 4, VALUES = 3 * SIDE;
    const PosePosition first = record_position(record, 0);
    float lo[VALUES], hi[VALUES];
    for (int k = 0; k < VALUES; k += 3) {
        lo[k] = hi[k] = first.x;
        lo[k + 1] = hi[k + 1] = first.y;
        lo[k + 2] = hi[k + 2] = first.z;
    }
    const auto take = [&](int k, PosePosition p) {
        lo[k] = std::min(lo[k], p.x);
        lo[k + 1] = std::min(lo[k + 1], p.y);
        lo[k + 2] = std::min(lo[k + 2], p.z);
        hi[k] = std::max(hi[k], p.x);
        hi[k + 1] = std::max(hi[k + 1], p.y);
        hi[k + 2] = std::max(hi[k + 2], p.z);
    };
    int i = 0;
    for (; i + SIDE <= POSE_POSITIONS; i += SIDE)
        for (int k = 0; k < SIDE; ++k) take(3 * k, record_position(record, i + k));
    for (; i < POSE_POSITIONS; ++i) take(0, record_position(record, i));
    for (int k = 3; k < VALUES; ++k) {
        lo[k % 3] = std::min(lo[k % 3], lo[k]);
        hi[k % 3] = std::max(hi[k % 3], hi[k]);
    }
    return {{lo[0], lo[1], lo[2]}, {hi[0], hi[1], hi[2]}};
}

// One record's line, as "%3zu  %s whole    height %7.2f  x %7.2f..%-7.2f
// y %7.2f..%-7.2f z %7.2f..%.2f\n" writes it.
void append_line(std::string& out, size_t n, const PoseRecord& record) {
    // A stored -0 (a mirrored middle vertex) or a rounding crumb such as
    // -3.6e-15 would print as -0.00; it is shown as 0.
    const auto shown = [](float v) { return std::fabs(v) < 0.005f ? 0.0 : double(v); };
    const Extent e = extent(record);
    append_number(out, n, 3);
    out += "  ";
    append_padded(out, quoted(record_name(record)));
    out += " whole    height ";
    append_fixed2(out, double(e.hi.z) - e.lo.z, 7);
    out += "  x ";
    append_fixed2(out, shown(e.lo.x), 7);
    out += "..";
    append_fixed2(out, shown(e.hi.x), -7);
    out += " y ";
    append_fixed2(out, shown(e.lo.y), 7);
    out += "..";
    append_fixed2(out, shown(e.hi.y), -7);
    out += " z ";
    append_fixed2(out, shown(e.lo.z), 7);
    out += "..";
    append_fixed2(out, shown(e.hi.z));
    out += '\n';
}

}  // namespace

int cmd_list(int argc, char** argv) {
    Opening o = open_subcommand(argc, argv,
                                {.subcommand = "list",
                                 .usage = usage,
                                 .wants = "wants at most one library",
                                 .optional_folder_or_library = true,
                                 .streamed = true,
                                 .output = nullptr,
                                 .view = false,
                                 .palette = false},
                                {"--lib"});
    if (o.over()) return o.status;
    LibraryStream& stream = o.stream;

    // The lines of a batch of records go out in one write.
    std::string out;
    size_t records = 0;
    for (auto batch = stream.next(); !batch.empty(); batch = stream.next()) {
        out.clear();
        for (const PoseRecord& record : batch) append_line(out, records++, record);
        std::fwrite(out.data(), 1, out.size(), stdout);
    }
    if (stream.failed()) return report(EXIT_PROBLEM, "list", "cannot read %s", o.lib.c_str());
    if (!stream.partial().empty())
        std::printf("%3zu  partial record: %zu of %ld bytes\n", records, stream.partial().size(), POSE_RECORD_SIZE);
    if (records == 0 && stream.partial().empty()) std::printf("%s holds no record\n", o.lib.c_str());
    return 0;
}
