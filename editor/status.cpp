#include "editor/status.h"

#include <cstdio>

#include "body/joints.h"
#include "editor/menu.h"
#include "editor/state.h"

namespace {

constexpr int FIRST_JOINT_ENTRY = 11;
constexpr int EXIT_ENTRY = 50;

// What entries 0 to 10 do, in the words of the README's menu table.
constexpr const char* ENTRY_WORDS[FIRST_JOINT_ENTRY] = {
    "adjust view angle", "zoom in",       "zoom out",     "move centre",   "load pose",     "save pose",
    "make motion",       "play sequence", "set sequence", "load sequence", "save sequence",
};

// The record's name field may hold any bytes; the title takes printable ASCII.
void add_printable_name(std::string& line) {
    for (size_t i = 0; i < sizeof pose_name && pose_name[i] != 0; ++i) {
        unsigned char c = static_cast<unsigned char>(pose_name[i]);
        line += c >= 32 && c <= 126 ? static_cast<char>(c) : '?';
    }
}

void add_entry_words(std::string& line) {
    if (c_menu >= 0 && c_menu < FIRST_JOINT_ENTRY) {
        line += ENTRY_WORDS[c_menu];
    } else if (c_menu == EXIT_ENTRY) {
        line += "exit";
    } else if (c_menu < EXIT_ENTRY && c_menu >= 0) {
        const JointEntry& joint = joint_list[c_menu - FIRST_JOINT_ENTRY];
        line += "joint ";
        line += joint.name;
        line += " at ";
        line += std::to_string(*joint.counter);
        line += " degrees";
    }
}

}  // namespace

// Plain ASCII: under the C locale X11 takes no other title (SDL then keeps the old one).
// Built in one string: it is made every frame.
std::string status_line() {
    char pose[16];
    std::snprintf(pose, sizeof pose, "%03d", static_cast<int>(pose_num));
    std::string line;
    line.reserve(160);
    line += "Pose editor - pose ";
    line += pose;
    line += ' ';
    add_printable_name(line);
    line += " - ";
    line += std::to_string(c_menu);
    line += ' ';
    add_entry_words(line);
    if (view_angle == 1) line += " - arrows turn the view, Enter returns to the menu";
    if (view_angle == 2) line += " - arrows move the body, Enter returns to the menu";
    return line;
}
