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
uint32_t last_id = 0;
uint32_t command_step = 0;  // the step the running command's save made

enum class Read { ok, missing, failed };

// The whole file, bounded; a folder, a file too large or a read error fails.
Read read_whole(const std::string& path, Bytes& out) {
    out.clear();
    struct stat s;
    if (stat(path.c_str(), &s) != 0) return errno == ENOENT ? Read::missing : Read::failed;
    if (!S_ISREG(s.st_mode) || static_cast<unsigned long long>(s.st_size) > MOST_KEPT_BYTES) return Read::failed;
    std::FILE* f = open_for_reading(path.c_str());
    if (!f) return Read::failed;
    out.resize(static_cast<size_t>(s.st_size));
    const size_t got = std::fread(out.data(), 1, out.size(), f);
    // A file that grew meanwhile is not the one we know.
    const bool whole = got == out.size() && std::fgetc(f) == EOF && !std::ferror(f);
    std::fclose(f);
    return whole ? Read::ok : Read::failed;
}

FileStep* find(uint32_t id) {
    for (FileStep& s : steps)
        if (s.id == id) return &s;
    return nullptr;
}

}  // namespace

void file_steps_enable(bool on) { enabled = on; }
bool file_steps_enabled() { return enabled; }

void file_steps_begin() { command_step = 0; }

void file_step_saved(const SaveReport& report, std::string what) {
    const SaveTrace& t = report.trace;
    if (!enabled || !report.saved() || !t.kept || t.before == t.after) return;
    FileStep step{++last_id, report.path, std::move(what), std::nullopt, t.after};
    if (t.size_before >= 0) step.before = t.before;
    steps.push_back(std::move(step));
    if (steps.size() > KEPT_STEPS) steps.pop_front();
    command_step = last_id;
}

uint32_t file_steps_done() {
    const uint32_t id = command_step;
    command_step = 0;
    return id;
}

bool file_step_apply(uint32_t id, bool undo, std::string& note) {
    FileStep* step = find(id);
    if (!step) {
        note = "that save is too old to take back; the file is left as it is";
        return false;
    }
    // From the look at the file to the write, no other program's save may
    // come in between: one that did would be written over.
    const WriteLock lock(step->path.c_str());
    if (!lock.held()) {
        note =
            step->path + " is being written by another program (" + file_error_text(errno) + "); it is left as it is";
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
    command_step = 0;
}
