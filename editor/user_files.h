// Files a user brings into the editor's folder from elsewhere (the page's
// upload): which names the editor reads, and whether the bytes will do.
#pragma once
#include <string>

#include "text/file_failure.h"

// The name the editor looks the file up by: its own files in capitals
// ("pose_new.dat" becomes "POSE_NEW.DAT"), a sequence file as it is; empty
// when the editor reads no file of that name.
std::string user_file_name(const std::string& name);

// Empty when the file at path is good as the editor's file `name` (a name
// user_file_name gave); otherwise one sentence in Korean and in English that
// says what is wrong (the English is empty for a good file). A
// library must be whole records, each holding finite points within a body's
// reach of its pelvis: stricter than the start-up.
FileFailureWords check_user_file(const std::string& name, const std::string& path);
