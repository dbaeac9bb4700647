/*
 * Keeps a file's bytes from before and after a save, so that the save can be reversed or repeated
 * later. file_steps_watch hangs before_save on save_watcher, before_save reads each path it is
 * handed, and file_steps_done compares the files with those readings and turns a difference into a
 * numbered step. file_step_apply finds the step by that number and puts back one side only while
 * the disk holds the other.
 */
#include "editor/undo_files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/read_file.h"
#include "platform/write_file.h"
#include "poses/pose_file.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct FileStep {
    uint32_t id = 0;
    std::string path, what;
    std::optional<Bytes> before;  // nothing: the save made the file
    Bytes after;
};

constexpr size_t KEPT_STEPS = 16;  // the newest saves; older ones can no longer be taken back

bool enabled = false;
std::deque<FileStep> steps;
// Raised before use, so the first step gets 1 and 0 stays free to mean no step; file_steps_forget
// leaves it alone, so a forgotten number does not find a newer step.
uint32_t last_id = 0;
int watched_entry = -1;
std::vector<std::pair<std::string, std::optional<Bytes>>> watched;
bool too_large = false;

enum class Read { ok, missing, failed };

// The whole file, bounded; a folder, a file too large or a read error fails.
Read read_whole(const std::string& path, Bytes& out) {
    out.clear();
    struct stat s;
    // Only ENOENT counts as missing: if another stat error passed for it, undo would take the file
    // for one the save made and remove it.
    if (stat(path.c_str(), &s) != 0) return errno == ENOENT ? Read::missing : Read::failed;
    if (!S_ISREG(s.st_mode) || static_cast<unsigned long long>(s.st_size) > MOST_KEPT_FILE) return Read::failed;
    std::FILE* f = open_for_reading(path.c_str());
    if (!f) return Read::failed;
    out.resize(static_cast<size_t>(s.st_size));
    const size_t got = std::fread(out.data(), 1, out.size(), f);
    // A file that grew meanwhile is not the one we know.
    const bool whole = got == out.size() && std::fgetc(f) == EOF && !std::ferror(f);
    std::fclose(f);
    return whole ? Read::ok : Read::failed;
}

void before_save(const char* path) {
    // A path reported twice in one command keeps its first reading, the state before the command.
    for (const auto& w : watched)
        if (w.first == path) return;
    Bytes bytes;
    switch (read_whole(path, bytes)) {
        case Read::ok: watched.push_back({path, std::move(bytes)}); break;
        case Read::missing: watched.push_back({path, std::nullopt}); break;
        case Read::failed: too_large = true; break;
    }
}

std::string what_was_saved(int entry, const FileStep& step) {
    switch (entry) {
        // Records count from 0: a file of three whole records after the save gives record 2, the
        // last one.
        case 5:
            return "the save of record " + std::to_string(step.after.size() / POSE_RECORD_SIZE - 1) + " in " +
                   step.path;
        case 6: return "the export to " + step.path;
        default: return "the save of " + step.path;
    }
}

FileStep* find(uint32_t id) {
    for (FileStep& s : steps)
        if (s.id == id) return &s;
    return nullptr;
}

}  // namespace

void file_steps_enable(bool on) { enabled = on; }
bool file_steps_enabled() { return enabled; }

void file_steps_watch(int entry) {
    watched.clear();
    too_large = false;
    watched_entry = entry;
    save_watcher = enabled ? before_save : nullptr;
}

uint32_t file_steps_done() {
    save_watcher = nullptr;
    for (auto& [path, before] : watched) {
        Bytes now;
        const Read read = read_whole(path, now);
        if (read == Read::failed) continue;
        // A file that is there has changed when there was none before or its bytes differ, so a
        // rewrite with equal bytes makes no step.
        const bool changed = read == Read::missing ? before.has_value() : !before || *before != now;
        if (!changed || read == Read::missing) continue;
        FileStep step{++last_id, path, "", std::move(before), std::move(now)};
        step.what = what_was_saved(watched_entry, step);
        steps.push_back(std::move(step));
        // The seventeenth step pushes out the oldest, whose number file_step_apply then no longer
        // finds and refuses.
        if (steps.size() > KEPT_STEPS) steps.pop_front();
        watched.clear();
        return last_id;
    }
    watched.clear();
    return 0;
}

bool file_step_apply(uint32_t id, bool undo, std::string& note) {
    FileStep* step = find(id);
    if (!step) {
        note = "that save is too old to take back; the file is left as it is";
        return false;
    }
    // The file must be exactly what the other side of the step left.
    const std::optional<Bytes>& expected = undo ? std::optional<Bytes>(step->after) : step->before;
    Bytes now;
    const Read read = read_whole(step->path, now);
    const bool as_expected = expected ? read == Read::ok && now == *expected : read == Read::missing;
    if (!as_expected) {
        note = step->path + " has changed since " + (undo ? step->what : "it was taken back") + "; it is left as it is";
        return false;
    }
    const std::optional<Bytes>& wanted = undo ? step->before : std::optional<Bytes>(step->after);
    bool ok;
    // Only an undo gets here, for a file the save made: a redo has bytes to write, even if zero of
    // them.
    if (!wanted) {
        std::error_code ec;
        ok = std::filesystem::remove(step->path, ec) && !ec;
    } else {
        ok = replace_whole(step->path.c_str(), wanted->data(), wanted->size()) == SaveResult::saved;
    }
    if (!ok) {
        note = "could not write " + step->path + "; it is left as it is";
        return false;
    }
    note = (undo ? "took back " : "made again: ") + step->what + (undo && !wanted ? " (the file is removed)" : "");
    return true;
}

void file_steps_forget() {
    steps.clear();
    watched.clear();
}
