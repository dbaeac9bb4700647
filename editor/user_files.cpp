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
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <memory>

#include "editor/data_files.h"
#include "platform/read_file.h"
#include "poses/file_format.h"
#include "poses/motion_file.h"
#include "text/file_failure.h"

namespace {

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

// A motion of ours is named freely (the timeline opens any name), but it is
// stored in the page's one folder, so no path and no hidden or odd bytes.
bool is_motion_file_name(const std::string& name) {
    constexpr size_t LONGEST = 64;
    const std::string ending = ".motion";
    if (name.size() <= ending.size() || name.size() > LONGEST || name[0] == '.' ||
        name.compare(name.size() - ending.size(), ending.size(), ending) != 0)
        return false;
    return std::all_of(name.begin(), name.end(), [](unsigned char c) { return c > 32 && c < 127 && c != '/'; });
}

// No joint stretches a body, so each of its points stays within a limb's
// length of the pelvis (72 at most on the sample body, 110 tall); bytes that
// are no pose almost never land this close.
constexpr double BODY_REACH = 1000;

FileFailureWords record_problem(const PoseRecord& record) {
    const PosePosition pelvis = record_position(record, PELVIS_APEX);
    for (int i = 0; i < POSE_POSITIONS; ++i) {
        const PosePosition p = record_position(record, i);
        const std::string point = std::to_string(i);
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return {"점 " + point + "이(가) 숫자가 아닙니다", "point " + point + " is no number"};
        const double away = std::hypot(double(p.x) - pelvis.x, double(p.y) - pelvis.y, double(p.z) - pelvis.z);
        if (!(away <= BODY_REACH)) {
            char korean[128], english[96];
            std::snprintf(korean, sizeof korean, "점 %d이(가) 골반에서 %.4g 떨어져 있습니다 (몸이 닿는 거리는 %g)", i,
                          away, BODY_REACH);
            std::snprintf(english, sizeof english, "point %d lies %.4g from the pelvis (a body reaches %g)", i, away,
                          BODY_REACH);
            return {korean, english};
        }
    }
    return {};
}

FileFailureWords unreadable(const std::string& name) {
    return {name + ": 읽을 수 없습니다.", name + " could not be read."};
}

FileFailureWords library_problem(const std::string& path, long size) {
    const std::string record = std::to_string(POSE_RECORD_SIZE), has = std::to_string(size);
    if (size < POSE_RECORD_SIZE)
        return {"POSE_NEW.DAT에 온전한 포즈 기록이 없습니다 (기록 하나는 " + record + "바이트, 이 파일은 " + has +
                    "바이트).",
                "POSE_NEW.DAT holds no whole pose record (each is " + record + " bytes; this file has " + has + ")."};
    if (size % POSE_RECORD_SIZE != 0) {
        const std::string whole = std::to_string(size / POSE_RECORD_SIZE),
                          rest = std::to_string(size % POSE_RECORD_SIZE);
        return {"POSE_NEW.DAT은(는) 기록 " + whole + "개와 " + rest + "바이트입니다: 포즈 파일은 " + record +
                    "바이트짜리 온전한 기록들입니다.",
                "POSE_NEW.DAT is " + whole + " records and " + rest + " bytes: a library is whole records of " +
                    record + " bytes."};
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(open_for_reading(path.c_str()), std::fclose);
    if (!f) return unreadable("POSE_NEW.DAT");
    PoseRecord pose;
    for (long n = 0; n < size / POSE_RECORD_SIZE; ++n) {
        if (!read_record(f.get(), n, pose)) return unreadable("POSE_NEW.DAT");
        if (FileFailureWords why = record_problem(pose); !why.english.empty())
            return {"POSE_NEW.DAT의 기록 " + std::to_string(n) + "은(는) 포즈가 아닙니다: " + why.korean + ".",
                    "POSE_NEW.DAT holds no pose in record " + std::to_string(n) + ": " + why.english + "."};
    }
    return {};
}

}  // namespace

std::string user_file_name(const std::string& name) {
    for (const DataFile& f : DATA_FILES)
        if (upper(name) == f.name) return f.name;
    return is_sequence_name(name) || is_motion_file_name(name) ? name : std::string();
}

FileFailureWords check_user_file(const std::string& name, const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return unreadable(name);
    const long size = long(st.st_size);
    if (size == 0) return {name + ": 빈 파일입니다.", name + " is empty."};
    for (const DataFile& f : DATA_FILES) {
        if (name != f.name) continue;
        if (f.size != 0 && size != f.size) {
            const std::string has = std::to_string(size), wants = std::to_string(f.size);
            return {name + ": " + has + "바이트입니다. 편집기의 " + name + "은(는) " + wants + "바이트입니다.",
                    name + " is " + has + " bytes; the editor's " + name + " has " + wants + "."};
        }
        if (name == "POSE_NEW.DAT") return library_problem(path, size);
        return {};
    }
    if (is_motion_file_name(name)) {
        // The parser's reasons are the timeline's, in English; the Korean
        // line says where.
        const MotionParse motion = read_motion_file(path.c_str());
        if (motion.ok) return {};
        const std::string where = motion.line > 0 ? " (" + std::to_string(motion.line) + "번째 줄)" : "";
        return {name + ": 동작 파일로 읽을 수 없습니다" + where + ".", motion_refusal_text(name.c_str(), motion) + "."};
    }
    if (!is_sequence_name(name))
        return {name + ": 편집기가 읽는 파일이 아닙니다.", name + " is not a file the editor reads."};
    return {};
}

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

namespace {
std::string g_answer;
}

// For the page's upload: the name to store the file under (empty: not one of
// ours), then the check of the bytes stored at path, and a failed file
// operation's errno in words: Korean, a newline, English (empty: good). The
// text stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* page_user_file_name(const char* name) {
    g_answer = user_file_name(name);
    return g_answer.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* page_check_user_file(const char* name, const char* path) {
    const FileFailureWords problem = check_user_file(name, path);
    g_answer = problem.english.empty() ? "" : problem.korean + "\n" + problem.english;
    return g_answer.c_str();
}

// The page's own failures in the editor's words: an Emscripten file system
// error's errno, and an upload over the page's limit (EFBIG's words).
extern "C" EMSCRIPTEN_KEEPALIVE const char* page_file_failure(const char* name, int error) {
    const FileFailureWords words = file_failure_words(name, error);
    g_answer = words.korean + "\n" + words.english;
    return g_answer.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* page_file_too_large(const char* name) {
    return page_file_failure(name, EFBIG);
}
#endif
