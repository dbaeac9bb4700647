/*
 * Takes a drawing subcommand from its argument line to loaded data, or to the exit status it ends
 * with. The status is set ahead to what the next failure deserves, usage for the view and problem
 * for the files, so a bare return carries the right code; it becomes -1 only when everything has
 * succeeded. The first failure ends the opening.
 */
#include "tools/pose_tool/opening.h"

#include <filesystem>

namespace {

// The usage error of a line that parses but lacks what the subcommand needs.
bool line_is_whole(const Args& args, const Needs& needs) {
    const size_t most = needs.positional + (needs.optional_folder_or_library ? 1 : 0);
    // With no required argument and the optional one allowed, zero or one passes; with one
    // required and no optional, exactly one.
    return args.positional.size() >= needs.positional && args.positional.size() <= most &&
           (needs.output == nullptr || args.has(needs.output)) && (!needs.sequence || args.has("--sequence")) &&
           !(needs.optional_folder_or_library && !needs.no_library && args.library_given_twice());
}

}  // namespace

Opening open_subcommand(int argc, char** argv, const Needs& needs, std::initializer_list<const char*> options) {
    Opening o;
    const char* sub = needs.subcommand;
    o.args = parse_args(argc, argv, options);
    if (o.args.help) {
        needs.usage(stdout);
        o.status = 0;
        return o;
    }
    if (!o.args.error.empty() || !line_is_whole(o.args, needs)) {
        report(EXIT_USAGE, sub, "%s", o.args.error.empty() ? needs.wants : o.args.error.c_str());
        needs.usage(stderr);
        o.status = EXIT_USAGE;
        return o;
    }
    o.status = EXIT_USAGE;
    if (needs.view && !parse_view(sub, o.args, o.view)) return o;
    o.status = EXIT_PROBLEM;
    // This value lasts only with no_library; otherwise the library's own folder replaces it.
    std::string fonts_folder = o.args.positional.empty() ? "." : o.args.positional[0];
    if (!needs.no_library) {
        o.lib = needs.optional_folder_or_library ? o.args.library_path() : o.args.get("--lib", "POSE_NEW.DAT");
        fonts_folder = std::filesystem::path(o.lib).parent_path().string();
        if (needs.named_records_only) {
            // One way of reading is chosen, in this order. A range subcommand without --range
            // falls through to the whole library.
            if (const int rc = open_records(sub, o.lib, o.args.positional, o.numbers, o.records)) {
                o.status = rc;
                return o;
            }
        } else if (needs.range && o.args.has("--range")) {
            if (const int rc = open_range(sub, o.lib, o.args.get("--range"), o.first, o.library)) {
                o.status = rc;
                return o;
            }
        } else if (needs.streamed) {
            if (!open_library_stream(sub, o.lib, o.stream)) return o;
        } else if (!open_library(sub, o.lib, o.library)) {
            return o;
        }
        // Looks at library.records, which the named and streamed ways do not fill, so whole_record
        // belongs with a whole library or a range.
        if (needs.whole_record && o.library.records.empty()) {
            report(EXIT_PROBLEM, sub, "%s holds no whole record", o.lib.c_str());
            return o;
        }
        if (needs.sequence && !open_sequence(sub, o.args.get("--sequence"), o.lib, o.library, o.sequence)) return o;
        if (needs.palette && !open_palette(sub, beside(o.lib, "PALETTE.DAT"), o.palette)) return o;
    }
    if (needs.fonts && !open_fonts(sub, fonts_folder)) return o;
    // Before anything is drawn: a refused output costs no work and no file.
    if (needs.output != nullptr && needs.output_is_file && !may_write(sub, o.args.get(needs.output))) return o;
    o.status = -1;
    return o;
}
