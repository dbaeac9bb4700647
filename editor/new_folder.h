// The sample files a user starts from, wherever the editor is: installed, in
// <prefix>/share/pose-editor beside <prefix>/bin; run from its build folder,
// in the data/ folder beside it.
#pragma once
#include <string>
#include <vector>

// The folder that holds the sample files ("" when none is found).
std::string sample_folder();

struct NewFolder {
    std::vector<std::string> added;  // the sample files copied in
    std::vector<std::string> kept;   // those already there, left as they were
    std::string problem;             // "" when the folder is ready
};

// Makes `dir` (and the folders above it) where missing, copies in each sample
// file that has no namesake there and makes it the working folder. Nothing
// already there is replaced or touched: the poses, motions and sequences in it
// are the user's.
NewFolder start_in_new_folder(const std::string& dir);
