// What the subcommands share: one option syntax, one way to report a problem,
// and loading the library, a record, the palette and a sequence with errors
// that name the file and the record.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "platform/write_file.h"
#include "poses/pose_records.h"

// Exit statuses: a problem with the files or records, and a command line that
// does not say what to do.
constexpr int EXIT_PROBLEM = 1;
constexpr int EXIT_USAGE = 2;

struct Args {
    std::vector<std::string> positional;
    std::map<std::string, std::string> values;  // "--zoom" -> "40"
    bool help = false;
    std::string error;  // set when the line does not parse

    bool has(const std::string& option) const { return values.count(option) != 0; }
    std::string get(const std::string& option, const std::string& otherwise = "") const;

    // For subcommands that take the library as their one positional argument
    // or as --lib: both at once is a usage error; neither means ./POSE_NEW.DAT.
    bool library_given_twice() const { return has("--lib") && !positional.empty(); }
    std::string library_path() const { return positional.empty() ? get("--lib", "POSE_NEW.DAT") : positional[0]; }
};

// Parses argv[2...]: every option is one of `options`, which take one value,
// or of `flags`, which take none (has() tells them); "--help"/"-h" anywhere
// asks for help; anything else is positional.
Args parse_args(int argc, char** argv, std::initializer_list<const char*> options,
                std::initializer_list<const char*> flags = {});

// "pose-tool SUB: message" on stderr; return the status given.
[[gnu::format(printf, 3, 4)]] int report(int status, const char* subcommand, const char* format, ...);

// A record name as UTF-8 in double quotes (names.h: quoted_name).
std::string quoted(const std::string& name);

// A whole number, all of the text; false for anything else.
bool parse_int(const std::string& text, long& value);
bool parse_float(const std::string& text, float& value);

// The file `name` in the folder of `path` (the palette and fonts beside a library).
std::string beside(const std::string& path, const char* name);

// Loads the library or reports why not (missing, unreadable, too large).
bool open_library(const char* subcommand, const std::string& path, PoseLibrary& library);

// Opens the library to be read record by record, or reports why not, as
// open_library does.
bool open_library_stream(const char* subcommand, const std::string& path, LibraryStream& stream);

// Checks that `text` names a whole record of the library: 0, or the exit
// status after reporting why not.
int pick_record(const char* subcommand, const std::string& path, const PoseLibrary& library, const std::string& text,
                int& number);

// Reads only the records the texts name (for commands that need one or two
// records of a library of any size), into `records` by number, with the
// reports of open_library and pick_record. 0, or the exit status.
int open_records(const char* subcommand, const std::string& path, const std::vector<std::string>& texts,
                 std::vector<int>& numbers, std::map<int, PoseRecord>& records);

// Reads only records A to B of a library, given as "A-B": `library` holds
// them, record `first` first. 0, or the exit status after saying why not.
int open_range(const char* subcommand, const std::string& path, const std::string& range, int& first,
               PoseLibrary& library);

// A record given by number, or by name (as UTF-8: the first record of that
// name): the number as text, or "" after reporting that no record is so named.
std::string number_or_name(const char* subcommand, const std::string& path, const std::string& text);

// Reports a library that ends in a partial record: rewriting or appending to it
// would either drop bytes or misalign every record after it.
bool refuse_partial(const char* subcommand, const std::string& path, const PoseLibrary& library);

// The first bytes of a file, at most `limit`, and whether it holds more;
// false when it cannot be read.
bool read_head(const std::string& path, size_t limit, std::vector<uint8_t>& bytes, bool& longer);

// PALETTE.DAT (768 bytes of 6-bit components) as 8-bit components.
bool open_palette(const char* subcommand, const std::string& path, uint8_t (&rgb8)[768]);

// The pose numbers of a sequence file: its ten entries up to the first
// negative one. Each must be a whole record of the library.
bool open_sequence(const char* subcommand, const std::string& path, const std::string& library_path,
                   const PoseLibrary& library, std::vector<int>& poses);

// Notes a file the subcommand reads (the open_* functions do), so that an
// output named like it by mistake cannot replace it.
void remember_input(const std::string& path);

// Whether the subcommand may write an output at path: not over a file it has
// read, nor over one of the editor's data files (any letter case, through any
// link). Reports why not. A subcommand that writes several files (OBJ + MTL,
// a folder of pictures) asks for every one before it writes the first, so a
// refusal leaves them all as they were.
bool may_write(const char* subcommand, const std::string& path);

// Writes a file whole (new file renamed over the target, under its WriteLock)
// or reports why not. An output is checked with may_write first; the library
// maintenance, which rewrites the library on purpose, says `replaces_input`.
bool write_whole(const char* subcommand, const std::string& path, const std::vector<uint8_t>& bytes,
                 bool replaces_input = false);

// Reports a save that did not land (with the reason errno gives); true when it did.
bool report_save(const char* subcommand, const std::string& path, SaveResult result);
