// The motion source export: the joint counters as one C function appended to
// MOTION.DAT, ready to be pasted into the game's source.
#include "poses/motion_export.h"

#include <cstring>
#include <string>

#include "body/joints.h"
#include "display/320x200.h"
#include "platform/platform.h"
#include "poses/file_format.h"
#include "poses/pose_file.h"
#include "text/file_failure.h"
#include "text/johab.h"
#include "text/message_history.h"
#include "text/message_line.h"

namespace {

constexpr const char* MOTION_FILE = "MOTION.DAT";

std::string motion_block(const char* name) {
    std::string block = "\r\n//pose number = " + std::to_string(pose_num) + "\r\n";
    block += "void ";
    block += name;
    block += "( PLAYER *pp )\r\n{\r\n";
    for (const JointEntry& j : joint_list) {
        if (*j.counter == 0) continue;
        block += "     ";
        block += j.name;
        block += "( " + std::to_string(*j.counter) + "*pi/180 );\r\n";
    }
    block += "}\r\n";
    return block;
}

// The keywords of C up to C11, none of which names a function.
// clang-format off
constexpr const char* C_KEYWORDS[] = {
    "auto", "break", "case", "char", "const", "continue", "default", "do", "double", "else", "enum", "extern",
    "float", "for", "goto", "if", "inline", "int", "long", "register", "restrict", "return", "short", "signed",
    "sizeof", "static", "struct", "switch", "typedef", "union", "unsigned", "void", "volatile", "while",
    "_Alignas", "_Alignof", "_Atomic", "_Bool", "_Complex", "_Generic", "_Imaginary", "_Noreturn",
    "_Static_assert", "_Thread_local"};
// clang-format on

bool is_identifier(const char* name) {
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (!letter(name[0])) return false;
    for (const char* p = name; *p != 0; ++p)
        if (!letter(*p) && !(*p >= '0' && *p <= '9')) return false;
    return true;
}

}  // namespace

std::string motion_name_problem(const char* name) {
    const std::string quoted = "\"" + std::string(name) + "\"";
    if (!is_identifier(name)) return "the function name " + quoted + " is no C identifier";
    for (const char* keyword : C_KEYWORDS)
        if (std::strcmp(name, keyword) == 0) return "the function name " + quoted + " is a keyword of C";
    if (joint_by_name(name) >= 0 || std::strcmp(name, "pi") == 0 || std::strcmp(name, "PLAYER") == 0)
        return "the function name " + quoted + " is a name the function itself uses";
    return "";
}

SaveReport put_motion(const char* name, bool keep_bytes) {
    // The design writes any name; a block that no compiler takes would break
    // the game's build where it is pasted.
    if (const std::string problem = motion_name_problem(name); !problem.empty()) {
        show_message(TXT_WRITE_FAILED.c_str(), PROMPT_COLOUR);
        status_add_message({"함수 이름이 C 이름이 아닙니다: 아무것도 쓰지 않았습니다", problem + "; nothing written",
                            MessageTone::refused, ""});
        platform_save_failed(MOTION_FILE, problem);
        errno = EINVAL;
        return save_report(MOTION_FILE, SaveResult::refused, SaveTrace{});
    }
    const std::string block = motion_block(name);
    // MOTION.DAT is pasted into source: half a function would break the
    // game's build, so the block lands whole or not at all.
    SaveTrace trace;
    trace.keep_bytes = keep_bytes;
    const SaveResult result = append_whole(MOTION_FILE, block.data(), block.size(), 1, 0, &trace);
    SaveReport report = save_report(MOTION_FILE, result, std::move(trace));
    if (result != SaveResult::saved) platform_save_failed(MOTION_FILE, save_failure_text(result, report.error));
    switch (result) {
        case SaveResult::saved: break;
        case SaveResult::cannot_open:
        case SaveResult::refused: show_message(TXT_CANNOT_OPEN.c_str(), PROMPT_COLOUR); break;
        case SaveResult::write_failed: show_message(TXT_WRITE_FAILED.c_str(), PROMPT_COLOUR); break;
    }
    if (result != SaveResult::saved) show_file_failure(save_failure_words(MOTION_FILE, result, report.error));
    return report;
}
