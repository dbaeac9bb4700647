// Stricter than the start-up, which takes any library with a whole record:
// an upload replaces a file the user had, so a wrong file under a right name
// is refused before it does. The palette and the fonts have one size, which a
// short file only pretends to meet (its missing bytes would load as black and
// as empty glyphs); a library is whole records, each a body.
#include "editor/user_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/read_file.h"
#include "poses/file_format.h"
#include "text/hangul.h"

namespace {

struct OwnFile {
    const char* name;
    long size;  // exact size, 0 for any
};

constexpr long PALETTE_BYTES = 768;
constexpr std::array<OwnFile, 5> OWN_FILES = {{
    {"POSE_NEW.DAT", 0},
    {"PALETTE.DAT", PALETTE_BYTES},
    {"HANGUL.FNT", long(sizeof HF1 + sizeof HF2 + sizeof HF3)},
    {"ENGLISH.FNT", long(sizeof EF)},
    {"MOTION.DAT", 0},
}};

std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

bool is_sequence_name(const std::string& name) {
    // The editor's line for a file name holds 11 characters.
    constexpr size_t LONGEST = 11;
    if (name.size() <= 4 || name.size() > LONGEST || upper(name.substr(name.size() - 4)) != ".SEQ") return false;
    return std::all_of(name.begin(), name.end(), [](unsigned char c) { return c > 32 && c < 127 && c != '/'; });
}

// No joint stretches a body, so each of its points stays within a limb's
// length of the pelvis (72 at most on the sample body, 110 tall); bytes that
// are no pose almost never land this close.
constexpr double BODY_REACH = 1000;

std::string record_problem(const PoseRecord& record) {
    const PosePosition pelvis = record_position(record, PELVIS_APEX);
    for (int i = 0; i < POSE_POSITIONS; ++i) {
        const PosePosition p = record_position(record, i);
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return "point " + std::to_string(i) + " is no number";
        const double away = std::hypot(double(p.x) - pelvis.x, double(p.y) - pelvis.y, double(p.z) - pelvis.z);
        if (!(away <= BODY_REACH)) {
            char text[96];
            std::snprintf(text, sizeof text, "point %d lies %.4g from the pelvis (a body reaches %g)", i, away,
                          BODY_REACH);
            return text;
        }
    }
    return {};
}

std::string library_problem(const std::string& path, long size) {
    if (size < POSE_RECORD_SIZE)
        return "POSE_NEW.DAT holds no whole pose record (each is " + std::to_string(POSE_RECORD_SIZE) +
               " bytes; this file has " + std::to_string(size) + ").";
    if (size % POSE_RECORD_SIZE != 0)
        return "POSE_NEW.DAT is " + std::to_string(size / POSE_RECORD_SIZE) + " records and " +
               std::to_string(size % POSE_RECORD_SIZE) + " bytes: a library is whole records of " +
               std::to_string(POSE_RECORD_SIZE) + " bytes.";
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(open_for_reading(path.c_str()), std::fclose);
    if (!f) return "POSE_NEW.DAT could not be read.";
    PoseRecord record;
    for (long n = 0; n < size / POSE_RECORD_SIZE; ++n) {
        if (!read_record(f.get(), n, record)) return "POSE_NEW.DAT could not be read.";
        if (std::string why = record_problem(record); !why.empty())
            return "POSE_NEW.DAT holds no pose in record " + std::to_string(n) + ": " + why + ".";
    }
    return {};
}

}  // namespace

std::string user_file_name(const std::string& name) {
    for (const OwnFile& f : OWN_FILES)
        if (upper(name) == f.name) return f.name;
    return is_sequence_name(name) ? name : std::string();
}

std::string check_user_file(const std::string& name, const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return name + " could not be read.";
    const long size = long(st.st_size);
    if (size == 0) return name + " is empty.";
    for (const OwnFile& f : OWN_FILES) {
        if (name != f.name) continue;
        if (f.size != 0 && size != f.size)
            return name + " is " + std::to_string(size) + " bytes; the editor's " + name + " has " +
                   std::to_string(f.size) + ".";
        if (name == "POSE_NEW.DAT") return library_problem(path, size);
        return {};
    }
    if (!is_sequence_name(name)) return name + " is not a file the editor reads.";
    return {};
}

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

namespace {
std::string g_answer;
}

// For the page's upload: the name to store the file under (empty: not one of
// ours), then the check of the bytes stored at path. The text stays valid
// until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* page_user_file_name(const char* name) {
    g_answer = user_file_name(name);
    return g_answer.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* page_check_user_file(const char* name, const char* path) {
    g_answer = check_user_file(name, path);
    return g_answer.c_str();
}
#endif
