// pose-tool motion --from FILE.SEQ|N,N,... [--lib LIB] [--base B] [--hold H]
// [--move M] [--name NAME] -o FILE.motion: each record becomes a key; its
// joint counters are searched for (the record as the base bent joint by
// joint), and a record that is no such turn stays a key of its own record, a
// cut, with a line saying so.
#include "tools/pose_tool/motion_from.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "poses/motion_file.h"
#include "poses/motion_recover.h"
#include "tools/pose_tool/common.h"
#include "tools/pose_tool/picture.h"

namespace {

constexpr const char* SUB = "motion";

// A C identifier made from a file name: other characters become '_'.
std::string identifier_of(const std::string& path) {
    // The folder and the extension go first, so "seq/High Kick-2.SEQ" becomes "high_kick_2". A
    // name that is empty or starts with a digit gets a prefix: "2KICK.SEQ" becomes "motion_2kick".
    // The cut to MOTION_NAME_MAX comes last so that it covers the prefix too.
    std::string name = std::filesystem::path(path).stem().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') c = '_';
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) name = "motion_" + name;
    return name.substr(0, MOTION_NAME_MAX);
}

// Appends the numbers to `out` and returns false at the first bad one, leaving those before it in
// place. The upper limit is the largest signed 16-bit value.
bool numbers_of(const std::string& list, std::vector<int>& out) {
    size_t at = 0;
    while (at <= list.size()) {
        // The min turns "no more commas" into the end of the list: for "7,9" the second piece ends
        // at 3, `at` becomes 4 and the loop stops. Because the loop also runs at `at` == size, a
        // trailing comma hands an empty last piece to parse_int instead of being skipped.
        const size_t comma = std::min(list.find(',', at), list.size());
        long n = 0;
        if (!parse_int(list.substr(at, comma - at), n) || n < 0 || n > 32767) return false;
        out.push_back(static_cast<int>(n));
        at = comma + 1;
    }
    return !out.empty();
}

}  // namespace

int motion_from_records_command(int argc, char** argv) {
    const Args args = parse_args(argc, argv, {"--from", "--lib", "--base", "--hold", "--move", "--name", "-o"});
    std::string problem = args.error;
    long base = 0, hold = 1, move = 6;
    // Keeps only the first complaint, and an error from parse_args goes ahead of them all. The
    // conditions are evaluated in any case, and those with parse_int also store base, hold and
    // move; an absent option leaves its default.
    auto unless = [&](bool fine, const std::string& why) {
        if (problem.empty() && !fine) problem = why;
    };
    unless(args.has("-o"), "--from wants -o FILE.motion");
    unless(args.positional.empty(), "--from takes no motion name");
    unless(!args.has("--base") || (parse_int(args.get("--base"), base) && base >= 0 && base <= 32767),
           "--base wants a record number");
    unless(!args.has("--hold") || (parse_int(args.get("--hold"), hold) && hold >= 1 && hold <= MOTION_MAX_HOLD),
           "--hold wants a whole number of frames from 1 to " + std::to_string(MOTION_MAX_HOLD));
    unless(!args.has("--move") || (parse_int(args.get("--move"), move) && move >= 0 && move <= MOTION_MAX_MOVE),
           "--move wants a whole number of frames from 0 to " + std::to_string(MOTION_MAX_MOVE));
    const std::string from = args.get("--from");
    // Text of digits and commas alone is a list of records, so a sequence file named just "12" has
    // to be given as "./12".
    const bool listed = !from.empty() && from.find_first_not_of("0123456789,") == std::string::npos;
    const std::string name = args.get("--name", listed ? "motion" : identifier_of(from));
    unless(is_motion_name(name), "--name wants a C identifier of at most " + std::to_string(MOTION_NAME_MAX) +
                                     " characters, not \"" + name + "\"");
    if (!problem.empty()) return report(EXIT_USAGE, SUB, "%s", problem.c_str());

    const std::string lib = args.get("--lib", "POSE_NEW.DAT");
    PoseLibrary library;
    if (!open_library(SUB, lib, library)) return EXIT_PROBLEM;
    std::vector<int> numbers;
    if (listed) {
        if (!numbers_of(from, numbers))
            return report(EXIT_USAGE, SUB, "--from wants a sequence file or records N,N,...");
    } else if (!open_sequence(SUB, from, lib, library, numbers)) {
        return EXIT_PROBLEM;
    }
    if (numbers.empty()) return report(EXIT_PROBLEM, SUB, "%s holds no pose", from.c_str());
    MotionRecords records;
    // The base joins the list for the loop only, so that it is checked and copied like the others,
    // and is taken off again because it is no key. With records 3,4 and base 0 the map holds 0, 3
    // and 4 while the keys come from 3 and 4.
    numbers.push_back(static_cast<int>(base));
    for (const int n : numbers) {
        if (n >= static_cast<int>(library.records.size()))
            return report(EXIT_PROBLEM, SUB, "%s holds no record %d", lib.c_str(), n);
        records[n] = library.records[n];
    }
    numbers.pop_back();

    // Puts the body in the base record's pose before the search, which tries each record as that
    // base bent joint by joint. The loop above has already stored the base, so at() finds it.
    pose_body(record_positions(records.at(static_cast<int>(base))));
    std::vector<std::string> notes;
    const Motion m = motion_from_records(name, numbers, records, static_cast<int>(base), static_cast<int>(hold),
                                         static_cast<int>(move), notes);
    // A note marks a record kept as a cut, not a failure: the file is still written, and the
    // number of notes is the count of cuts printed at the end.
    for (const std::string& note : notes) report(0, SUB, "%s", note.c_str());
    const std::string text = format_motion(m);
    const std::string out = args.get("-o");
    // The output is checked and written only once the whole text exists, so a refusal further up
    // leaves an older file as it was.
    if (!may_write(SUB, out) || !write_whole(SUB, out, {text.begin(), text.end()})) return EXIT_PROBLEM;
    std::printf("%s: %zu keys, %zu of them cuts\n", out.c_str(), m.keys.size(), notes.size());
    return 0;
}
