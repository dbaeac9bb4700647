// The command menu's 51 entries, one row each: its number (the value of c_menu
// that selects it), the text the menu draws, its English words, what it runs,
// how undo names what it did and, for a joint, which way it turns and what
// the arrows do on it. The menu draws and dispatches from it, undo, the status
// words, the panel and F1 read it, and the program's texts list its Korean
// ones; nothing else numbers the entries.
#pragma once
#include <array>
#include <cstdint>
#include <iterator>

#include "body/skeleton.h"
#include "editor/undo.h"
#include "text/johab.h"

// What an entry runs.
enum class Command : uint8_t {
    view_mode,       // the arrows turn the camera until Enter
    zoom_in,         // zoom x 1.1
    zoom_out,        // zoom x 0.9
    centre_mode,     // the arrows move the body until Enter
    load_pose,       // a pose by number over the body; counters to 0
    save_pose,       // the body appended to POSE_NEW.DAT
    export_motion,   // the counters appended to MOTION.DAT as game source
    play_sequence,   // the pose sequence played; counters to 0
    enter_sequence,  // the pose sequence typed; counters to 0
    load_sequence,   // the pose sequence read from a named file
    save_sequence,   // the pose sequence written to a named file
    turn_joint,      // the entry's joint turned by the typed degrees
    exit,            // the editor ends, nothing saved
};

// Room for the longest text of a row with its zero (a joint's name is at most
// 16 characters, a Korean text no more than 13 bytes in Johab).
constexpr size_t MENU_TEXT_ROOM = 24;

struct MenuEntry {
    int number = 0;
    Command runs = Command::exit;
    const char* korean = "";   // UTF-8, as the design writes it; a joint's is its name
    const char* english = "";  // the panel's, the title's and the page's words; a joint's is its name
    // How Ctrl+Z names the change of the pose this entry made ("": an entry
    // that changes no pose) and, for a save, the file step it made, before
    // the file's own words.
    UndoWords undo{};
    const char* undo_file = "";
    int joint = -1;                     // JointId of a joint entry, else -1
    const char* hint = "";              // a joint's: which way + turns it
    const char* nudge = "";             // what Left/Right do on it in the menu where a person works
    JohabLine<MENU_TEXT_ROOM> johab{};  // what the menu draws: the Korean text in Johab
};

namespace menu_entries_detail {

constexpr MenuEntry row(int number, Command runs, const char* korean, const char* english, const char* undo = "",
                        const char* undo_file = "") {
    MenuEntry e;
    e.number = number;
    e.runs = runs;
    e.korean = korean;
    e.english = english;
    e.undo = UndoWords(undo);
    e.undo_file = undo_file;
    e.johab = JohabLine<MENU_TEXT_ROOM>(korean);
    return e;
}

// The entries that are no joint, as the design lists them.
// clang-format off
constexpr MenuEntry COMMANDS[] = {
    row(0,  Command::view_mode,      "보는 각도 조정", "adjust view angle"),
    row(1,  Command::zoom_in,        "확대하기",       "zoom in"),
    row(2,  Command::zoom_out,       "축소하기",       "zoom out"),
    row(3,  Command::centre_mode,    "중심점 이동",    "move centre"),
    row(4,  Command::load_pose,      "동작 읽기",      "load pose",     "the load of a pose"),
    row(5,  Command::save_pose,      "동작 쓰기",      "save pose",     "", "the save of record"),
    row(6,  Command::export_motion,  "동작 맹글기",    "make motion",   "", "the export to"),
    row(7,  Command::play_sequence,  "연속동작",       "play sequence", "the poses the sequence loaded"),
    row(8,  Command::enter_sequence, "연속동작 지정",  "set sequence",  "the poses the sequence loaded"),
    row(9,  Command::load_sequence,  "연속동작 읽기",  "load sequence"),
    row(10, Command::save_sequence,  "연속동작 쓰기",  "save sequence", "", "the save of"),
    row(50, Command::exit,           "나가기",         "exit"),
};
// clang-format on

// Entries 11 to 49 are the joints in their order: entry 11 + k is joint k.
constexpr int JOINTS_FROM = 11;
constexpr int JOINTS = static_cast<int>(std::size(joint_names));

constexpr MenuEntry joint_row(int joint) {
    MenuEntry e = row(JOINTS_FROM + joint, Command::turn_joint, joint_names[joint], joint_names[joint]);
    e.undo = UndoWords("the turn of ", joint_names[joint]);
    e.joint = joint;
    e.hint = joint_hints[joint].text;
    e.nudge = "turn it by 5 (Shift 1, Ctrl 15)";  // nudge_degrees, editor/nudge.h
    return e;
}

constexpr int ENTRIES = static_cast<int>(std::size(COMMANDS)) + JOINTS;

// Every row at its number; a number twice or a gap fails to compile.
constexpr std::array<MenuEntry, ENTRIES> all_entries() {
    std::array<MenuEntry, ENTRIES> out{};
    std::array<bool, ENTRIES> placed{};
    const auto place = [&](const MenuEntry& e) {
        if (e.number < 0 || e.number >= ENTRIES || placed[e.number]) throw "an entry number twice or out of range";
        placed[e.number] = true;
        out[e.number] = e;
    };
    for (const MenuEntry& e : COMMANDS) place(e);
    for (int k = 0; k < JOINTS; ++k) place(joint_row(k));
    return out;
}

}  // namespace menu_entries_detail

inline constexpr std::array<MenuEntry, menu_entries_detail::ENTRIES> menu_entries = menu_entries_detail::all_entries();

constexpr int MENU_ENTRIES = static_cast<int>(menu_entries.size());
static_assert(MENU_ENTRIES == 51);
constexpr int LAST_ENTRY = MENU_ENTRIES - 1;

// The row of entry `entry`, or null for a number that is no entry.
constexpr const MenuEntry* menu_entry(int entry) {
    return entry >= 0 && entry < MENU_ENTRIES ? &menu_entries[static_cast<size_t>(entry)] : nullptr;
}

// The joint entry `entry` turns, or -1.
constexpr int joint_of_entry(int entry) {
    // By index, not through menu_entry: GCC's sanitizers make a comparison of
    // an element's address with null no constant expression.
    return entry >= 0 && entry < MENU_ENTRIES ? menu_entries[static_cast<size_t>(entry)].joint : -1;
}
constexpr bool is_joint_entry(int entry) { return joint_of_entry(entry) >= 0; }

// The entry that turns `joint`.
constexpr int entry_of_joint(int joint) { return menu_entries_detail::JOINTS_FROM + joint; }
static_assert(joint_of_entry(entry_of_joint(0)) == 0 &&
              joint_of_entry(entry_of_joint(J_left_finger5)) == J_left_finger5);

// What the menu draws for each entry (the design's `moving`): the Korean
// texts in Johab, a joint's name as it is.
inline constexpr std::array<const char*, MENU_ENTRIES> moving = [] {
    std::array<const char*, MENU_ENTRIES> texts{};
    for (const MenuEntry& e : menu_entries) texts[static_cast<size_t>(e.number)] = e.johab.c_str();
    return texts;
}();

// Every Korean text of the program in Johab: the menu's entries that are no
// joint, in their order, then the command line's prompts and messages.
inline constexpr auto kProgramTexts = [] {
    std::array<const char*, std::size(menu_entries_detail::COMMANDS) + std::size(kCommandLineTexts)> texts{};
    size_t n = 0;
    for (const MenuEntry& e : menu_entries)
        if (e.joint < 0) texts[n++] = e.johab.c_str();
    for (const char* t : kCommandLineTexts) texts[n++] = t;
    return texts;
}();
