// The whole-or-nothing write paths, the lock that lets one writer at a time
// at a file, and the guard of the editor's data files.
#include "platform/write_file.h"

#include "platform/read_file.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <thread>
#include <vector>

namespace {

constexpr int MAX_LINKS = 40;  // as the kernel's own limit on a path walk
constexpr size_t NAME_MAX_BYTES = 255;

// A new version of a file is written under the target's name with this mark
// and six random characters behind it, beside the target, and renamed over it.
constexpr std::string_view PARTIAL_MARK = ".partial-";
constexpr size_t PARTIAL_RANDOM = 6;
constexpr std::string_view LOCK_MARK = ".lock";

// What a failed step returns, with errno kept from the call that failed
// (the clean-up after it must not overwrite the reason).
SaveResult failed(SaveResult result, int error) {
    errno = error;
    return result;
}

// The name of a file beside `name` ending in `mark` and `extra` more bytes. A
// name near the file system's limit gives up its tail for a hash of the whole
// name, so that its new versions and its lock still fit and stay its own.
std::string beside_name(const std::string& name, std::string_view mark, size_t extra) {
    const size_t room = NAME_MAX_BYTES - mark.size() - extra;
    if (name.size() <= room) return name + std::string(mark);
    uint32_t hash = 2166136261u;  // FNV-1a
    for (const unsigned char c : name) hash = (hash ^ c) * 16777619u;
    char tail[10];
    std::snprintf(tail, sizeof tail, "~%08x", hash);
    return name.substr(0, room - 9) + tail + std::string(mark);
}

std::filesystem::path folder_of(const std::filesystem::path& target) {
    return target.parent_path().empty() ? "." : target.parent_path();
}

// Follows the symlinks of path to the last one's target, which need not exist
// yet, calling `visit` with every name on the way. False for a loop or an
// unreadable link.
template <class Visit>
bool walk_links(const char* path, std::filesystem::path& target, Visit visit) {
    target = path;
    for (int hops = 0; hops <= MAX_LINKS; ++hops) {
        visit(target);
        struct stat st;
        if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        std::error_code ec;
        const std::filesystem::path link = std::filesystem::read_symlink(target, ec);
        if (ec) return false;
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
    errno = ELOOP;
    return false;
}

bool follow_links(const char* path, std::filesystem::path& target) {
    return walk_links(path, target, [](const std::filesystem::path&) {});
}

// What the new version takes over from the file it replaces.
struct Existing {
    bool exists = false;
    mode_t mode = 0;
    uid_t uid = 0;
    gid_t gid = 0;
};

// The target's mode and owner, or for a new file the mode a plain create
// would give. False, with errno, for a target the user may not write or that
// is no plain file. Root passes every access check, so the mode bits are
// asked first: a file nobody may write is not written.
bool existing_file(const std::filesystem::path& target, Existing& existing) {
    struct stat st;
    if (stat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return errno = EISDIR, false;
        if (!S_ISREG(st.st_mode)) return errno = ENXIO, false;
        if ((st.st_mode & 0222) == 0) return errno = EACCES, false;
        if (access(target.c_str(), W_OK) != 0) return false;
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
// touched, and only under the file's WriteLock, so no other save of it is
// between making its new version and renaming it; a new version still locked
// (by a save of an older build) stays too.
void remove_abandoned(const std::filesystem::path& target) {
    const std::string prefix = beside_name(target.filename().string(), PARTIAL_MARK, PARTIAL_RANDOM);
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder_of(target), ec)) {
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
        if (n == 0) errno = EIO;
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
        if (n == 0) errno = EIO;  // the file shrank under us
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
    // An append's target must still be the file its bytes are from when the
    // new version is renamed over it (or still be missing if it was).
    bool check_target = false;
    FileIdentity read;  // none: the target was missing
};

enum class Landing { rename_over, only_if_new };

// A rename or link is in the folder, not in the file: until the folder is on
// the disk, a power cut can take the new name back (and with it the save
// reported done). Once renamed the save has landed, so a folder that cannot
// be synced (a file system without it) leaves it landed.
void sync_folder(const std::filesystem::path& target) {
    const int fd = open(folder_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)fsync(fd);
    close(fd);
}

// Whether path is still the very file that was read (the same file on the
// same device, of the same size): a program that does not take the lock (a
// copy or a move in a shell) may have put another file there meanwhile.
FileIdentity identity_of(const struct stat& st) {
    return {true, uint64_t(st.st_dev), uint64_t(st.st_ino), int64_t(st.st_size)};
}

bool still_the_file(const std::filesystem::path& target, const Prefix& prefix) {
    struct stat now;
    if (stat(target.c_str(), &now) != 0) return errno == ENOENT && !prefix.read.exists;
    return prefix.read == identity_of(now);
}

// Writes prefix and bytes to a new file beside target, syncs it and renames it
// over target (or, only_if_new, links it there where no file is), so that at
// every moment (a kill, a file-size limit, a full disk) the target is either
// the old file whole or the new one whole.
SaveResult write_new_version(const std::filesystem::path& target, const Existing& existing, const Prefix& prefix,
                             const void* bytes, size_t size, Landing landing = Landing::rename_over) {
    remove_abandoned(target);
    std::string temp = (folder_of(target) / beside_name(target.filename().string(), PARTIAL_MARK, PARTIAL_RANDOM));
    temp.append(PARTIAL_RANDOM, 'X');
    const int fd = mkstemp(temp.data());
    if (fd < 0) return SaveResult::cannot_open;
    // The lock tells the sweep of an older build that this file is in use.
    // mkstemp makes the file private; give it the target's mode and owner.
    bool ok = flock(fd, LOCK_EX) == 0 && fchmod(fd, existing.mode) == 0;
    if (ok && existing.exists) (void)fchown(fd, existing.uid, existing.gid);  // as far as the user may
    if (!ok) {
        const int error = errno;
        close(fd);
        unlink(temp.c_str());
        return failed(SaveResult::cannot_open, error);
    }
    static const uint8_t zeros[65536] = {};
    ok = prefix.fd < 0 || copy_bytes(prefix.fd, fd, prefix.size);
    ok = ok && prefix.padding <= sizeof zeros && write_all(fd, zeros, prefix.padding);
    ok = ok && write_all(fd, bytes, size);
    ok = ok && fsync(fd) == 0;
    if (ok && prefix.check_target && !still_the_file(target, prefix)) {
        unlink(temp.c_str());
        close(fd);
        return failed(SaveResult::write_failed, ESTALE);
    }
    if (landing == Landing::rename_over) {
        ok = ok && std::rename(temp.c_str(), target.c_str()) == 0;
    } else if (ok && link(temp.c_str(), target.c_str()) != 0) {
        const int error = errno;
        unlink(temp.c_str());
        close(fd);
        return failed(error == EEXIST ? SaveResult::cannot_open : SaveResult::write_failed, error);
    }
    const int error = errno;
    if (!ok || landing == Landing::only_if_new) unlink(temp.c_str());
    close(fd);
    if (!ok) return failed(SaveResult::write_failed, error);
    sync_folder(target);
    return SaveResult::saved;
}

// A folder the user may not write takes no new file, but a file in it that the
// user may write can still grow: in place, in one write, cut back to its old
// length when the write fails. Only a kill during that write can tear it.
SaveResult append_in_place(const std::filesystem::path& target, const Prefix& prefix, const void* bytes, size_t size) {
    const int fd = open(target.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return SaveResult::cannot_open;
    struct stat now;
    if (fstat(fd, &now) != 0 || !(prefix.read == identity_of(now))) {
        close(fd);
        return failed(SaveResult::write_failed, ESTALE);
    }
    std::vector<uint8_t> part(prefix.padding, 0);
    part.insert(part.end(), static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size);
    const bool ok = write_all(fd, part.data(), part.size()) && fsync(fd) == 0;
    const int error = errno;
    if (!ok) (void)ftruncate(fd, prefix.size);
    close(fd);
    return ok ? SaveResult::saved : failed(SaveResult::write_failed, error);
}

// The file as the save found it under its lock; a file that cannot be read
// whole (or is too large to keep) leaves the trace without its bytes.
void trace_before(SaveTrace& trace, int fd, off_t size, bool exists) {
    const int error = errno;
    trace.size_before = exists ? static_cast<long long>(size) : -1;
    trace.kept = trace.keep_bytes && (!exists || (fd >= 0 && static_cast<unsigned long long>(size) <= MOST_KEPT_BYTES));
    trace.before.clear();
    if (trace.kept && exists) {
        trace.before.resize(static_cast<size_t>(size));
        size_t got = 0;
        while (got < trace.before.size()) {
            const ssize_t n = pread(fd, trace.before.data() + got, trace.before.size() - got, off_t(got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += size_t(n);
        }
        if (got != trace.before.size()) trace.kept = false, trace.before.clear();
    }
    errno = error;
}

// What the save left: after an append the old bytes, the padding and the new
// ones; after a replace the new ones.
void trace_after(SaveTrace& trace, size_t padding, const void* bytes, size_t size, bool appended) {
    trace.padding = padding;
    if (!trace.kept) return;
    const auto* p = static_cast<const uint8_t*>(bytes);
    trace.after.clear();
    if (appended) trace.after = trace.before;
    trace.after.resize(trace.after.size() + padding, 0);
    trace.after.insert(trace.after.end(), p, p + size);
}

// One try of append_whole, under the lock.
SaveResult append_once(const std::filesystem::path& target, Existing& existing, const void* bytes, size_t size,
                       size_t record_size, long max_records, SaveTrace* trace) {
    // Another writer may have made, grown or replaced the file while we waited.
    if (!existing_file(target, existing)) return SaveResult::cannot_open;
    Prefix prefix;
    prefix.check_target = true;
    if (existing.exists) {
        prefix.fd = open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        struct stat st;
        if (prefix.fd < 0 || fstat(prefix.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            const int error = prefix.fd < 0 ? errno : ENXIO;
            if (prefix.fd >= 0) close(prefix.fd);
            return failed(SaveResult::cannot_open, error);
        }
        prefix.size = st.st_size;
        prefix.read = identity_of(st);
        if (record_size > 1 && size_t(st.st_size) % record_size != 0)
            prefix.padding = record_size - size_t(st.st_size) % record_size;
        // Counted under the lock, as the record the append would make.
        if (max_records > 0 && (size_t(st.st_size) + prefix.padding) / record_size >= size_t(max_records)) {
            close(prefix.fd);
            return failed(SaveResult::refused, EOVERFLOW);
        }
    }
    if (trace) trace_before(*trace, prefix.fd, prefix.size, existing.exists);
    const SaveResult result = existing.exists && access(folder_of(target).c_str(), W_OK) != 0
                                  ? append_in_place(target, prefix, bytes, size)
                                  : write_new_version(target, existing, prefix, bytes, size);
    const int error = errno;
    if (prefix.fd >= 0) close(prefix.fd);
    if (trace && result == SaveResult::saved) trace_after(*trace, prefix.padding, bytes, size, true);
    errno = error;
    return result;
}

// The target of path and what it replaces; false, with errno, for a path that
// leads nowhere a file can be written.
bool writable_target(const char* path, std::filesystem::path& target, Existing& existing) {
    if (path == nullptr || path[0] == 0) return errno = ENOENT, false;
    return follow_links(path, target) && existing_file(target, existing);
}

// The locks this process holds, by key: a save inside a caller's own hold of
// the same lock must not wait for itself (flock does not nest across opens).
std::vector<std::string>& held_locks() {
    static std::vector<std::string> keys;
    return keys;
}

std::string lock_key(const std::filesystem::path& file) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(file, ec);
    return (ec ? file : absolute).lexically_normal().string();
}

int lock_wait_ms = WriteLock::LOCK_WAIT_MS;
std::string lock_holder;

// The program holding an flock on the open file fd, as the kernel lists it
// ("pose-editor, process 4242"), or empty where it does not tell (another
// user's process, a system without /proc/locks).
std::string holder_of(int fd) {
    struct stat own;
    if (fstat(fd, &own) != 0) return "";
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        std::istringstream fields(line);
        std::string id, kind, advisory, mode, where;
        long pid = 0;
        if (!(fields >> id >> kind) || kind == "->") continue;  // a waiter, not the holder
        if (!(fields >> advisory >> mode >> pid >> where)) continue;
        unsigned major_number = 0, minor_number = 0;
        unsigned long inode = 0;
        if (std::sscanf(where.c_str(), "%x:%x:%lu", &major_number, &minor_number, &inode) != 3) continue;
        if (kind != "FLOCK" || inode != own.st_ino || major_number != major(own.st_dev) ||
            minor_number != minor(own.st_dev) || pid == getpid())
            continue;
        std::string name;
        std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
        std::getline(comm, name);
        return (name.empty() ? "" : name + ", ") + "process " + std::to_string(pid);
    }
    return "";
}

}  // namespace

void set_lock_wait_ms(int ms) { lock_wait_ms = std::max(ms, 0); }

std::string last_lock_holder() { return lock_holder; }

WriteLock::WriteLock(const char* path) {
    std::filesystem::path target;
    if (path == nullptr || path[0] == 0 || !follow_links(path, target)) {
        if (path == nullptr || path[0] == 0) errno = ENOENT;
        return;
    }
    const std::filesystem::path lock = folder_of(target) / beside_name(target.filename().string(), LOCK_MARK, 0);
    key_ = lock_key(lock);
    path_ = lock.string();
    std::vector<std::string>& held = held_locks();
    for (const std::string& key : {key_, lock_key(target)})
        if (std::find(held.begin(), held.end(), key) != held.end()) {
            held_ = true;  // nested: the outer hold lets it go
            return;
        }
    lock_holder.clear();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(lock_wait_ms);
    int pause_us = 200;
    for (;;) {
        fd_ = open(lock.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
        remove_ = fd_ >= 0;
        if (fd_ < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
            // No file can be made here, so nothing can be renamed over the
            // target either: its own inode stands for its name. A target not
            // there yet cannot be made either, for the folder's reason.
            const int error = errno;
            fd_ = open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd_ < 0 && errno == ENOENT) errno = error;
            key_ = lock_key(target);
        }
        if (fd_ < 0) return;
        struct stat own;
        if (fstat(fd_, &own) != 0 || !S_ISREG(own.st_mode)) {
            close(fd_);
            fd_ = -1;
            errno = ENXIO;
            return;
        }
        // Lock files are empty: a file of that name with something in it is
        // the user's, used as the lock but never removed.
        if (own.st_size > 0) remove_ = false;
        while (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
                const int error = errno;
                if (error == EWOULDBLOCK) lock_holder = holder_of(fd_);
                close(fd_);
                fd_ = -1;
                errno = error;
                return;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(pause_us));
            pause_us = std::min(pause_us * 2, 5000);
        }
        // The holder before us removes the lock file as it lets go; a lock
        // on a removed file (or one a newer lock file has replaced) is none.
        struct stat now;
        if (!remove_ || (lstat(lock.c_str(), &now) == 0 && now.st_dev == own.st_dev && now.st_ino == own.st_ino)) break;
        close(fd_);
        fd_ = -1;
    }
    held_ = true;
    held.push_back(key_);
}

WriteLock::~WriteLock() {
    if (fd_ < 0) return;
    // Removed while still held, so that whoever waits on this file finds it
    // gone and makes a new one, and no lock file stays beside the target.
    // By the path it was opened by: a user may work in a folder whose
    // absolute path passes through one it may not enter.
    if (remove_) unlink(path_.c_str());
    close(fd_);
    std::vector<std::string>& held = held_locks();
    held.erase(std::find(held.begin(), held.end(), key_));
}

SaveResult append_whole(const char* path, const void* bytes, size_t size, size_t record_size, long max_records,
                        SaveTrace* trace) {
    std::filesystem::path target;
    Existing existing;
    if (!writable_target(path, target, existing)) return SaveResult::cannot_open;
    const WriteLock lock(path);
    if (!lock.held()) return errno == EWOULDBLOCK ? SaveResult::write_failed : SaveResult::cannot_open;
    // A file put in the target's place during the save (by a program that
    // does not take the lock) is found before the rename: the save is made
    // again on that file, once.
    SaveResult result = append_once(target, existing, bytes, size, record_size, max_records, trace);
    if (result == SaveResult::write_failed && errno == ESTALE)
        result = append_once(target, existing, bytes, size, record_size, max_records, trace);
    return result;
}

SaveResult replace_whole(const char* path, const void* bytes, size_t size, SaveTrace* trace, const FileIdentity* read) {
    std::filesystem::path target;
    Existing existing;
    if (!writable_target(path, target, existing)) return SaveResult::cannot_open;
    const WriteLock lock(path);
    if (!lock.held()) return errno == EWOULDBLOCK ? SaveResult::write_failed : SaveResult::cannot_open;
    if (!existing_file(target, existing)) return SaveResult::cannot_open;
    if (trace) {
        const int fd = existing.exists ? open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
        struct stat st;
        const bool plain = fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
        trace_before(*trace, plain ? fd : -1, plain ? st.st_size : 0, existing.exists);
        if (fd >= 0) close(fd);
    }
    Prefix prefix;
    if (read) prefix.check_target = true, prefix.read = *read;
    const SaveResult result = write_new_version(target, existing, prefix, bytes, size);
    if (trace && result == SaveResult::saved) trace_after(*trace, 0, bytes, size, false);
    return result;
}

bool file_identity(const char* path, FileIdentity& identity) {
    std::filesystem::path target;
    struct stat st;
    if (path == nullptr || !follow_links(path, target) || stat(target.c_str(), &st) != 0) return false;
    identity = identity_of(st);
    return true;
}

SaveResult create_whole(const char* path, const void* bytes, size_t size) {
    struct stat st;
    if (path != nullptr && lstat(path, &st) == 0) return failed(SaveResult::cannot_open, EEXIST);
    std::filesystem::path target;
    Existing existing;
    if (!writable_target(path, target, existing)) return SaveResult::cannot_open;
    return write_new_version(target, existing, Prefix{}, bytes, size, Landing::only_if_new);
}

namespace {
std::vector<std::string> protected_names;
}  // namespace

void protect_files(std::vector<std::string> names) { protected_names = std::move(names); }

bool is_protected_file(const char* path) {
    if (path == nullptr) return false;
    bool named = false;
    std::filesystem::path target;
    const bool found = walk_links(path, target, [&](const std::filesystem::path& hop) {
        const std::string name = hop.filename().string();
        for (const std::string& own : protected_names)
            if (strcasecmp(name.c_str(), own.c_str()) == 0) named = true;
    });
    if (named || !found) return named;
    // A hard link, or a name that reaches one by a folder link.
    struct stat file;
    if (stat(target.c_str(), &file) != 0) return false;
    for (const std::filesystem::path& folder : {std::filesystem::path("."), folder_of(target)})
        for (const std::string& own : protected_names) {
            struct stat data;
            if (stat((folder / own).c_str(), &data) == 0 && data.st_dev == file.st_dev && data.st_ino == file.st_ino)
                return true;
        }
    return false;
}

std::string save_failure_text(SaveResult result, int error) {
    if (result == SaveResult::refused && error == EOVERFLOW)
        return "it already holds as many records as its readers can number";
    if (result == SaveResult::refused) return "it is one of the editor's data files, which no output replaces";
    if (error == EWOULDBLOCK && !lock_holder.empty()) return file_error_text(error) + " (" + lock_holder + ")";
    return file_error_text(error);
}

SaveResult write_output(const char* path, const void* bytes, size_t size, SaveTrace* trace) {
    if (is_protected_file(path)) return failed(SaveResult::refused, EPERM);
    return replace_whole(path, bytes, size, trace);
}
