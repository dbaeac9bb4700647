// The motion source export: the joint counters as one C function appended to
// MOTION.DAT, ready to be pasted into the game's source.
#include "poses/motion_export.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "body/joints.h"
#include "display/320x200.h"
#include "editor/state.h"
#include "text/hangul.h"
#include "text/johab.h"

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
    std::FILE* f = std::fopen(MOTION_FILE, "ab+");
    if (f == nullptr) output_message("File open error");

    // The whole block goes out in one write so that a failure can be undone by
    // cutting the file back: MOTION.DAT is pasted into source, and half a
    // function would break the game's build.
    long old_size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) old_size = std::ftell(f);
    bool ok = std::fwrite(block.data(), 1, block.size(), f) == block.size();
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (ok) return;

    if (old_size >= 0) (void)::truncate(MOTION_FILE, old_size);
    houttextxy2(30, 164, TXT_WRITE_FAILED.c_str(), 32);
}
