// Library maintenance: mirror, delete, rename, move and copy records. Each
// reads the library whole, changes what it is asked to and writes the result
// whole, so every other record keeps its bytes and a failed write leaves the
// file as it was.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "body/mirror.h"
#include "platform/read_file.h"
#include "platform/write_file.h"
#include "tools/pose_tool/commands.h"
#include "tools/pose_tool/common.h"
#include "tools/pose_tool/names.h"

namespace {

// A single byte, which toggle_mark relies on when it writes or clears exactly one position of the
// name.
constexpr char MIRROR_MARK = '~';

// Ends each usage text below through its last %s, so the option's wording is kept in one place.
constexpr const char* LIB_HELP = "  --lib LIB    the pose library to change (default ./POSE_NEW.DAT)\n";

void mirror_usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: pose-tool mirror N [--lib LIB] [--name NAME]\n\n"
                 "Appends the left/right mirror of record N: the left and right limbs\n"
                 "exchanged and the body reflected across its mid-plane (y = 0, through the\n"
                 "pelvis, along the facing direction), so it still faces the opponent.\n"
                 "The new record is named NAME, or the record's name with a %c added (or,\n"
                 "when it ends in one, taken off), so mirroring the mirror appends the\n"
                 "original record again byte for byte.\n%s",
                 MIRROR_MARK, LIB_HELP);
}

void delete_usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: pose-tool delete N [--lib LIB]\n\n"
                 "Removes record N; the records after it move up by one. N may be a trailing\n"
                 "partial record (see pose-tool list), which is then cut off.\n%s",
                 LIB_HELP);
}

void rename_usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: pose-tool rename N NAME [--lib LIB]\n\n"
                 "Gives record N the name NAME: ASCII and Hangul, stored as the editor reads\n"
                 "names (Johab: a Hangul syllable or letter in two bytes), at most 10 bytes so.\n%s",
                 LIB_HELP);
}

void move_usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: pose-tool move N TO [--lib LIB]\n\n"
                 "Moves record N so that it becomes record TO; the records between shift by one.\n%s",
                 LIB_HELP);
}

void copy_usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: pose-tool copy N --from OTHER.DAT [--lib LIB]\n\n"
                 "Appends record N of the pose library OTHER.DAT to LIB (made if missing).\n%s",
                 LIB_HELP);
}

// The common start: help, the expected count of positional arguments, the
// library, read under its lock and held until the change is written, so that
// a save of another program in between is neither lost nor renumbered.
struct Start {
    Args args;
    std::string lib;
    // Owned by the Start that each command keeps as a local until it returns, so the lock outlives
    // the final append or rewrite.
    std::unique_ptr<WriteLock> lock;
    FileIdentity read;  // the library as read: a file put in its place meanwhile is not written over
    PoseLibrary library;
    // Commands test for status >= 0, not for nonzero, because a request for help ends with 0.
    int status = -1;  // set when the subcommand is over before it starts
};

// The order matters: arguments are settled before any file is touched, then the lock is taken,
// then the file's identity is noted, then it is loaded. Callers must return at once when status is
// set, since the library may not have been read.
Start start(int argc, char** argv, const char* sub, size_t positional, void (*usage)(std::FILE*),
            std::initializer_list<const char*> options, bool library_must_exist = true) {
    Start s;
    s.args = parse_args(argc, argv, options);
    if (s.args.help) {
        usage(stdout);
        s.status = 0;
        return s;
    }
    // A parse error is reported in preference to a wrong count, which may only follow from it.
    if (!s.args.error.empty() || s.args.positional.size() != positional) {
        report(EXIT_USAGE, sub, "%s", s.args.error.empty() ? "wrong number of arguments" : s.args.error.c_str());
        usage(stderr);
        s.status = EXIT_USAGE;
        return s;
    }
    s.lib = s.args.get("--lib", "POSE_NEW.DAT");
    s.lock = std::make_unique<WriteLock>(s.lib.c_str());
    // Any other reason the lock cannot be had, the load or the write reports.
    if (!s.lock->held() && errno == EWOULDBLOCK) {
        report(EXIT_PROBLEM, sub, "cannot write %s: %s", s.lib.c_str(),
               save_failure_text(SaveResult::write_failed, errno).c_str());
        s.status = EXIT_PROBLEM;
        return s;
    }
    // Noted before the load. If another file took this one's place between the two steps, the
    // identity would be the older file's and the mismatch could still be noticed; noted
    // afterwards, the newcomer would pass for what was read.
    file_identity(s.lib.c_str(), s.read);
    const LoadResult loaded = load_library(s.lib, s.library);
    // Leaves status at -1, so the command goes on with no records read. Only cmd_copy asks for
    // this, as its append can create the library.
    if (loaded == LoadResult::missing && !library_must_exist) return s;
    if (loaded != LoadResult::loaded) {
        // Opened a second time just for its message; the status is a failure whatever this call
        // returns.
        open_library(sub, s.lib, s.library);  // reports why
        s.status = EXIT_PROBLEM;
    }
    return s;
}

// A name given on the command line, in the editor's encoding: refused when a
// character has no Johab form or it takes more than the record's 10 bytes.
bool typed_name(const char* sub, const std::string& utf8, std::string& johab) {
    std::string refused;
    if (!johab_name(utf8, johab, refused)) {
        report(EXIT_USAGE, sub,
               "the name %s holds %s, which the editor cannot store (its names are ASCII and Hangul, in Johab); "
               "nothing written",
               quoted(utf8).c_str(), quoted(refused).c_str());
        return false;
    }
    // The limit applies to the encoded bytes, not to the characters typed: five Hangul syllables
    // at two bytes each fill the field exactly and pass, and one more ASCII letter is refused.
    if (johab.size() <= size_t(POSE_NAME_SIZE)) return true;
    report(EXIT_USAGE, sub, "the name %s takes %zu bytes in the editor's encoding, more than %ld; nothing written",
           quoted(utf8).c_str(), johab.size(), POSE_NAME_SIZE);
    return false;
}

// Shared end of mirror and copy. It adds one record to the file and leaves the loaded library as
// it was, unlike rewrite, which writes out the changed library.
int append(const char* sub, const std::string& lib, const PoseLibrary& library, const PoseRecord& record,
           const std::string& what) {
    // Records have a fixed size and are found by position, so one added behind a partial record
    // would not start on a record boundary.
    if (refuse_partial(sub, lib, library)) return EXIT_PROBLEM;
    if (!report_save(sub, lib,
                     append_whole(lib.c_str(), record.data(), record.size(), POSE_RECORD_SIZE, MAX_POSE_RECORDS)))
        return EXIT_PROBLEM;
    // The library in memory still has its old count, which is the new record's number: with
    // records 0 to 4 loaded, the appended one is 5.
    std::printf("%s: record %zu %s appended, %s\n", lib.c_str(), library.records.size(),
                quoted(record_name(record)).c_str(), what.c_str());
    return 0;
}

// Writes s.library as it stands, so callers make their change in it first and build the message
// beforehand. The identity noted by start goes along, and success is printed only after the save
// has succeeded. Pass renumbered when any whole record ends up under another number.
int rewrite(const char* sub, const Start& s, const std::string& what, bool renumbered = false) {
    const std::vector<uint8_t> bytes = library_bytes(s.library);
    if (!report_save(sub, s.lib, replace_whole(s.lib.c_str(), bytes.data(), bytes.size(), nullptr, &s.read)))
        return EXIT_PROBLEM;
    std::printf("%s: %s\n", s.lib.c_str(), what.c_str());
    if (renumbered) std::printf("note: records have new numbers; sequence files (*.SEQ) name poses by number\n");
    return 0;
}

// Adds the mark to a name, or takes it off one that ends in it. Only the bytes
// that must change do, so that doing it twice gives the field back.
bool toggle_mark(PoseRecord& record) {
    // The name field lies at the very start of the record, so positions in the name index the
    // record directly.
    const size_t length = record_name(record).size();
    if (length > 0 && record[length - 1] == MIRROR_MARK) {
        record[length - 1] = 0;
        return true;
    }
    // A name that fills all 10 bytes has no position left for the mark; the record is untouched
    // and the caller reports it.
    if (length >= size_t(POSE_NAME_SIZE)) return false;
    record[length] = MIRROR_MARK;
    // The terminator is written only inside the field. A 9-byte name gets its mark at index 9, and
    // index 10 already belongs to the data after the name.
    if (length + 1 < size_t(POSE_NAME_SIZE)) record[length + 1] = 0;
    return true;
}

}  // namespace

int cmd_mirror(int argc, char** argv) {
    const char* sub = "mirror";
    Start s = start(argc, argv, sub, 1, mirror_usage, {"--lib", "--name"});
    if (s.status >= 0) return s.status;
    int n;
    if (const int rc = pick_record(sub, s.lib, s.library, s.args.positional[0], n)) return rc;
    // A copy, so record n itself stays as it is; bytes that neither the positions nor the name
    // cover are carried over from it.
    PoseRecord record = s.library.records[n];
    set_record_positions(record, mirrored(record_positions(record)));
    // A given name replaces the old one outright and the mark is not tried, which is how a record
    // with a full name can still be mirrored.
    if (s.args.has("--name")) {
        std::string name;
        if (!typed_name(sub, s.args.get("--name"), name)) return EXIT_USAGE;
        set_record_name(record, name);
    } else if (!toggle_mark(record)) {
        return report(EXIT_USAGE, sub, "record %d's name %s has no room for the mark %c; give one with --name", n,
                      quoted(record_name(record)).c_str(), MIRROR_MARK);
    }
    return append(sub, s.lib, s.library, record, "the mirror of record " + std::to_string(n));
}

int cmd_delete(int argc, char** argv) {
    const char* sub = "delete";
    Start s = start(argc, argv, sub, 1, delete_usage, {"--lib"});
    if (s.status >= 0) return s.status;
    long partial;
    // A trailing partial record goes by the number after the last whole one: with five whole
    // records, 0 to 4, it is 5. This is tested before pick_record, which chooses among the whole
    // records.
    if (!s.library.partial.empty() && parse_int(s.args.positional[0], partial) &&
        partial == long(s.library.records.size())) {
        // Taken before the clear, since the message needs the size.
        const size_t bytes = s.library.partial.size();
        s.library.partial.clear();
        // Not flagged as renumbered, because the whole records keep their places.
        return rewrite(sub, s,
                       "partial record " + std::to_string(partial) + " (" + std::to_string(bytes) + " bytes) removed");
    }
    int n;
    if (const int rc = pick_record(sub, s.lib, s.library, s.args.positional[0], n)) return rc;
    // Copied out for the message before the erase destroys the record.
    const std::string name = record_name(s.library.records[n]);
    s.library.records.erase(s.library.records.begin() + n);
    // The size is the one after the erase, so this is true only if a record followed. Of five
    // records, deleting 4 compares 4 < 4 and gives no note; deleting 2 compares 2 < 4 and does.
    return rewrite(sub, s, "record " + std::to_string(n) + " " + quoted(name) + " removed",
                   size_t(n) < s.library.records.size());
}

int cmd_rename(int argc, char** argv) {
    const char* sub = "rename";
    Start s = start(argc, argv, sub, 2, rename_usage, {"--lib"});
    if (s.status >= 0) return s.status;
    int n;
    if (const int rc = pick_record(sub, s.lib, s.library, s.args.positional[0], n)) return rc;
    std::string name;
    // Encoded and checked before the record is changed, so a refused name leaves nothing to undo.
    if (!typed_name(sub, s.args.positional[1], name)) return EXIT_USAGE;
    // Read before set_record_name overwrites it, for the message.
    const std::string old = record_name(s.library.records[n]);
    set_record_name(s.library.records[n], name);
    return rewrite(sub, s, "record " + std::to_string(n) + " " + quoted(old) + " renamed " + quoted(name));
}

int cmd_move(int argc, char** argv) {
    const char* sub = "move";
    Start s = start(argc, argv, sub, 2, move_usage, {"--lib"});
    if (s.status >= 0) return s.status;
    int from, to;
    if (const int rc = pick_record(sub, s.lib, s.library, s.args.positional[0], from)) return rc;
    // The target is checked against the full library, so it names an existing record and cannot be
    // one past the last.
    if (const int rc = pick_record(sub, s.lib, s.library, s.args.positional[1], to)) return rc;
    // Has to be a copy: the erase shifts the later records down, and a reference would then show
    // another one.
    const PoseRecord record = s.library.records[from];
    s.library.records.erase(s.library.records.begin() + from);
    // No adjustment of the index is needed when moving towards the end. With five records, moving
    // 1 to 4 leaves four after the erase, and inserting at 4 puts the record last, as number 4.
    s.library.records.insert(s.library.records.begin() + to, record);
    return rewrite(
        sub, s,
        "record " + std::to_string(from) + " " + quoted(record_name(record)) + " is now record " + std::to_string(to),
        from != to);
}

int cmd_copy(int argc, char** argv) {
    const char* sub = "copy";
    // The last argument lets LIB be missing; the source library below has to open.
    Start s = start(argc, argv, sub, 1, copy_usage, {"--lib", "--from"}, false);
    if (s.status >= 0) return s.status;
    // The parser only permits --from, so its presence is checked here.
    if (!s.args.has("--from")) {
        report(EXIT_USAGE, sub, "wants --from OTHER.DAT");
        return copy_usage(stderr), EXIT_USAGE;
    }
    const std::string other_path = s.args.get("--from");
    PoseLibrary other;
    int n;
    if (!open_library(sub, other_path, other)) return EXIT_PROBLEM;
    if (const int rc = pick_record(sub, other_path, other, s.args.positional[0], n)) return rc;
    // n counts in the source library, and the record goes over with its name and data unchanged;
    // its number in LIB is worked out by append.
    return append(sub, s.lib, s.library, other.records[n],
                  "a copy of record " + std::to_string(n) + " of " + other_path);
}
