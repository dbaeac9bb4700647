#include "platform/screenshot.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/backend.h"
#include "platform/png.h"

namespace {
constexpr int MOST_SHOTS = 99999;

bool write_all(int fd, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}
}  // namespace

std::string save_numbered_screenshot(const std::string& folder, std::string& why) {
    uint8_t rgb[768];
    expand_palette(frame_palette(), rgb);
    std::vector<uint8_t> png;
    if (!encode_png_indexed(320, 200, frame_pixels(), rgb, png)) {
        why = "cannot encode the frame";
        return {};
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    for (int n = 1; n <= MOST_SHOTS; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "pose-editor-%04d.png", n);
        std::string path = (std::filesystem::path(folder) / name).string();
        // O_EXCL claims the name: an existing file, or one another run takes
        // at the same moment, is never written over.
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            why = path + ": " + std::strerror(errno);
            return {};
        }
        bool ok = write_all(fd, png);
        ok = close(fd) == 0 && ok;
        if (!ok) {
            why = path + ": " + std::strerror(errno);
            unlink(path.c_str());
            return {};
        }
        return path;
    }
    why = "every name " + folder + "/pose-editor-NNNN.png is taken";
    return {};
}
