/*
 * Opens plain files only and puts the errno of a refusal into words. open_fd_for_reading opens
 * first and then examines the descriptor, so the file checked is the very one read.
 * open_for_reading wraps that descriptor in a stream, and file_error_text words the codes.
 */
#include "platform/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

int open_fd_for_reading(const char* path) {
    // O_NONBLOCK only for the open itself: a FIFO without a writer would
    // otherwise keep it waiting for ever. Plain files never block on reads.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    int error = 0;
    if (fstat(fd, &st) != 0)
        error = errno;
    else if (S_ISDIR(st.st_mode))
        error = EISDIR;
    else if (!S_ISREG(st.st_mode))
        error = ENXIO;
    else if (const int flags = fcntl(fd, F_GETFL); flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        error = errno;
    if (error == 0) return fd;
    // close may overwrite errno, so the cause is set after it.
    close(fd);
    errno = error;
    return -1;
}

std::FILE* open_for_reading(const char* path) {
    const int fd = open_fd_for_reading(path);
    if (fd < 0) return nullptr;
    std::FILE* f = fdopen(fd, "rb");
    // A failed fdopen leaves the descriptor open and still ours to close.
    if (f == nullptr) {
        const int error = errno;
        close(fd);
        errno = error;
    }
    return f;
}

std::string file_error_text(int error) {
    switch (error) {
        case EISDIR: return "is a folder";
        case ENXIO: return "is no plain file (a FIFO, socket or device)";
        case EWOULDBLOCK: return "another program is writing it";
        case ESTALE: return "another program put another file in its place during the save";
        default: return std::strerror(error);
    }
}
