/*
 * Turns the text of a command line into checked numbers, records and file contents for the
 * subcommands, and guards what they write. Failures are reported on stderr where they are found,
 * so a caller only has to pass on the status or the false it gets back. Loads end in report_load
 * and record numbers in check_number, which keeps the messages alike whether a library is read
 * whole or record by record. The functions that open files also note their paths in one list that
 * lasts for the whole run, and may_write compares outputs with it, so inputs have to be opened
 * before an output is checked or written.
 */
#include "tools/pose_tool/common.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "platform/png.h"
#include "platform/read_file.h"
#include "poses/file_format.h"
#include "tools/pose_tool/names.h"

// The fallback stands in only for an option that was not given: one given with an empty value, or
// a flag, yields "".
std::string Args::get(const std::string& option, const std::string& otherwise) const {
    const auto it = values.find(option);
    return it == values.end() ? otherwise : it->second;
}

Args parse_args(int argc, char** argv, std::initializer_list<const char*> options,
                std::initializer_list<const char*> flags) {
    Args args;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        // Tested before the options, but a value is consumed together with its option below, so in
        // "-o --help" the second word is the file name and asks for no help.
        if (a == "--help" || a == "-h") {
            args.help = true;
            continue;
        }
        bool flag = false;
        for (const char* f : flags) flag |= a == f;
        if (flag) {
            if (args.has(a)) {
                // Parsing ends at the first error, with what was read so far left in place; a
                // --help further along the line is then not seen.
                args.error = a + " given twice";
                return args;
            }
            args.values[a] = "";
            continue;
        }
        bool known = false;
        for (const char* o : options)
            if (a == o) known = true;
        if (known) {
            // The next word is taken as the value whatever it looks like, so a value may begin
            // with a dash.
            if (i + 1 >= argc) {
                args.error = a + " needs a value";
                return args;
            }
            if (args.has(a)) {
                args.error = a + " given twice";
                return args;
            }
            args.values[a] = argv[++i];
        } else if (a.size() > 1 && a[0] == '-' && !(a[1] >= '0' && a[1] <= '9')) {
            args.error = "unknown option " + a;
            return args;
        } else {
            // A lone "-" and a dash followed by a digit land here too, so "-1" is reported as a
            // record that does not exist and not as an unknown option.
            args.positional.push_back(a);
        }
    }
    return args;
}

// Handing the status back lets a caller report and return in one statement. The arguments are
// evaluated before anything is printed, so an errno text among them is not disturbed by the
// printing.
int report(int status, const char* subcommand, const char* format, ...) {
    std::fprintf(stderr, "pose-tool %s: ", subcommand);
    va_list list;
    va_start(list, format);
    std::vfprintf(stderr, format, list);
    va_end(list);
    std::fputc('\n', stderr);
    return status;
}

std::string quoted(const std::string& name) { return quoted_name(name); }

// strtol alone would skip leading blanks and stop quietly at the first odd character, so both are
// tested: " 7" and "7x" fail, "-7" and "+7" pass. A number too large for long fails through errno,
// which has to be cleared first. `value` may be changed even when the result is false.
bool parse_int(const std::string& text, long& value) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return errno == 0 && *end == 0 && !std::isspace(static_cast<unsigned char>(text[0]));
}

// Works as parse_int does, and also refuses "inf" and "nan", which strtof accepts, so callers can
// compare the value with a range without minding NaN.
bool parse_float(const std::string& text, float& value) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtof(text.c_str(), &end);
    return errno == 0 && *end == 0 && std::isfinite(value) && !std::isspace(static_cast<unsigned char>(text[0]));
}

// A path without a folder has an empty parent, so "POSE_NEW.DAT" gives the bare name, in the
// current folder.
std::string beside(const std::string& path, const char* name) {
    return (std::filesystem::path(path).parent_path() / name).string();
}

namespace {
bool report_load(const char* subcommand, const std::string& path, LoadResult result);
}  // namespace

bool open_library(const char* subcommand, const std::string& path, PoseLibrary& library) {
    remember_input(path);
    return report_load(subcommand, path, load_library(path, library));
}

bool open_library_stream(const char* subcommand, const std::string& path, LibraryStream& stream) {
    remember_input(path);
    return report_load(subcommand, path, stream.open(path));
}

namespace {

// Why a number names no whole record of a library of `count` records and
// `partial` torn bytes; 0 when it does.
int check_number(const char* subcommand, const std::string& path, long count, long partial, const std::string& text,
                 int& number) {
    // With 10 whole records and some torn bytes after them, "9" passes, "10" is reported as
    // partial, and "11" or "-1" as outside 0 to 9. `number` is set only on success.
    long n;
    if (!parse_int(text, n)) return report(EXIT_USAGE, subcommand, "\"%s\" is not a record number", text.c_str());
    if (n >= 0 && n < count) {
        number = static_cast<int>(n);
        return 0;
    }
    if (n == count && partial > 0)
        report(EXIT_PROBLEM, subcommand, "%s: record %ld is partial (%ld of %ld bytes)", path.c_str(), n, partial,
               POSE_RECORD_SIZE);
    else if (count == 0)
        report(EXIT_PROBLEM, subcommand, "%s: no record %ld (the library holds no whole record)", path.c_str(), n);
    else
        report(EXIT_PROBLEM, subcommand, "%s: no record %ld (the library holds records 0 to %ld)", path.c_str(), n,
               count - 1);
    return EXIT_PROBLEM;
}

bool report_load(const char* subcommand, const std::string& path, LoadResult result) {
    switch (result) {
        case LoadResult::loaded: return true;
        case LoadResult::missing:
            // Takes errno as the load left it, so nothing that might change it may come between
            // the load and this call.
            report(EXIT_PROBLEM, subcommand, "cannot open %s: %s", path.c_str(), file_error_text(errno).c_str());
            return false;
        case LoadResult::unreadable: report(EXIT_PROBLEM, subcommand, "cannot read %s", path.c_str()); return false;
        case LoadResult::too_large:
            report(EXIT_PROBLEM, subcommand,
                   "%s is larger than %ld bytes (%ld records, twice what the editor can load); not a pose library",
                   path.c_str(), MAX_LIBRARY_BYTES, MAX_READ_RECORDS);
            return false;
    }
    return false;
}

}  // namespace

int pick_record(const char* subcommand, const std::string& path, const PoseLibrary& library, const std::string& text,
                int& number) {
    return check_number(subcommand, path, static_cast<long>(library.records.size()),
                        static_cast<long>(library.partial.size()), text, number);
}

// `numbers` follows `texts` one for one, repeats included, while `records` holds a repeated record
// once: "5" and "5" give two numbers and one record. Records already in the map are kept and not
// read again. After a nonzero return neither container is to be used, as the loop may have stopped
// halfway.
int open_records(const char* subcommand, const std::string& path, const std::vector<std::string>& texts,
                 std::vector<int>& numbers, std::map<int, PoseRecord>& records) {
    remember_input(path);
    LibraryShape shape;
    if (!report_load(subcommand, path, library_shape(path, shape))) return EXIT_PROBLEM;
    numbers.clear();
    for (const std::string& text : texts) {
        int n;
        if (const int rc = check_number(subcommand, path, shape.records, shape.partial_bytes, text, n)) return rc;
        numbers.push_back(n);
        if (records.count(n)) continue;
        if (!read_library_record(path, n, records[n]))
            return report(EXIT_PROBLEM, subcommand, "cannot read record %d of %s", n, path.c_str());
    }
    return 0;
}

std::string number_or_name(const char* subcommand, const std::string& path, const std::string& text) {
    long number;
    // A number wins over a name and is passed on without a range check, which is left to
    // pick_record or open_records. The library is loaded only when a name has to be looked up.
    if (parse_int(text, number)) return text;
    PoseLibrary library;
    if (!open_library(subcommand, path, library)) return "";
    for (size_t n = 0; n < library.records.size(); ++n)
        if (utf8_name(record_name(library.records[n])) == text) return std::to_string(n);
    report(EXIT_PROBLEM, subcommand, "%s holds no record named %s", path.c_str(), quoted_name(text).c_str());
    return "";
}

int open_range(const char* subcommand, const std::string& path, const std::string& range, int& first,
               PoseLibrary& library) {
    // The search starts at the second character so that a leading minus stays with the first
    // number: "3-7" splits into 3 and 7, "-1-5" into -1 and 5, and -1 is then refused as a record.
    const size_t dash = range.find('-', 1);
    if (dash == std::string::npos)
        return report(EXIT_USAGE, subcommand, "--range wants A-B, two record numbers, not \"%s\"", range.c_str());
    remember_input(path);
    LibraryShape shape;
    if (!report_load(subcommand, path, library_shape(path, shape))) return EXIT_PROBLEM;
    int last;
    if (const int rc = check_number(subcommand, path, shape.records, shape.partial_bytes, range.substr(0, dash), first))
        return rc;
    if (const int rc = check_number(subcommand, path, shape.records, shape.partial_bytes, range.substr(dash + 1), last))
        return rc;
    if (first > last) return report(EXIT_USAGE, subcommand, "--range %s runs backwards", range.c_str());
    // Both ends are included, so 3-7 reads five records, and record n stands at index n - first.
    if (!read_library_records(path, first, last - first + 1, library.records))
        return report(EXIT_PROBLEM, subcommand, "cannot read records %d to %d of %s", first, last, path.c_str());
    return 0;
}

// True means refused, the other way round from the open functions. Records count from 0, so the
// number of whole records is also the number of the torn one, which the suggested delete needs.
bool refuse_partial(const char* subcommand, const std::string& path, const PoseLibrary& library) {
    if (library.partial.empty()) return false;
    report(EXIT_PROBLEM, subcommand,
           "%s ends in a partial record %zu (%zu of %ld bytes); nothing written. "
           "Remove it first with: pose-tool delete %zu",
           path.c_str(), library.records.size(), library.partial.size(), POSE_RECORD_SIZE, library.records.size());
    return true;
}

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

bool read_head(const std::string& path, size_t limit, std::vector<uint8_t>& bytes, bool& longer) {
    std::unique_ptr<std::FILE, FileCloser> f(open_for_reading(path.c_str()));
    if (!f) return false;
    // Room for what the file holds now, not for the limit (a file may still
    // grow while it is read, so the reading goes on to its end or the limit).
    struct stat st;
    const size_t now = fstat(fileno(f.get()), &st) == 0 ? static_cast<size_t>(st.st_size) : 0;
    // One byte more than expected is asked for, so a read that does not fill the buffer proves the
    // end of the file. With a limit of 768, a file of 768 bytes leaves the 769th free, while a
    // larger one fills it and sets `longer`. When the size is unknown or the file has grown, the
    // buffer doubles up to limit + 1.
    bytes.resize(std::min(now, limit) + 1);
    size_t got = 0;
    for (;;) {
        got += std::fread(bytes.data() + got, 1, bytes.size() - got, f.get());
        if (std::ferror(f.get())) return false;
        if (got < bytes.size() || bytes.size() > limit) break;
        bytes.resize(std::min(bytes.size() * 2, limit + 1));
    }
    longer = got > limit;
    bytes.resize(std::min(got, limit));
    return true;
}

bool open_palette(const char* subcommand, const std::string& path, uint8_t (&rgb8)[768]) {
    remember_input(path);
    std::vector<uint8_t> raw;
    bool longer = false;
    if (!read_head(path, 768, raw, longer)) {
        report(EXIT_PROBLEM, subcommand, "cannot read %s: %s", path.c_str(), file_error_text(errno).c_str());
        return false;
    }
    if (raw.size() != 768 || longer) {
        report(EXIT_PROBLEM, subcommand, "%s holds %s bytes, not 768", path.c_str(),
               longer ? "more than 768" : std::to_string(raw.size()).c_str());
        return false;
    }
    expand_palette(raw.data(), rgb8);
    return true;
}

bool open_sequence(const char* subcommand, const std::string& path, const std::string& library_path,
                   const PoseLibrary& library, std::vector<int>& poses) {
    remember_input(path);
    std::vector<uint8_t> raw;
    bool longer = false;
    if (!read_head(path, SEQUENCE_FILE_BYTES, raw, longer)) {
        report(EXIT_PROBLEM, subcommand, "cannot read %s: %s", path.c_str(), file_error_text(errno).c_str());
        return false;
    }
    int32_t entries[SEQUENCE_FILE_ENTRIES];
    // Bytes beyond SEQUENCE_FILE_BYTES are ignored, as `longer` is not consulted. Entries 4, 2, 4,
    // -1, 7 give poses 4, 2, 4: repeats stay, since the order is what is played, and the 7 is not
    // checked.
    const size_t n = decode_sequence(raw, entries);
    poses.clear();
    for (size_t i = 0; i < n && entries[i] >= 0; ++i) {
        if (entries[i] >= static_cast<int32_t>(library.records.size())) {
            report(EXIT_PROBLEM, subcommand, "%s: entry %zu names pose %d, which %s does not hold whole", path.c_str(),
                   i, entries[i], library_path.c_str());
            return false;
        }
        poses.push_back(entries[i]);
    }
    if (poses.empty()) {
        report(EXIT_PROBLEM, subcommand, "%s holds no pose (%zu bytes, first entry %s)", path.c_str(), raw.size(),
               n == 0 ? "missing" : "negative");
        return false;
    }
    return true;
}

namespace {
std::vector<std::string> inputs;
}  // namespace

void remember_input(const std::string& path) { inputs.push_back(path); }

bool may_write(const char* subcommand, const std::string& path) {
    for (const std::string& input : inputs) {
        std::error_code ec;
        // Compares the files themselves and not their spelling, so another relative path or a link
        // to an input is caught. An output that does not exist yet gives false or an error, and
        // both let the loop go on.
        if (std::filesystem::equivalent(path, input, ec) && !ec) {
            report(EXIT_PROBLEM, subcommand, "will not write over %s, which it reads; nothing written", path.c_str());
            return false;
        }
    }
    if (is_protected_file(path.c_str())) {
        report(EXIT_PROBLEM, subcommand, "will not write over %s: %s; nothing written", path.c_str(),
               save_failure_text(SaveResult::refused, 0).c_str());
        return false;
    }
    return true;
}

bool report_save(const char* subcommand, const std::string& path, SaveResult result) {
    // Copied first, because building and printing the messages may change errno.
    const int error = errno;
    switch (result) {
        case SaveResult::saved: return true;
        case SaveResult::cannot_open:
        case SaveResult::refused:
            // EOVERFLOW with either of these results is told as a library that is full, since the
            // system's own text for it would not explain that.
            if (error == EOVERFLOW) {
                report(EXIT_PROBLEM, subcommand,
                       "%s already holds records 0 to %ld, all the editor can number; nothing written", path.c_str(),
                       MAX_POSE_RECORDS - 1);
                return false;
            }
            report(EXIT_PROBLEM, subcommand, "cannot write %s: %s", path.c_str(),
                   save_failure_text(result, error).c_str());
            return false;
        case SaveResult::write_failed:
            report(EXIT_PROBLEM, subcommand, "writing %s failed: %s; the file is as it was", path.c_str(),
                   save_failure_text(result, error).c_str());
            return false;
    }
    return false;
}

bool write_whole(const char* subcommand, const std::string& path, const std::vector<uint8_t>& bytes,
                 bool replaces_input) {
    // With `replaces_input` may_write is skipped altogether, its test for the editor's data files
    // included, so a caller sets it only for a file it means to rewrite.
    if (!replaces_input && !may_write(subcommand, path)) return false;
    return report_save(subcommand, path, replace_whole(path.c_str(), bytes.data(), bytes.size()));
}
