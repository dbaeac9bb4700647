// pose-tool check [FOLDER]: the files the editor reads, checked for what would
// make it fail or show something other than what was saved.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/read_file.h"
#include "poses/file_format.h"
#include "tools/pose_tool/commands.h"
#include "tools/pose_tool/common.h"

namespace fs = std::filesystem;

namespace {

constexpr long PALETTE_BYTES = 768, HANGUL_BYTES = 11520, ENGLISH_BYTES = 4096;

void usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: pose-tool check [FOLDER]\n\n"
                 "Checks the editor's files in FOLDER (default the current folder) and prints\n"
                 "one line per problem: POSE_NEW.DAT (whole records, positions that are\n"
                 "numbers), PALETTE.DAT (768 bytes of 6-bit components), HANGUL.FNT (11520\n"
                 "bytes), ENGLISH.FNT (4096 bytes) and every *.SEQ file (40 bytes, pose\n"
                 "numbers the library holds, an end mark). Exit status 1 when there is a\n"
                 "problem, 0 when there is none.\n");
}

struct Checker {
    int problems = 0;
    // The format string is argument 3, not 2, because the implicit this pointer of a member
    // function counts as argument 1. The attribute makes the compiler check the values passed
    // against the format.
    [[gnu::format(printf, 3, 4)]] void problem(const fs::path& file, const char* format, ...) {
        ++problems;
        std::printf("%s: ", file.c_str());
        va_list list;
        va_start(list, format);
        std::vprintf(format, list);
        va_end(list);
        std::printf("\n");
    }
};

// Leaves in bytes what was read, for the caller to look into. A file of the wrong size keeps its
// bytes, so a short palette still has its components checked; one that cannot be read leaves bytes
// empty, so a loop over them does nothing.
void check_size(Checker& c, const fs::path& path, long expected, std::vector<uint8_t>& bytes) {
    bool longer = false;
    if (!read_head(path.string(), size_t(expected), bytes, longer)) {
        c.problem(path, "missing or unreadable");
        bytes.clear();
        return;
    }
    // When longer is set the true size is not known, so the message says so instead of giving a
    // number.
    if (longer || long(bytes.size()) != expected)
        c.problem(path, "%s bytes where the editor reads %ld",
                  longer ? "more than that many" : std::to_string(bytes.size()).c_str(), expected);
}

// A position that is not a number, as its problem line says it.
struct NotANumber {
    size_t record;
    // Held as a string of its own, since the batch the record came from has been replaced by the
    // time the line is printed.
    std::string name;
    int vertex;
};

// Returns the number of whole records, which check_sequence takes as the bound for pose numbers.
// After a failure it is 0, and each pose a sequence names is then reported as not held.
size_t check_library(Checker& c, const fs::path& path) {
    LibraryStream stream;
    switch (stream.open(path.string())) {
        case LoadResult::loaded: break;
        case LoadResult::missing:
            // errno is taken while the arguments are built, before problem() prints and may change
            // it.
            c.problem(path, "%s: the editor cannot start",
                      errno == ENOENT ? "missing" : file_error_text(errno).c_str());
            return 0;
        case LoadResult::unreadable: c.problem(path, "unreadable"); return 0;
        case LoadResult::too_large: c.problem(path, "larger than %ld bytes", MAX_LIBRARY_BYTES); return 0;
    }
    // Read record by record; the problems of the whole file come first.
    size_t records = 0;
    std::vector<NotANumber> bad;
    for (auto batch = stream.next(); !batch.empty(); batch = stream.next())
        for (const PoseRecord& record : batch) {
            for (int i = 0; i < POSE_POSITIONS; ++i) {
                const PosePosition p = record_position(record, i);
                // Infinities are caught as well as NaN. The first bad vertex ends the look at this
                // record, so a record gives at most one line.
                if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
                    bad.push_back({records, record_name(record), i});
                    break;
                }
            }
            // Counted after the check, so that during it records is the zero-based number of the
            // record at hand.
            ++records;
        }
    // An empty batch ends the loop after a read error too, so the two ends are told apart here.
    // The count so far and the bad positions found are dropped.
    if (stream.failed()) {
        c.problem(path, "unreadable");
        return 0;
    }
    if (records == 0) c.problem(path, "holds no whole record: the editor cannot start");
    // The partial record's number equals the count of whole ones: after records 0 to 2, records is
    // 3 and the remainder is record 3.
    if (!stream.partial().empty())
        c.problem(path, "ends in a partial record %zu (%zu of %ld bytes); pose-tool delete %zu removes it", records,
                  stream.partial().size(), POSE_RECORD_SIZE, records);
    if (records > size_t(MAX_POSE_RECORDS))
        c.problem(path, "holds %zu records; the editor numbers only 0 to %ld (pose-tool delete mends it)", records,
                  MAX_POSE_RECORDS - 1);
    for (const NotANumber& b : bad)
        c.problem(path, "record %zu %s: vertex %d has a position that is not a number", b.record,
                  quoted(b.name).c_str(), b.vertex);
    return records;
}

// A wrong size does not end the check: the entries that could be decoded are still compared with
// the library.
void check_sequence(Checker& c, const fs::path& path, size_t records) {
    std::vector<uint8_t> bytes;
    bool longer = false;
    if (!read_head(path.string(), SEQUENCE_FILE_BYTES, bytes, longer)) return c.problem(path, "unreadable");
    if (longer || bytes.size() != SEQUENCE_FILE_BYTES)
        c.problem(path, "%s bytes where a sequence file has %zu",
                  longer ? "more than that many" : std::to_string(bytes.size()).c_str(), SEQUENCE_FILE_BYTES);
    int32_t entries[SEQUENCE_FILE_ENTRIES];
    const size_t n = decode_sequence(bytes, entries);
    size_t i = 0;
    // Any negative entry is an end mark, and it must be tested before the cast, which would turn
    // it into a huge pose number. With entries 1, 8, 10, -1 and 10 records, entry 2 is reported,
    // as the last pose is 9, and i stops at 3.
    for (; i < n && entries[i] >= 0; ++i)
        if (size_t(entries[i]) >= records)
            c.problem(path, "entry %zu names pose %d, which the library does not hold", i, entries[i]);
    // Without the test of n this would read an entry that was never filled in.
    if (n > 0 && entries[0] < 0) c.problem(path, "the first entry ends the sequence: it plays nothing");
    // i reaches n only if no end mark was met. A file too short to fill the entries has had its
    // size reported instead.
    if (i == n && n == SEQUENCE_FILE_ENTRIES)
        c.problem(path, "no end mark among its %d entries: the editor plays on into entries it kept from before",
                  SEQUENCE_FILE_ENTRIES);
}

}  // namespace

int cmd_check(int argc, char** argv) {
    const char* sub = "check";
    const Args args = parse_args(argc, argv, {});
    // Help comes before the error test, so a request for it succeeds even beside bad arguments.
    if (args.help) return usage(stdout), 0;
    if (!args.error.empty() || args.positional.size() > 1) {
        report(EXIT_USAGE, sub, "%s", args.error.empty() ? "takes at most one folder" : args.error.c_str());
        return usage(stderr), EXIT_USAGE;
    }
    const fs::path folder = args.positional.empty() ? fs::path(".") : fs::path(args.positional[0]);
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return report(EXIT_PROBLEM, sub, "%s is not a folder", folder.c_str());

    Checker c;
    // The library goes first because the sequences are checked against its record count.
    const size_t records = check_library(c, folder / "POSE_NEW.DAT");
    std::vector<uint8_t> bytes;
    check_size(c, folder / "PALETTE.DAT", PALETTE_BYTES, bytes);
    for (size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] > 63) {
            // Three bytes make an entry, so byte 14 is reported as entry 4. One line is enough for
            // the palette, hence the break.
            c.problem(folder / "PALETTE.DAT", "entry %zu has a component above 63 (the VGA takes 6 bits)", i / 3);
            break;
        }
    check_size(c, folder / "HANGUL.FNT", HANGUL_BYTES, bytes);
    check_size(c, folder / "ENGLISH.FNT", ENGLISH_BYTES, bytes);

    std::vector<fs::path> sequences;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
        std::string ext = e.path().extension().string();
        // Upper case lets walk.seq match as well. The parameter is unsigned char because toupper
        // is undefined for negative values other than EOF.
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char ch) { return std::toupper(ch); });
        if (ext == ".SEQ" && e.is_regular_file(ec)) sequences.push_back(e.path());
    }
    // A directory is listed in no particular order; sorting keeps the report the same from run to
    // run.
    std::sort(sequences.begin(), sequences.end());
    for (const fs::path& s : sequences) check_sequence(c, s, records);

    if (c.problems == 0)
        std::printf("%s: no problems (%zu records, %zu sequences)\n", folder.c_str(), records, sequences.size());
    return c.problems == 0 ? 0 : EXIT_PROBLEM;
}
