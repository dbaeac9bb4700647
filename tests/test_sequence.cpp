// Pose sequences in-process: entering, playing, and their 40-byte files.
#include <signal.h>
#include <sys/resource.h>

#include <map>
#include <set>

#include "body/joints.h"
#include "display/320x200.h"
#include "platform/keyboard.h"
#include "poses/pose_file.h"
#include "poses/sequence.h"
#include "test_menu_support.h"
#include "text/johab.h"

using namespace menu_test;

namespace {

// Registered during static initialization, before any test runs. GoogleTest takes ownership of the
// environment, so nothing here deletes it; the variable exists only to make the call happen.
const auto* env = ::testing::AddGlobalTestEnvironment(new InProcessEditor("sequence"));

// Integer division leaves a partial record at the end uncounted. Poses are numbered from 0, so the
// result is also the first number beyond the library.
long pose_records() { return static_cast<long>(fs::file_size("POSE_NEW.DAT")) / POSE_RECORD_SIZE; }
// Fills every entry with `rest`, then overwrites the front with `head`, so no value survives from
// an earlier test. `head` may hold at most FOLLOW_ENTRIES values; nothing checks this.
void set_follow(std::initializer_list<int32_t> head, int32_t rest) {
    for (int i = 0; i < FOLLOW_ENTRIES; ++i) follow[i] = rest;
    int i = 0;
    for (int32_t v : head) follow[i++] = v;
}
// Copies the whole array, so a comparison also covers the entries behind the end mark.
std::vector<int32_t> follow_now() { return {follow, follow + FOLLOW_ENTRIES}; }
// Lays out each value as four bytes, lowest first, whatever the machine's own order. The cast to
// unsigned comes before the shift, so -2 gives FE FF FF FF.
std::vector<uint8_t> le(std::initializer_list<int32_t> values) {
    std::vector<uint8_t> out;
    for (int32_t v : values)
        for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k)));
    return out;
}
// Holds names only, folders included: comparing two listings shows stray or lost files, not
// changed contents.
std::set<std::string> folder_listing() {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(".")) names.insert(e.path().filename().string());
    return names;
}

TEST(Sequence, EnterUntilTheEndMark) {
    ASSERT_GE(pose_records(), 8);
    // A number beyond the library stays in the sequence but loads nothing.
    const int beyond = static_cast<int>(pose_records());
    std::string typed = quoted("3") + "Enter" + quoted("7") + "Enter";
    typed += quoted(std::to_string(beyond)) + "Enter" + quoted("-1") + "Enter";
    // 55 is never typed, so finding it behind the -1 proves that entering stopped there and left
    // the rest alone.
    set_follow({}, 55);
    run_entry(8, typed);
    EXPECT_EQ(follow_now(),
              std::vector<int32_t>({3, 7, beyond, -1, 55, 55, 55, 55, 55, 55, 55, 55, 55, 55, 55, 55, 55, 55, 55, 55}));
    EXPECT_EQ(pose_num, 7) << "the body shows the last pose loaded";
    // The last prompt and its echo are still on the screen.
    EXPECT_TRUE(on_screen(30, 180, TXT_ASK_POSE_NUMBER.c_str(), 32));
    EXPECT_TRUE(on_screen(134, 180, "-1", 48));
}

TEST(Sequence, EnterWrapsLargeNumbersAndStopsAfterTwenty) {
    set_follow({}, 0);
    run_entry(8, quoted("1") + "Enter" + quoted("40000") + "Enter");
    EXPECT_EQ(follow[0], 1);
    // 40000 does not fit in 16 signed bits: 40000 - 65536 = -25536.
    EXPECT_EQ(follow[1], -25536) << "wrapped to a negative number, which ends the sequence";

    std::string twenty;
    // The numbers alternate between 0 and 1, so no end mark occurs and only the count of twenty
    // can end the entering. The Tab behind them shows whether one key too many is read.
    for (int i = 0; i < 20; ++i) twenty += quoted(std::to_string(i % 2)) + "Enter";
    keys(twenty + " Tab");
    follow_pose_set(draw_frame);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(follow[i], i % 2);
    ASSERT_TRUE(kbhit());
    EXPECT_EQ(bioskey(0), KEY_TAB) << "the key after the twentieth number is not taken";
}

TEST(Sequence, PlayLoopsUntilAKeyAndLeavesIt) {
    ASSERT_GE(pose_records(), 10);
    // The 5 behind the end mark must never be shown.
    set_follow({3, 7, 9, -1, 5}, 0);
    keys("wait:4 Enter");  // four frames with no key, then Enter
    follow_pose_go(draw_frame);
    // A pose is shown before its key check, so four quiet frames give five poses. The fifth has
    // index 4 mod 3 = 1 in the loop of three, which is pose 7.
    EXPECT_EQ(pose_num, 7) << "frames 3, 7, 9, 3, 7";
    ASSERT_TRUE(kbhit());
    EXPECT_EQ(bioskey(0), KEY_ENTER);
}

TEST(Sequence, PlayWithoutEndMarkWrapsAfterTheLastEntry) {
    ASSERT_GE(pose_records(), 3);
    struct Case {
        int quiet_frames;
        int32_t last_shown;
    };
    // After 19 quiet frames the twentieth pose is on show, entry 19, which holds 2. One more frame
    // wraps to entry 0, which holds 1.
    for (Case c : {Case{19, 2}, Case{20, 1}}) {
        set_follow({1}, 0);
        follow[19] = 2;
        keys("wait:" + std::to_string(c.quiet_frames) + " Enter");
        follow_pose_go(draw_frame);
        EXPECT_EQ(pose_num, c.last_shown) << c.quiet_frames;
        EXPECT_EQ(bioskey(0), KEY_ENTER);
    }
}

TEST(Sequence, PlayWithNegativeFirstEntryDrawsNothing) {
    set_follow({-1, 3}, 0);
    int keep = pose_num;
    // One uniform value over the page makes any pixel drawn in another value show up in the count
    // below.
    fill(screen, 99);
    keys("Down");
    follow_pose_go(draw_frame);
    EXPECT_EQ(pose_num, keep);
    EXPECT_EQ(std::count(screen, screen + PAGE_BYTES, 99), PAGE_BYTES);
    EXPECT_EQ(bioskey(0), KEY_DOWN);
}

TEST(Sequence, CountersResetByPlayAndEnterNotByFiles) {
    write_bytes("K.SEQ", le({1, -1}));
    struct Case {
        int entry;
        std::string keys;
        bool resets;
    };
    const Case cases[] = {
        {7, "wait:1 Enter", true},
        {8, quoted("1") + "Enter" + quoted("-1") + "Enter", true},
        {9, quoted("K.SEQ") + "Enter", false},
        {10, quoted("L.SEQ") + "Enter", false},
    };
    for (const Case& c : cases) {
        // Set again for each case, because entering and loading rewrite the sequence. The counters
        // start nonzero, so a 0 afterwards can only come from a reset.
        set_follow({1, -1}, 0);
        v_l_hand = 9;
        v_yaw_head = -4;
        run_entry(c.entry, c.keys);
        EXPECT_EQ(v_l_hand, c.resets ? 0 : 9) << c.entry;
        EXPECT_EQ(v_yaw_head, c.resets ? 0 : -4) << c.entry;
    }
}

TEST(Sequence, SaveWritesTenEntriesAndLoadBringsThemBack) {
    set_follow({0, 1, -2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 0);
    auto listing = folder_listing();
    run_entry(10, quoted("TWELVE.SEQ") + "Enter");
    EXPECT_TRUE(on_screen(30, 180, TXT_ASK_FILE_NAME.c_str(), 32));
    EXPECT_TRUE(on_screen(110, 180, "TWELVE.SEQ", 48));
    EXPECT_TRUE(on_screen(30, 164, TXT_SEQUENCE_SAVED.c_str(), 48));
    // The file ends after ten entries, so 10 and 11 are lost. The -2 does not cut the save short:
    // entries behind a negative number are written too.
    EXPECT_EQ(read_bytes("TWELVE.SEQ"), le({0, 1, -2, 3, 4, 5, 6, 7, 8, 9}));
    listing.insert("TWELVE.SEQ");
    EXPECT_EQ(folder_listing(), listing) << "no temporary file left behind";

    set_follow({}, 0);  // as a fresh start holds it
    run_entry(9, quoted("TWELVE.SEQ") + "Enter");
    EXPECT_TRUE(on_screen(110, 180, "TWELVE.SEQ", 48));
    EXPECT_TRUE(on_screen(30, 164, TXT_SEQUENCE_LOADED.c_str(), 48));
    EXPECT_EQ(follow_now(), std::vector<int32_t>({0, 1, -2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(Sequence, SaveReplacesAnOldFileWhole) {
    // The old file is longer than the 40 bytes of a sequence, so writing over it without
    // truncation would leave 60 bytes of 0xAB at the end.
    write_bytes("OLD.SEQ", std::vector<uint8_t>(100, 0xAB));
    set_follow({5, -1}, 0);
    run_entry(10, quoted("OLD.SEQ") + "Enter");
    EXPECT_EQ(read_bytes("OLD.SEQ"), le({5, -1, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(Sequence, FailedSaveSaysSoAndKeepsTheOldFile) {
    const std::vector<uint8_t> old = le({1, 2, 3});
    write_bytes("KEEP.SEQ", old);
    set_follow({4, 5, 6, -1}, 0);
    auto listing = folder_listing();

    // The write itself fails: files may not grow past 16 bytes.
    rlimit keep{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &keep), 0);
    // By default SIGXFSZ would end the test process. With the signal ignored, the write past the
    // limit returns an error that the save can report.
    auto old_handler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = keep;
    // Only the soft limit is lowered, since an unprivileged process could not raise the hard one
    // again. 16 bytes is less than the 40 a sequence needs.
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    run_entry(10, quoted("KEEP.SEQ") + "Enter");
    // The limit is per process, so it is lifted before the checks, whose own output could
    // otherwise be cut off.
    setrlimit(RLIMIT_FSIZE, &keep);
    signal(SIGXFSZ, old_handler);
    EXPECT_TRUE(on_screen(30, 164, TXT_CANNOT_OPEN.c_str(), 32));
    EXPECT_FALSE(on_screen(30, 164, TXT_SEQUENCE_SAVED.c_str(), 48));
    EXPECT_EQ(read_bytes("KEEP.SEQ"), old);
    EXPECT_EQ(folder_listing(), listing) << "the temporary file is removed";

    // The file cannot even be made: no such folder, or a folder in the way.
    fs::create_directory("ADIR");
    for (const char* name : {"NODIR/X.SEQ", "ADIR", ""}) {
        run_entry(10, quoted(name) + "Enter");
        EXPECT_TRUE(on_screen(30, 164, TXT_CANNOT_OPEN.c_str(), 32)) << '"' << name << '"';
    }
    EXPECT_TRUE(fs::is_directory("ADIR"));
    // An empty folder shows that the save did not put its file inside ADIR instead.
    EXPECT_TRUE(fs::is_empty("ADIR"));
}

// The editor's own files are never replaced by a sequence: not by their names in
// any letter case, nor through a link. POSE_NEW.DAT has twelve characters, one
// more than the name field takes, so it is reached through a link.
TEST(Sequence, SaveRefusesTheEditorsOwnFiles) {
    // Made here so that there is a file to protect, and removed at the end so that later tests do
    // not find it.
    write_bytes("MOTION.DAT", {'\r', '\n'});
    const char* own[] = {"POSE_NEW.DAT", "PALETTE.DAT", "HANGUL.FNT", "ENGLISH.FNT", "MOTION.DAT"};
    std::map<std::string, std::vector<uint8_t>> before;
    for (const char* name : own) before[name] = read_bytes(name);
    fs::create_symlink("POSE_NEW.DAT", "PN");
    // A hard link has no target to resolve: COLOURS is the same file under a second name, so only
    // the file's identity can give it away.
    fs::create_hard_link("PALETTE.DAT", "COLOURS");
    set_follow({4, 5, -1}, 0);
    auto listing = folder_listing();
    for (const char* name : {"PALETTE.DAT", "hangul.fnt", "English.Fnt", "motion.dat", "PN", "COLOURS"}) {
        run_entry(10, quoted(name) + "Enter");
        EXPECT_TRUE(on_screen(30, 164, TXT_CANNOT_OPEN.c_str(), 32)) << name;
        EXPECT_FALSE(on_screen(30, 164, TXT_SEQUENCE_SAVED.c_str(), 48)) << name;
    }
    for (const char* name : own) EXPECT_EQ(read_bytes(name), before[name]) << name;
    EXPECT_EQ(folder_listing(), listing);
    // A save that renamed a new file over PN would leave POSE_NEW.DAT intact but turn the link
    // into a regular file.
    EXPECT_TRUE(fs::is_symlink("PN"));
    fs::remove("PN");
    fs::remove("COLOURS");
    fs::remove("MOTION.DAT");
}

TEST(Sequence, LoadTakesWholeEntriesOfAtMostFortyBytes) {
    // Eleven entries make 44 bytes, and six filler bytes bring it to 50. Loading stops at 40, so
    // neither the 20 nor the filler may reach the sequence.
    std::vector<uint8_t> fifty = le({10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
    fifty.resize(50, 0xEE);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int changed;
    };
    const Case cases[] = {
        {"EIGHT.SEQ", le({3, -1}), 2},
        {"TEN.SEQ", {3, 0, 0, 0, 4, 0, 0, 0, 5, 0}, 2},  // the partial third entry is dropped
        {"FIFTY.SEQ", fifty, 10},
        {"EMPTY.SEQ", {}, 0},
    };
    for (const Case& c : cases) {
        write_bytes(c.name, c.bytes);
        set_follow({}, 77);
        run_entry(9, quoted(c.name) + "Enter");
        EXPECT_TRUE(on_screen(30, 164, TXT_SEQUENCE_LOADED.c_str(), 48)) << c.name;
        for (int i = 0; i < FOLLOW_ENTRIES; ++i) {
            int32_t expected = 77;
            // The test on `changed` also keeps the read inside `bytes`, which is empty for
            // EMPTY.SEQ. The copy uses the machine's own byte order, so it matches the file's
            // values only on a little-endian machine.
            if (i < c.changed) std::memcpy(&expected, &c.bytes[4 * i], 4);
            EXPECT_EQ(follow[i], expected) << c.name << " entry " << i;
        }
    }
}

TEST(Sequence, LoadOfAMissingOrUnreadableFileChangesNothing) {
    fs::create_directory("SEQDIR");
    struct Case {
        const char* name;
        const char* message;
    };
    // A name that leads to no file and a folder that cannot be read as one give different
    // messages, but both must leave all twenty entries as they were.
    for (Case c : {Case{"NONE.SEQ", TXT_FILE_MISSING.c_str()}, Case{"", TXT_FILE_MISSING.c_str()},
                   Case{"SEQDIR", TXT_CANNOT_OPEN.c_str()}}) {
        set_follow({1, 2}, 3);
        run_entry(9, quoted(c.name) + "Enter");
        EXPECT_TRUE(on_screen(30, 164, c.message, 32)) << '"' << c.name << '"';
        EXPECT_FALSE(on_screen(30, 164, TXT_SEQUENCE_LOADED.c_str(), 48));
        auto expected = std::vector<int32_t>(FOLLOW_ENTRIES, 3);
        expected[0] = 1;
        expected[1] = 2;
        EXPECT_EQ(follow_now(), expected);
    }
}

}  // namespace
