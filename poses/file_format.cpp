// Little-endian fields and the whole-or-nothing write paths.
#include "poses/file_format.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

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

namespace {

constexpr int MAX_LINKS = 40;  // as the kernel's own limit on a path walk

// A new version of a file is written under the target's name with this mark
// and six random characters behind it, beside the target, and renamed over it.
constexpr std::string_view PARTIAL_MARK = ".partial-";
constexpr size_t PARTIAL_RANDOM = 6;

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

// What the new version takes over from the file it replaces.
struct Existing {
    bool exists = false;
    mode_t mode = 0;
    uid_t uid = 0;
    gid_t gid = 0;
};

// The target's mode and owner, or for a new file the mode a plain create
// would give. False for a target the user may not write or that is no plain file.
bool existing_file(const std::filesystem::path& target, Existing& existing) {
    struct stat st;
    if (stat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode) || access(target.c_str(), W_OK) != 0) return false;
        existing = {true, static_cast<mode_t>(st.st_mode & 07777), st.st_uid, st.st_gid};
        return true;
    }
    if (errno != ENOENT) return false;
    const mode_t mask = umask(0);
    umask(mask);
    existing.mode = 0666 & ~mask;
    return true;
}

// New versions of target left behind by a save that was killed or cut off
// before its rename. Only names that a save of this very file makes are
// touched, and a save in progress holds a lock on its file, so only the
// abandoned ones go, also when two editors share the folder.
void remove_abandoned(const std::filesystem::path& target) {
    const std::string prefix = target.filename().string() + std::string(PARTIAL_MARK);
    const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() != prefix.size() + PARTIAL_RANDOM || name.compare(0, prefix.size(), prefix) != 0) continue;
        const int fd = open(entry.path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st;
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0)
            unlink(entry.path().c_str());
        close(fd);
    }
}

bool write_all(int fd, const void* bytes, size_t size) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Copies the first `size` bytes of the open file `from` to `to`.
bool copy_bytes(int from, int to, off_t size) {
    uint8_t block[65536];
    while (size > 0) {
        const size_t want = size < off_t(sizeof block) ? size_t(size) : sizeof block;
        const ssize_t n = read(from, block, want);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || !write_all(to, block, size_t(n))) return false;
        size -= n;
    }
    return true;
}

// How the new version begins: the old file's bytes, then `padding` zero bytes.
struct Prefix {
    int fd = -1;
    off_t size = 0;
    size_t padding = 0;
};

// Writes prefix and bytes to a new file beside target, syncs it and renames it
// over target, so that at every moment (a kill, a file-size limit, a full disk)
// the target is either the old file whole or the new one whole.
SaveResult write_new_version(const std::filesystem::path& target, const Existing& existing, const Prefix& prefix,
                             const void* bytes, size_t size) {
    remove_abandoned(target);
    std::string temp = target.string();
    temp += PARTIAL_MARK;
    temp.append(PARTIAL_RANDOM, 'X');
    const int fd = mkstemp(temp.data());
    if (fd < 0) return SaveResult::cannot_open;
    // The lock tells a cleaner in another editor that this file is in use.
    // mkstemp makes the file private; give it the target's mode and owner.
    bool ok = flock(fd, LOCK_EX) == 0 && fchmod(fd, existing.mode) == 0;
    if (ok && existing.exists) (void)fchown(fd, existing.uid, existing.gid);  // as far as the user may
    if (!ok) {
        close(fd);
        unlink(temp.c_str());
        return SaveResult::cannot_open;
    }
    static const uint8_t zeros[65536] = {};
    ok = prefix.fd < 0 || copy_bytes(prefix.fd, fd, prefix.size);
    ok = ok && prefix.padding <= sizeof zeros && write_all(fd, zeros, prefix.padding);
    ok = ok && write_all(fd, bytes, size);
    ok = ok && fsync(fd) == 0;
    ok = ok && std::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) unlink(temp.c_str());
    close(fd);
    return ok ? SaveResult::saved : SaveResult::write_failed;
}

// A folder the user may not write takes no new file, but a file in it that the
// user may write can still grow: in place, in one write, cut back to its old
// length when the write fails. Only a kill during that write can tear it.
SaveResult append_in_place(const std::filesystem::path& target, const Prefix& prefix, const void* bytes, size_t size) {
    const int fd = open(target.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) return SaveResult::cannot_open;
    std::vector<uint8_t> part(prefix.padding, 0);
    part.insert(part.end(), static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size);
    const bool ok = write_all(fd, part.data(), part.size()) && fsync(fd) == 0;
    if (!ok) (void)ftruncate(fd, prefix.size);
    close(fd);
    return ok ? SaveResult::saved : SaveResult::write_failed;
}

}  // namespace

SaveResult append_whole(const char* path, const void* bytes, size_t size, size_t record_size) {
    std::filesystem::path target;
    Existing existing;
    if (path == nullptr || path[0] == 0 || !follow_links(path, target) || !existing_file(target, existing))
        return SaveResult::cannot_open;
    Prefix prefix;
    if (existing.exists) {
        prefix.fd = open(target.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st;
        if (prefix.fd < 0 || fstat(prefix.fd, &st) != 0) {
            if (prefix.fd >= 0) close(prefix.fd);
            return SaveResult::cannot_open;
        }
        prefix.size = st.st_size;
        if (record_size > 1 && size_t(st.st_size) % record_size != 0)
            prefix.padding = record_size - size_t(st.st_size) % record_size;
    }
    const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    const SaveResult result = existing.exists && access(folder.c_str(), W_OK) != 0
                                  ? append_in_place(target, prefix, bytes, size)
                                  : write_new_version(target, existing, prefix, bytes, size);
    if (prefix.fd >= 0) close(prefix.fd);
    return result;
}

SaveResult replace_whole(const char* path, const void* bytes, size_t size) {
    std::filesystem::path target;
    Existing existing;
    if (path == nullptr || path[0] == 0 || !follow_links(path, target) || !existing_file(target, existing))
        return SaveResult::cannot_open;
    return write_new_version(target, existing, Prefix{}, bytes, size);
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
