// Opening a file for reading, where only a plain file counts as one.
#pragma once
#include <cstdio>
#include <string>

// fopen(path, "rb") for plain files only. A folder gives nullptr with errno
// EISDIR (fopen accepts one and every read from it then fails, which would pass
// for an empty file); a FIFO, socket or device gives nullptr with errno ENXIO,
// without waiting: opening a FIFO blocks until someone writes to it, and a
// device may never end.
std::FILE* open_for_reading(const char* path);

// The same as a descriptor opened O_RDONLY | O_CLOEXEC, blocking; -1 as above.
int open_fd_for_reading(const char* path);

// Why a file could not be read or written, for a message: "is a folder" for
// EISDIR, "is no plain file (a FIFO, socket or device)" for ENXIO, "another
// program is writing it" for EWOULDBLOCK, that another program replaced the
// file during a save for ESTALE, else strerror's text.
std::string file_error_text(int error);
