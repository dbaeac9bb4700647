// A file that could not be read or written, in words for the panel and the
// page beside the frame: the file's name and the cause, in Korean and in
// English ("POSE_NEW.DAT: read-only file system"). The frame keeps its own
// message.
#pragma once
#include <string>

#include "platform/write_file.h"

struct FileFailureWords {
    std::string korean, english;  // UTF-8
};

// A read or write that failed with errno `error`.
FileFailureWords file_failure_words(const std::string& file, int error);

// A save that did not land: `refused` for one of the editor's data files,
// else the errno it failed with.
FileFailureWords save_failure_words(const std::string& file, SaveResult result, int error);

// The words in the history beside the frame, as a failure.
void show_file_failure(const FileFailureWords& words);
