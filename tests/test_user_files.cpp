// Files a user uploads into the page's folder: the name they are stored
// under, and the bytes refused with a sentence that says why.
#include <gtest/gtest.h>

#include "editor/user_files.h"
#include "poses/pose_file.h"
#include "test_support.h"

using namespace test_support;

namespace {

// An empty second string means the name is refused. The fixed names match in any case and are
// stored in capitals, while a .seq name keeps its spelling. FIGHT_2.SEQ has seven characters
// before the dot and passes; TWELVE__.SEQ has eight and does not.
TEST(UserFiles, NamesTheEditorReads) {
    const std::pair<const char*, const char*> cases[] = {
        {"POSE_NEW.DAT", "POSE_NEW.DAT"},
        {"pose_new.dat", "POSE_NEW.DAT"},
        {"Palette.Dat", "PALETTE.DAT"},
        {"hangul.fnt", "HANGUL.FNT"},
        {"ENGLISH.FNT", "ENGLISH.FNT"},
        {"motion.dat", "MOTION.DAT"},
        {"walk.seq", "walk.seq"},
        {"FIGHT_2.SEQ", "FIGHT_2.SEQ"},
        {"TWELVE__.SEQ", ""},
        {"a b.SEQ", ""},
        {".SEQ", ""},
        {"notes.txt", ""},
        {"POSE_NEW.DAT.bak", ""},
        {"", ""},
    };
    for (auto [name, stored] : cases) EXPECT_EQ(user_file_name(name), stored) << name;
}

// A record is 3970 bytes, so the second case writes 7945: two whole records and 5 bytes over,
// which is accepted, while 100 bytes hold no record at all.
TEST(UserFiles, BytesAreCheckedLikeAtStartUpAndForTheirKind) {
    ScratchFolder dir("user-files");
    struct Case {
        const char* name;
        long size;
        const char* problem;  // part of the sentence; "" for a good file
    };
    const Case cases[] = {
        {"POSE_NEW.DAT", POSE_RECORD_SIZE, ""},
        {"POSE_NEW.DAT", 2 * POSE_RECORD_SIZE + 5, ""},  // a torn last record loads as at start-up
        {"POSE_NEW.DAT", 100, "holds no whole pose record (each is 3970 bytes; this file has 100)"},
        {"POSE_NEW.DAT", 0, "is empty"},
        {"PALETTE.DAT", 768, ""},
        {"PALETTE.DAT", 767, "is 767 bytes; the editor's PALETTE.DAT has 768"},
        {"HANGUL.FNT", 11520, ""},
        {"ENGLISH.FNT", 4096, ""},
        {"ENGLISH.FNT", 11520, "has 4096"},
        {"walk.seq", 40, ""},
        {"MOTION.DAT", 7, ""},
        {"notes.txt", 7, "not a file the editor reads"},
    };
    for (const Case& c : cases) {
        // The path is the same for each case, so the kind of file can come only from the name
        // passed beside it.
        fs::path file = dir / "upload";
        write_bytes(file, std::vector<uint8_t>(size_t(c.size), 1));
        std::string answer = check_user_file(c.name, file.string());
        // Good files need their own check: find("") succeeds in any string, so an error sentence
        // would pass unnoticed.
        if (*c.problem == 0)
            EXPECT_EQ(answer, "") << c.name << " of " << c.size;
        else
            EXPECT_NE(answer.find(c.problem), std::string::npos) << c.name << " of " << c.size << ": " << answer;
    }
    // A folder exists but has no bytes to read; the answer must be the read failure, not "is
    // empty".
    fs::create_directory(dir / "folder");
    EXPECT_EQ(check_user_file("POSE_NEW.DAT", (dir / "folder").string()), "POSE_NEW.DAT could not be read.");
}

}  // namespace
