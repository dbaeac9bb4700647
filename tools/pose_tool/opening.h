// How every drawing subcommand opens: its command line, the view, the library,
// the palette and fonts beside it, a sequence, and the check that its output
// may be written, before anything is drawn. One place, so that each problem
// is found in the same order and reported in the same words everywhere.
#pragma once
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "tools/pose_tool/common.h"
#include "tools/pose_tool/picture.h"

// What a subcommand opens; each is checked and reported in this order.
struct Needs {
    const char* subcommand;
    void (*usage)(std::FILE*);
    const char* wants;                        // the usage error for a line that lacks what it needs
    size_t positional = 0;                    // positional arguments besides the optional one
    bool optional_folder_or_library = false;  // one more: the library (or, with no_library, the fonts' folder)
    bool no_library = false;                  // draws no record (text-sheet)
    bool named_records_only = false;          // the positional arguments are record numbers: only those are read
    bool range = false;                       // --range A-B: only those records are read
    bool streamed = false;                    // every record once, in order, through `stream`
    const char* output = "-o";                // the option naming what it writes, required
    bool output_is_file = true;               // checked with may_write up front (not a folder or a prefix)
    bool view = true;                         // --view, --zoom, --scale
    bool whole_record = false;                // the library must hold one
    bool sequence = false;                    // --sequence FILE.SEQ, required
    bool palette = true;                      // PALETTE.DAT beside the library
    bool fonts = false;                       // ENGLISH.FNT and HANGUL.FNT beside the library (or in the folder)
};

struct Opening {
    Args args;
    View view;
    std::string lib;
    PoseLibrary library;                // the whole library, unless named_records_only, a range or streamed
    LibraryStream stream;               // streamed: the library opened, no record read yet
    int first = 0;                      // the number of library.records[0] (a range's first)
    std::vector<int> numbers;           // named_records_only: the records named, in order
    std::map<int, PoseRecord> records;  // and those records by number
    std::vector<int> sequence;          // the pose numbers of --sequence
    uint8_t palette[768] = {};
    int status = -1;  // set when the subcommand is over before it starts
    bool over() const { return status >= 0; }

    // What every drawing subcommand uses, for one structured binding.
    struct Common {
        const Args& args;
        const View& view;
        const std::string& lib;
        const uint8_t (&palette)[768];
    };
    Common common() const { return {args, view, lib, palette}; }
};

// Parses the line with `options` (help prints the usage and ends with 0) and
// opens what `needs` asks for; status says how it ended when it could not.
Opening open_subcommand(int argc, char** argv, const Needs& needs, std::initializer_list<const char*> options);
