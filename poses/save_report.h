// What a save did, for the one who asked for it: the menu says so, undo keeps
// what it needs to take the save back. Nobody looks at the file again to guess.
#pragma once
#include <cerrno>
#include <string>

#include "platform/write_file.h"

struct SaveReport {
    SaveResult result = SaveResult::cannot_open;  // saved, failed (cannot_open, write_failed) or refused
    int error = 0;                                // errno of the failure; 0 when saved
    std::string path;
    int record = -1;         // a pose save: the number of the record it wrote, as found under the file's lock
    SaveTrace trace;         // the file before and after, when its bytes were asked for (trace.keep_bytes)
    bool cancelled = false;  // the command was cancelled before it wrote anything (Esc at its prompt)

    bool saved() const { return result == SaveResult::saved; }
};

// The report of a save just made through write_file.h; errno is still the save's.
inline SaveReport save_report(const char* path, SaveResult result, SaveTrace&& trace) {
    SaveReport report;
    report.result = result;
    report.error = result == SaveResult::saved ? 0 : errno;
    report.path = path;
    report.trace = std::move(trace);
    return report;
}
