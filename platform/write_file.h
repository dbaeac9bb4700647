// Every file either program writes lands whole or not at all, one writer at a
// time per name, and never on one of the editor's own data files by mistake.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class SaveResult { saved, cannot_open, write_failed, refused };

// Both saves write the new version of the file beside it and rename it over
// the target, so that whenever the program is stopped (killed, or cut off by a
// file-size limit or a full disk) the file is the old one whole or the new one
// whole. A symlink is written through (its target is replaced, the link
// stays); the target keeps its permissions and, as far as the user may, its
// owner; a target without write permission in its mode bits (for root too),
// one the user may not write, or one that is no plain file is refused with
// cannot_open. A failed save leaves no file behind, and each save first
// removes the ones a killed save of the same file left beside it. In a folder
// the user may not write (so no new file can be made there) an append to a
// file the user may write is done in place and cut back on failure.
//
// Each save holds the file's WriteLock from reading the old version to the
// rename, so two programs saving into one file both land, one after the
// other. A lock that stays taken for the lock wait fails the save with
// write_failed and errno EWOULDBLOCK. Whenever a save fails, errno says why
// (file_error_text in platform/read_file.h words it).

// Appends the bytes to the end of path (made if missing): the libraries are
// read by record offset and pasted into source, so half a record or half a
// function would spoil the rest. With record_size, a file whose length is no
// whole number of records has its torn last record filled up with zero bytes
// first, so that the new bytes start on a record boundary and every record
// after them stays aligned; the torn bytes themselves are kept.
//
// A save given a SaveTrace says in it what it found under the lock: how long
// the file was (where an append's bytes landed) and, when asked to keep the
// bytes, the file as it was and as the save left it (so that it can be taken
// back while the file is still that).
struct SaveTrace {
    bool keep_bytes = false;     // asked for: before and after
    long long size_before = -1;  // -1: there was no file
    size_t padding = 0;          // zero bytes an append put in front of its own
    bool kept = false;           // before and after hold the file (it was no larger than MOST_KEPT_BYTES)
    std::vector<uint8_t> before, after;
};
constexpr size_t MOST_KEPT_BYTES = 64u << 20;

// With max_records, an append that would make record max_records (counting
// from 0) or one after it is refused (errno EOVERFLOW): the file's readers
// could not number it.
SaveResult append_whole(const char* path, const void* bytes, size_t size, size_t record_size = 1, long max_records = 0,
                        SaveTrace* trace = nullptr);

// What a file was when it was read (its device, inode and size): a save
// made from it checks, just before its rename, that the target still is.
struct FileIdentity {
    bool exists = false;
    uint64_t device = 0, inode = 0;
    int64_t size = 0;
    bool operator==(const FileIdentity&) const = default;
};
bool file_identity(const char* path, FileIdentity& identity);

// Makes path hold exactly the bytes. With `read`, only while path is still
// that file: a file another program put there meanwhile is kept and the save
// fails (write_failed, errno ESTALE).
SaveResult replace_whole(const char* path, const void* bytes, size_t size, SaveTrace* trace = nullptr,
                         const FileIdentity* read = nullptr);

// Makes path hold exactly the bytes only if nothing has that name yet (not even
// a dangling link): cannot_open with errno EEXIST otherwise. For numbered
// pictures, which never write over an earlier one.
SaveResult create_whole(const char* path, const void* bytes, size_t size);

// Names no output may land on: the data a program reads at its next start,
// handed in by that program before its first write. Each call replaces the
// names before.
void protect_files(std::vector<std::string> names);

// Whether a write to path would land on one of the protected files: path or
// any link on the way to its target (dangling or not) has one of their names
// in any letter case, as they were typed on the DOS machines these files come
// from, or the target is the same file as one of them in the current folder
// or in its own folder.
bool is_protected_file(const char* path);

// The way every output (pictures, exports, files a user names) is written: refused
// without touching anything when is_protected_file, else replace_whole.
SaveResult write_output(const char* path, const void* bytes, size_t size, SaveTrace* trace = nullptr);

// Why a save failed, for a message: for `refused` that the file is a
// protected one, else file_error_text(error), for a lock that stayed
// taken with the program that held it where the system tells.
std::string save_failure_text(SaveResult result, int error);

// How long a save waits for a lock another program holds (both programs'
// --lock-wait); WriteLock::LOCK_WAIT_MS unless set. 0: not at all.
void set_lock_wait_ms(int ms);

// Who held the lock the last save of this process waited for in vain
// ("pose-editor, process 4242"), where the system tells; else empty.
std::string last_lock_holder();

// Serialises the writers of one file name across processes: an exclusive
// flock on a lock file beside the target (its name, not its inode, which
// every rename replaces), made when it is taken and removed when it is let go.
// Taking it again while this process holds it is free, so a caller can hold
// it around its own read-modify-write and still save through the functions
// above. In a folder where no lock file can be made, the target itself is
// locked (nothing can be renamed over it there either).
class WriteLock {
public:
    static constexpr int LOCK_WAIT_MS = 5000;
    explicit WriteLock(const char* path);
    ~WriteLock();
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;
    // False when it could not be had: errno says why (EWOULDBLOCK: another
    // program held it all the time).
    bool held() const { return held_; }

private:
    std::string key_;   // the lock file, or the target when it stands in
    std::string path_;  // the lock file as opened, for its removal
    int fd_ = -1;       // -1 for a nested hold
    bool remove_ = false;
    bool held_ = false;
};
