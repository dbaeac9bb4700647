// Little-endian fields and the whole-or-nothing write paths.
#include "poses/file_format.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

uint16_t get_le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

void put_le16(uint8_t* p, uint16_t value) {
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}

uint32_t get_le32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void put_le32(uint8_t* p, uint32_t value) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

float get_le_float(const uint8_t* p) {
    const uint32_t bits = get_le32(p);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

void put_le_float(uint8_t* p, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    put_le32(p, bits);
}

SaveResult append_whole(const char* path, const void* bytes, size_t size) {
    std::FILE* f = std::fopen(path, "ab+");
    if (f == nullptr) return SaveResult::cannot_open;
    // One write, so that a failure can be undone by cutting the file back to
    // the size it had.
    struct stat before;
    const bool sized = fstat(fileno(f), &before) == 0;
    bool ok = sized && std::fwrite(bytes, 1, size, f) == size;
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (ok) return SaveResult::saved;
    if (sized) (void)truncate(path, before.st_size);
    return SaveResult::write_failed;
}

namespace {

constexpr int MAX_LINKS = 40;  // as the kernel's own limit on a path walk

// The file a write to path would reach: symlinks followed to the last one's
// target, which need not exist yet. False for a loop or an unreadable link.
bool follow_links(const char* path, std::filesystem::path& target) {
    target = path;
    for (int hops = 0; hops <= MAX_LINKS; ++hops) {
        struct stat st;
        if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        std::error_code ec;
        const std::filesystem::path link = std::filesystem::read_symlink(target, ec);
        if (ec) return false;
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
    return false;
}

// The mode the new file gets: the target's own, or for a new file the one a
// plain create would give.
bool mode_for(const std::filesystem::path& target, mode_t& mode) {
    struct stat st;
    if (stat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode) || access(target.c_str(), W_OK) != 0) return false;
        mode = st.st_mode & 07777;
        return true;
    }
    if (errno != ENOENT) return false;
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
    return true;
}

}  // namespace

SaveResult replace_whole(const char* path, const void* bytes, size_t size) {
    std::filesystem::path target;
    mode_t mode;
    if (path == nullptr || path[0] == 0 || !follow_links(path, target) || !mode_for(target, mode))
        return SaveResult::cannot_open;
    std::string temp = target.string() + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) return SaveResult::cannot_open;
    // mkstemp makes the file private; give it the target's mode.
    std::FILE* f = fchmod(fd, mode) == 0 ? fdopen(fd, "wb") : nullptr;
    if (f == nullptr) {
        close(fd);
        unlink(temp.c_str());
        return SaveResult::cannot_open;
    }
    bool ok = std::fwrite(bytes, 1, size, f) == size;
    ok = std::fflush(f) == 0 && ok;
    ok = fsync(fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        unlink(temp.c_str());
        return SaveResult::write_failed;
    }
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
        unlink(temp.c_str());
        return SaveResult::write_failed;
    }
    return SaveResult::saved;
}

SequenceBytes encode_sequence(std::span<const int32_t> entries) {
    SequenceBytes bytes{};
    for (size_t i = 0; i < entries.size() && i < SEQUENCE_FILE_ENTRIES; ++i)
        put_le32(bytes.data() + 4 * i, static_cast<uint32_t>(entries[i]));
    return bytes;
}

size_t decode_sequence(std::span<const uint8_t> bytes, std::span<int32_t> entries) {
    size_t n = bytes.size() / 4;
    if (n > entries.size()) n = entries.size();
    for (size_t i = 0; i < n; ++i) entries[i] = static_cast<int32_t>(get_le32(bytes.data() + 4 * i));
    return n;
}
