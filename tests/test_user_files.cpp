// Files a user uploads into the page's folder: the name they are stored
// under, and the bytes refused with a sentence that says why.
#include <gtest/gtest.h>

#include <cmath>

#include "editor/user_files.h"
#include "poses/file_format.h"
#include "test_support.h"

using namespace test_support;

namespace {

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
        {"jab.motion", "jab.motion"},
        {".motion", ""},
        {"../jab.motion", ""},
        {"jab.MOTION", ""},
        {"", ""},
    };
    for (auto [name, stored] : cases) EXPECT_EQ(user_file_name(name), stored) << name;
}

TEST(UserFiles, BytesAreCheckedLikeAtStartUpAndForTheirKind) {
    ScratchFolder dir("user-files");
    struct Case {
        const char* name;
        long size;
        const char* problem;  // part of the sentence; "" for a good file
    };
    // Sizes alone separate most of these cases. A record is 3970 bytes, so 2 * 3970 + 5 = 7945
    // bytes must be reported as 2 records and 5 bytes, while 100 bytes hold no whole record and
    // get a different sentence.
    const Case cases[] = {
        {"POSE_NEW.DAT", POSE_RECORD_SIZE, ""},
        {"POSE_NEW.DAT", 2 * POSE_RECORD_SIZE + 5, "is 2 records and 5 bytes: a library is whole records"},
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
        fs::path file = dir / "upload";
        // The filler is 1 in every byte. Four such bytes read as a float give about 2.4e-38,
        // finite and close to zero, so the one-record library is not refused for its points. A
        // size of 0 writes an empty file.
        write_bytes(file, std::vector<uint8_t>(size_t(c.size), 1));
        const FileFailureWords words = check_user_file(c.name, file.string());
        const std::string& answer = words.english;
        // Every refusal names the file in Korean too.
        EXPECT_EQ(words.korean.empty(), answer.empty()) << c.name << " of " << c.size;
        if (!answer.empty()) {
            // rfind with position 0 can match only at the start, so this is a prefix test. The
            // file on disk is called "upload", so the name must come from the first argument.
            EXPECT_EQ(words.korean.rfind(c.name, 0), 0u) << words.korean;
        }
        // Good files need their own branch: find("") succeeds on any string, so the search below
        // would accept a refusal too.
        if (*c.problem == 0)
            EXPECT_EQ(answer, "") << c.name << " of " << c.size;
        else
            EXPECT_NE(answer.find(c.problem), std::string::npos) << c.name << " of " << c.size << ": " << answer;
    }
    // A directory exists but cannot be read as a file, and the answer must say so rather than call
    // it empty.
    fs::create_directory(dir / "folder");
    EXPECT_EQ(check_user_file("POSE_NEW.DAT", (dir / "folder").string()).english, "POSE_NEW.DAT could not be read.");
}

// Bytes of the right length that hold no body: what a wrong file under the
// library's name looks like, and a record damaged in one point.
TEST(UserFiles, ALibraryMustHoldABodyInEveryRecord) {
    ScratchFolder dir("user-library", ScratchFolder::sample_data);
    const std::vector<uint8_t> sample = read_bytes(dir / "POSE_NEW.DAT");
    // Whole records are needed here, or every case built from the sample would be refused for its
    // length before its points mattered.
    ASSERT_EQ(sample.size() % POSE_RECORD_SIZE, 0u);
    const auto with_point = [&](long record, int point, float value) {
        std::vector<uint8_t> bytes = sample;
        // Overwrites the float 8 bytes into one point's entry. Record 3, for example, starts at
        // byte 3 * 3970 = 11910. The index is not checked, so the sample must hold at least four
        // records for the cases below.
        put_le_float(bytes.data() + record * POSE_RECORD_SIZE + POSE_NAME_SIZE + point * POSE_POSITION_BYTES + 8,
                     value);
        return bytes;
    };
    // Exactly two records long, so the length is right and only the contents can cause the
    // refusal.
    std::vector<uint8_t> noise(2 * POSE_RECORD_SIZE);
    uint32_t seed = 12345;
    // The fixed seed gives the same bytes on every run. The top byte is taken because the low bits
    // of such a generator repeat after short cycles.
    for (uint8_t& b : noise) b = uint8_t((seed = seed * 1103515245 + 12345) >> 24);
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        // Part of the expected sentence, "" for a good library. "lies 4" stops at the first digit
        // of the distance, leaving the rest of the figure open.
        const char* problem;
    } cases[] = {
        {"the sample library", sample, ""},
        {"a body's reach away", with_point(3, 200, 900.0f), ""},
        {"random bytes of two records", noise, "holds no pose in record 0"},
        {"a point far away", with_point(3, 200, 5000.0f), "record 3: point 200 lies 4"},
        {"a point that is no number", with_point(1, 7, std::nanf("")), "record 1: point 7 is no number"},
        {"an infinite point", with_point(2, 329, INFINITY), "record 2: point 329 is no number"},
    };
    for (const auto& c : cases) {
        write_bytes(dir / "upload", c.bytes);
        const std::string answer = check_user_file("POSE_NEW.DAT", (dir / "upload").string()).english;
        if (*c.problem == 0)
            EXPECT_EQ(answer, "") << c.what;
        else
            EXPECT_NE(answer.find(c.problem), std::string::npos) << c.what << ": " << answer;
    }
}

}  // namespace

// A motion of ours is taken when it reads as one, and refused with the line
// and the reason the timeline would give.
TEST(UserFiles, AMotionMustReadAsOne) {
    ScratchFolder dir("user-motion", ScratchFolder::sample_data);
    EXPECT_EQ(check_user_file("jab.motion", (dir / "jab.motion").string()).english, "");
    // Spells "motion j" and then "key hold x". The first line is accepted and the fault sits in
    // the second, so the answer has to count lines to say 2.
    write_bytes(dir / "upload", std::vector<uint8_t>{'m', 'o', 't', 'i', 'o', 'n', ' ', 'j', '\n', 'k',
                                                     'e', 'y', ' ', 'h', 'o', 'l', 'd', ' ', 'x',  '\n'});
    const FileFailureWords answer = check_user_file("bad.motion", (dir / "upload").string());
    EXPECT_EQ(answer.english.rfind("bad.motion:2: ", 0), 0u) << answer.english;
    EXPECT_EQ(answer.korean.rfind("bad.motion: ", 0), 0u) << answer.korean;
}
