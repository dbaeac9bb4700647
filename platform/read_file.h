// Opening a file for reading, where a folder counts as no file at all.
#pragma once
#include <cstdio>

// fopen(path, "rb"), except that a folder gives nullptr: fopen accepts one and
// every read from it then fails, which would pass for an empty file.
std::FILE* open_for_reading(const char* path);

// Whether path names a folder (following symbolic links).
bool is_folder(const char* path);
