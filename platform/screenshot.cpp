/*
 * Encodes the visible frame once in memory, then offers the same bytes to one numbered name after
 * another until create_whole accepts one.
 */
#include "platform/screenshot.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/backend.h"
#include "platform/frame_size.h"
#include "platform/png.h"
#include "platform/read_file.h"
#include "platform/write_file.h"

namespace {
constexpr int MOST_SHOTS = 99999;
}  // namespace

std::string save_numbered_screenshot(const std::string& folder, std::string& why) {
    uint8_t rgb[768];
    expand_palette(frame_palette(), rgb);
    std::vector<uint8_t> png;
    if (!encode_png_indexed(FRAME_WIDTH, FRAME_HEIGHT, frame_pixels(), rgb, png)) {
        why = "cannot encode the frame";
        return {};
    }
    std::error_code ec;
    // ec keeps this call from throwing; a folder that is still missing shows when create_whole
    // fails below.
    std::filesystem::create_directories(folder, ec);
    for (int n = 1; n <= MOST_SHOTS; ++n) {
        char name[32];
        // Four digits are the least width: 7 gives 0007, while 12345 keeps all five.
        std::snprintf(name, sizeof name, "pose-editor-%04d.png", n);
        std::string path = (std::filesystem::path(folder) / name).string();
        // create_whole takes only a free name: an existing file, or one another
        // run takes at the same moment, is never written over.
        if (create_whole(path.c_str(), png.data(), png.size()) == SaveResult::saved) return path;
        // Only a taken name leads on to the next number; another error ends the search with its
        // reason.
        if (errno == EEXIST) continue;
        why = path + ": " + file_error_text(errno);
        return {};
    }
    why = "every name " + folder + "/pose-editor-NNNN.png is taken";
    return {};
}
