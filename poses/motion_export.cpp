// The motion source export: the joint counters as one C function appended to
// MOTION.DAT, ready to be pasted into the game's source.
#include "poses/motion_export.h"

#include <string>

#include "body/joints.h"
#include "display/320x200.h"
#include "poses/file_format.h"
#include "poses/pose_file.h"
#include "text/johab.h"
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

}  // namespace

void put_motion(const char* name) {
    const std::string block = motion_block(name);
    // MOTION.DAT is pasted into source: half a function would break the
    // game's build, so the block lands whole or not at all.
    switch (append_whole(MOTION_FILE, block.data(), block.size())) {
        case SaveResult::saved: break;
        case SaveResult::cannot_open:
        case SaveResult::refused: show_message(TXT_CANNOT_OPEN.c_str(), PROMPT_COLOUR); break;
        case SaveResult::write_failed: show_message(TXT_WRITE_FAILED.c_str(), PROMPT_COLOUR); break;
    }
}
