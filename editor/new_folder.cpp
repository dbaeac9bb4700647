/*
 * Copies the sample files into a folder and makes it the working folder. start_in_new_folder finds
 * the source with sample_folder, gathers and sorts what is_sample accepts, then reads each file
 * whole into memory and writes it under the same name. A name already taken goes into `kept`; the
 * first failure fills `problem` and returns, with the files copied so far left in place and listed
 * in `added`.
 */
#include "editor/new_folder.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "platform/read_file.h"
#include "platform/write_file.h"

namespace fs = std::filesystem;

namespace {

// The sample files are small (the library is some tens of kilobytes); a
// file larger than this is nothing we installed.
constexpr size_t LARGEST_SAMPLE = 16u << 20;

// What run.sh copies too: the data files, the sequences, the motions and the
// fonts' licence (a build's data folder holds the build tool's files as well).
bool is_sample(const fs::path& file) {
    const std::string ext = file.extension().string();
    return ext == ".DAT" || ext == ".FNT" || ext == ".SEQ" || ext == ".motion" || ext == ".txt";
}

bool holds_samples(const fs::path& dir) {
    std::error_code ec;
    return fs::is_regular_file(dir / "POSE_NEW.DAT", ec);
}

bool read_sample(const fs::path& path, std::vector<uint8_t>& bytes) {
    std::FILE* f = open_for_reading(path.c_str());
    if (f == nullptr) return false;
    bytes.clear();
    uint8_t buffer[65536];
    size_t got;
    // A read that follows the limit being passed is dropped, so `bytes` never grows beyond
    // LARGEST_SAMPLE plus one buffer. The size test after the loop tells that stop from a normal
    // end of file.
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0 && bytes.size() <= LARGEST_SAMPLE)
        bytes.insert(bytes.end(), buffer, buffer + got);
    const bool ok = !std::ferror(f) && bytes.size() <= LARGEST_SAMPLE;
    std::fclose(f);
    return ok;
}

}  // namespace

std::string sample_folder() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "";
    const fs::path bin = self.parent_path();
    // For a program at /usr/bin/x this tries /usr/share/pose-editor, then /usr/bin/data; the first
    // with POSE_NEW.DAT wins.
    for (const fs::path& dir : {bin.parent_path() / "share" / "pose-editor", bin / "data"})
        if (holds_samples(dir)) return dir.lexically_normal().string();
    return "";
}

NewFolder start_in_new_folder(const std::string& dir) {
    NewFolder result;
    const std::string samples = sample_folder();
    if (samples.empty()) {
        result.problem = "the sample files are not installed beside this pose-editor";
        return result;
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    // The folder's presence decides, not the result of create_directories. This call sets `ec`
    // anew, so a plain file of that name leaves it clear and gets the second text.
    if (!fs::is_directory(dir, ec)) {
        result.problem = "cannot make the folder " + dir + (ec ? ": " + ec.message() : ": something else has its name");
        return result;
    }
    std::vector<fs::path> files;
    for (const fs::directory_entry& e : fs::directory_iterator(samples, ec))
        if (e.is_regular_file(ec) && is_sample(e.path())) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& from : files) {
        const std::string name = from.filename().string();
        const fs::path to = fs::path(dir) / name;
        // symlink_status does not follow links, so even a link to nowhere counts as a namesake and
        // stays.
        if (fs::symlink_status(to, ec).type() != fs::file_type::not_found) {
            result.kept.push_back(name);
            continue;
        }
        std::vector<uint8_t> bytes;
        if (!read_sample(from, bytes)) {
            result.problem = "cannot read " + from.string() + ": " + file_error_text(errno);
            return result;
        }
        if (create_whole(to.c_str(), bytes.data(), bytes.size()) != SaveResult::saved) {
            // Made by someone else meanwhile: theirs, so it stays.
            if (errno == EEXIST) {
                result.kept.push_back(name);
                continue;
            }
            result.problem = "cannot write " + to.string() + ": " + file_error_text(errno);
            return result;
        }
        result.added.push_back(name);
    }
    // Last, because a relative `dir` must mean the same place during the copying.
    if (::chdir(dir.c_str()) != 0) result.problem = "cannot go into " + dir + ": " + file_error_text(errno);
    return result;
}
