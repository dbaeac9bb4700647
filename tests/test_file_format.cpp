// The byte layouts and the whole-or-nothing write paths every save goes through.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "editor/data_files.h"
#include "platform/write_file.h"
#include "poses/file_format.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

using test_support::read_bytes;
using test_support::write_bytes;

mode_t mode_of(const fs::path& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Under the system's temporary folder, which every user may reach: one test
// drops to an unprivileged user.
class FileFormat : public ::testing::Test {
protected:
    void SetUp() override {
        dir_.enter();
        protect_data_files();
    }
    std::set<std::string> listing() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_.path())) names.insert(e.path().filename().string());
        return names;
    }
    test_support::ScratchFolder dir_{"file-format", test_support::ScratchFolder::empty, fs::temp_directory_path()};
};

const Bytes NEW = {1, 2, 3, 4, 5};

TEST(LittleEndian, FieldsRoundTripWithTheLowByteFirst) {
    uint8_t b[4];
    put_le16(b, 0xBEEF);
    EXPECT_EQ(Bytes(b, b + 2), (Bytes{0xEF, 0xBE}));
    EXPECT_EQ(get_le16(b), 0xBEEF);
    put_le32(b, 0x80000001u);
    EXPECT_EQ(Bytes(b, b + 4), (Bytes{0x01, 0x00, 0x00, 0x80}));
    EXPECT_EQ(get_le32(b), 0x80000001u);
    put_le_float(b, 1.0f);
    EXPECT_EQ(Bytes(b, b + 4), (Bytes{0x00, 0x00, 0x80, 0x3F}));
    // Bit for bit, also for values that do not compare equal to themselves.
    for (uint32_t bits : {0x80000000u, 0x7FC00001u, 0x00000001u}) {
        float f;
        std::memcpy(&f, &bits, 4);
        put_le_float(b, f);
        const float back = get_le_float(b);
        EXPECT_EQ(std::memcmp(&back, &f, 4), 0) << std::hex << bits;
    }
}

TEST(SequenceBytes, TenEntriesZerosBehindAndWholeEntriesBack) {
    const int32_t list[] = {4, -1};
    SequenceBytes bytes = encode_sequence(list);
    Bytes expected(SEQUENCE_FILE_BYTES, 0);
    expected[0] = 4;
    for (int k = 4; k < 8; ++k) expected[k] = 0xFF;
    EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), expected);

    int32_t twelve[12];
    for (int i = 0; i < 12; ++i) twelve[i] = 100 + i;
    bytes = encode_sequence(twelve);
    EXPECT_EQ(get_le32(bytes.data() + 36), 109u) << "the tenth entry is the last one written";

    int32_t back[20];
    std::fill(std::begin(back), std::end(back), 7);
    EXPECT_EQ(decode_sequence(std::span(bytes.data(), 11), back), 2u) << "the partial third entry is dropped";
    EXPECT_EQ(back[0], 100);
    EXPECT_EQ(back[1], 101);
    EXPECT_EQ(back[2], 7);
    EXPECT_EQ(decode_sequence(bytes, std::span(back, 3)), 3u) << "never more than there is room for";
    EXPECT_EQ(back[3], 7);
}

TEST_F(FileFormat, AppendAddsAtTheEndAndMakesAMissingFile) {
    EXPECT_EQ(append_whole("A.DAT", NEW.data(), NEW.size()), SaveResult::saved);
    EXPECT_EQ(append_whole("A.DAT", NEW.data(), 2), SaveResult::saved);
    EXPECT_EQ(read_bytes("A.DAT"), (Bytes{1, 2, 3, 4, 5, 1, 2}));
    EXPECT_EQ(append_whole("NODIR/A.DAT", NEW.data(), NEW.size()), SaveResult::cannot_open);
}

// A torn last record is filled up with zeros before the new bytes; the torn
// bytes stay. Without a record size, or on a boundary, nothing is added.
TEST_F(FileFormat, AppendStartsAtTheNextRecordBoundary) {
    struct Case {
        size_t old_size, record_size, expected_padding;
    };
    for (const Case c : {Case{7, 4, 1}, Case{8, 4, 0}, Case{7, 1, 0}, Case{0, 4, 0}, Case{3, 3970, 3967}}) {
        const Bytes old(c.old_size, 0xEE);
        write_bytes("LIB.DAT", old);
        EXPECT_EQ(append_whole("LIB.DAT", NEW.data(), NEW.size(), c.record_size), SaveResult::saved);
        Bytes expected = old;
        expected.resize(old.size() + c.expected_padding, 0);
        expected.insert(expected.end(), NEW.begin(), NEW.end());
        EXPECT_EQ(read_bytes("LIB.DAT"), expected) << c.old_size << " bytes, records of " << c.record_size;
    }
    EXPECT_EQ(listing(), std::set<std::string>{"LIB.DAT"});
}

TEST_F(FileFormat, AppendWritesThroughSymlinksAndKeepsTheMode) {
    fs::create_directory("real");
    write_bytes("real/LIB.DAT", Bytes(3, 9));
    ASSERT_EQ(chmod("real/LIB.DAT", 0600), 0);
    fs::create_symlink("real/LIB.DAT", "LIB");
    EXPECT_EQ(append_whole("LIB", NEW.data(), NEW.size()), SaveResult::saved);
    EXPECT_TRUE(fs::is_symlink("LIB"));
    EXPECT_EQ(read_bytes("real/LIB.DAT"), (Bytes{9, 9, 9, 1, 2, 3, 4, 5}));
    EXPECT_EQ(mode_of("real/LIB.DAT"), 0600u);
    fs::create_directory("ADIR");
    EXPECT_EQ(append_whole("ADIR", NEW.data(), NEW.size()), SaveResult::cannot_open);
    EXPECT_TRUE(fs::is_empty("ADIR"));
}

// What a killed save leaves beside its file is removed by the next save of that
// file; a new version another editor is still writing (it holds a lock on it),
// other files' and names that only look similar stay.
TEST_F(FileFormat, ASaveRemovesNewVersionsThatKilledSavesOfItsFileLeft) {
    const std::set<std::string> others = {"B.SEQ.partial-Zz9xY0", "A.DAT.partial-x", "A.DAT.backup",
                                          "XA.DAT.partial-abc123"};
    for (const std::string& name : others) write_bytes(name, Bytes(4, 7));
    write_bytes("A.DAT.partial-abc123", Bytes(4, 7));
    write_bytes("A.DAT.partial-inuse1", Bytes(4, 7));
    const int in_use = open("A.DAT.partial-inuse1", O_RDONLY);
    ASSERT_GE(in_use, 0);
    ASSERT_EQ(flock(in_use, LOCK_EX), 0);
    EXPECT_EQ(append_whole("A.DAT", NEW.data(), NEW.size()), SaveResult::saved);
    std::set<std::string> expected = others;
    expected.insert({"A.DAT", "A.DAT.partial-inuse1"});
    EXPECT_EQ(listing(), expected);
    close(in_use);
    EXPECT_EQ(replace_whole("A.DAT", NEW.data(), NEW.size()), SaveResult::saved);
    EXPECT_FALSE(fs::exists("A.DAT.partial-inuse1"));
    EXPECT_EQ(replace_whole("B.SEQ", NEW.data(), NEW.size()), SaveResult::saved);
    EXPECT_FALSE(fs::exists("B.SEQ.partial-Zz9xY0"));
}

TEST_F(FileFormat, ReplaceKeepsTheModeAndLeavesNoTemporaryFile) {
    for (mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0664}}) {
        write_bytes("S.SEQ", Bytes(100, 0xAB));
        ASSERT_EQ(chmod("S.SEQ", mode), 0);
        EXPECT_EQ(replace_whole("S.SEQ", NEW.data(), NEW.size()), SaveResult::saved);
        EXPECT_EQ(read_bytes("S.SEQ"), NEW);
        EXPECT_EQ(mode_of("S.SEQ"), mode);
        EXPECT_EQ(listing(), std::set<std::string>{"S.SEQ"});
    }
    // A new file gets the mode a plain create gives.
    const mode_t mask = umask(022);
    EXPECT_EQ(replace_whole("NEW.SEQ", NEW.data(), NEW.size()), SaveResult::saved);
    umask(mask);
    EXPECT_EQ(mode_of("NEW.SEQ"), 0644u);
}

TEST_F(FileFormat, ReplaceWritesThroughSymlinks) {
    fs::create_directory("real");
    write_bytes("real/T.SEQ", Bytes(3, 9));
    ASSERT_EQ(chmod("real/T.SEQ", 0600), 0);
    fs::create_symlink("real/T.SEQ", "ONE");  // relative to the link's folder
    fs::create_symlink(dir_ / "ONE", "TWO");  // a chain, absolute
    fs::create_symlink("real/LATER.SEQ", "DANGLING");
    for (const char* link : {"ONE", "TWO"}) {
        EXPECT_EQ(replace_whole(link, NEW.data(), NEW.size()), SaveResult::saved) << link;
        EXPECT_TRUE(fs::is_symlink(link)) << link;
        EXPECT_EQ(read_bytes("real/T.SEQ"), NEW) << link;
        EXPECT_EQ(mode_of("real/T.SEQ"), 0600u);
        write_bytes("real/T.SEQ", Bytes(3, 9));
    }
    EXPECT_EQ(replace_whole("DANGLING", NEW.data(), NEW.size()), SaveResult::saved);
    EXPECT_TRUE(fs::is_symlink("DANGLING"));
    EXPECT_EQ(read_bytes("real/LATER.SEQ"), NEW);
    EXPECT_EQ(listing(), (std::set<std::string>{"DANGLING", "ONE", "TWO", "real"}));
}

TEST_F(FileFormat, ReplaceRefusesWhatItMayNotOrCannotReplace) {
    fs::create_directory("ADIR");
    fs::create_symlink("LOOP_B", "LOOP_A");
    fs::create_symlink("LOOP_A", "LOOP_B");
    const auto before = listing();
    for (const char* path : {"", "NODIR/X.SEQ", "ADIR", "LOOP_A"})
        EXPECT_EQ(replace_whole(path, NEW.data(), NEW.size()), SaveResult::cannot_open) << '"' << path << '"';
    EXPECT_EQ(replace_whole("/dev/null", NEW.data(), NEW.size()), SaveResult::cannot_open);
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_EQ(listing(), before);
    EXPECT_TRUE(fs::is_empty("ADIR"));
}

// No new file can be made in a folder the user may not write: an append to a
// file there that the user may write grows it in place (filled up to a record
// boundary as ever); a replace is refused.
TEST_F(FileFormat, AppendInAFolderTheUserMayNotWriteGrowsTheFileInPlace) {
    const Bytes old(7, 0x22);
    write_bytes("A.DAT", old);
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown("A.DAT", 65534, 65534), 0);
        ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (root && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        if (!root && chmod(dir_.path().c_str(), 0555) != 0) _exit(3);
        // A new file there is refused for the folder's reason.
        bool ok = append_whole("A.DAT", NEW.data(), NEW.size(), 4) == SaveResult::saved;
        ok = ok && replace_whole("B.SEQ", NEW.data(), NEW.size()) == SaveResult::cannot_open && errno == EACCES;
        ok = ok && append_whole("C.DAT", NEW.data(), NEW.size()) == SaveResult::cannot_open && errno == EACCES;
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 3) << "could not drop root or the folder's write permission";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(read_bytes("A.DAT"), (Bytes{0x22, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22, 0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(listing(), std::set<std::string>{"A.DAT"});
}

// The folder is writable to everybody, so the rename alone would succeed: the
// file's own permission has to be asked. Root may write anything, so the
// check runs as an unprivileged user where it can.
TEST_F(FileFormat, ReplaceRefusesAFileTheUserMayNotWrite) {
    const Bytes old(7, 0x11);
    write_bytes("RO.SEQ", old);
    ASSERT_EQ(chmod("RO.SEQ", 0444), 0);
    ASSERT_EQ(chmod(dir_.path().c_str(), 0777), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        const bool refused = replace_whole("RO.SEQ", NEW.data(), NEW.size()) == SaveResult::cannot_open &&
                             append_whole("RO.SEQ", NEW.data(), NEW.size()) == SaveResult::cannot_open;
        _exit(refused ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 3) << "could not drop root";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(read_bytes("RO.SEQ"), old);
    EXPECT_EQ(listing(), std::set<std::string>{"RO.SEQ"});
}

// An output named like one of the editor's data files, in any letter case, or
// reaching one through a link (dangling too: MOTION.DAT is only made by the
// first export) or a hard link, is refused and nothing is touched.
TEST_F(FileFormat, OutputsNeverLandOnTheEditorsDataFiles) {
    write_bytes("ENGLISH.FNT", Bytes(3, 9));
    fs::create_directory("sub");
    ASSERT_EQ(link("ENGLISH.FNT", "sub/font-copy"), 0);
    fs::create_symlink("MOTION.DAT", "to-motion");
    fs::create_symlink("to-motion", "to-to-motion");
    fs::create_symlink("sub/HANGUL.FNT", "to-hangul");
    fs::create_symlink("sub/out.png", "to-out");
    for (const char* path : {"POSE_NEW.DAT", "pose_new.dat", "sub/Palette.Dat", "ENGLISH.FNT", "hangul.fnt",
                             "sub/font-copy", "to-motion", "to-to-motion", "to-hangul", "./MOTION.DAT"}) {
        EXPECT_TRUE(is_protected_file(path)) << path;
        EXPECT_EQ(write_output(path, NEW.data(), NEW.size()), SaveResult::refused) << path;
    }
    EXPECT_EQ(read_bytes("ENGLISH.FNT"), Bytes(3, 9));
    EXPECT_EQ(listing(),
              (std::set<std::string>{"ENGLISH.FNT", "sub", "to-hangul", "to-motion", "to-out", "to-to-motion"}));
    for (const char* path : {"out.png", "to-out", "POSE_NEW.DAT.png", "sub/MOTION"}) {
        EXPECT_FALSE(is_protected_file(path)) << path;
        EXPECT_EQ(write_output(path, NEW.data(), NEW.size()), SaveResult::saved) << path;
    }
    EXPECT_EQ(read_bytes("sub/out.png"), NEW);
}

// Another program holding the file's lock makes a save wait; one that keeps it
// longer than the wait fails the save as a failed write, file untouched.
TEST_F(FileFormat, ASaveWaitsForTheLockAndFailsWhenItStaysTaken) {
    write_bytes("A.DAT", Bytes(3, 9));
    const int other = open("A.DAT.lock", O_RDWR | O_CREAT, 0644);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX), 0);
    // The holder's new version, not yet locked itself: the waiting save's
    // sweep must not take it while the holder still writes.
    write_bytes("A.DAT.partial-abc123", Bytes(4, 7));
    bool kept_while_held = false;
    std::thread lets_go([other, &kept_while_held] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        kept_while_held = fs::exists("A.DAT.partial-abc123");
        unlink("A.DAT.partial-abc123");  // renamed over A.DAT, as it were
        unlink("A.DAT.lock");            // as a holder does
        close(other);
    });
    EXPECT_EQ(append_whole("A.DAT", NEW.data(), NEW.size()), SaveResult::saved);
    lets_go.join();
    EXPECT_TRUE(kept_while_held);
    EXPECT_EQ(read_bytes("A.DAT"), (Bytes{9, 9, 9, 1, 2, 3, 4, 5}));

    const int keeps = open("A.DAT.lock", O_RDWR | O_CREAT, 0644);
    ASSERT_GE(keeps, 0);
    ASSERT_EQ(flock(keeps, LOCK_EX), 0);
    const auto start = std::chrono::steady_clock::now();
    errno = 0;
    EXPECT_EQ(replace_whole("A.DAT", NEW.data(), NEW.size()), SaveResult::write_failed);
    EXPECT_EQ(errno, EWOULDBLOCK);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(WriteLock::LOCK_WAIT_MS));
    EXPECT_EQ(read_bytes("A.DAT"), (Bytes{9, 9, 9, 1, 2, 3, 4, 5}));
    close(keeps);
    EXPECT_EQ(replace_whole("A.DAT", NEW.data(), NEW.size()), SaveResult::saved) << "a lock of a gone holder is free";
    EXPECT_EQ(listing(), std::set<std::string>{"A.DAT"});
}

// The wait can be set; a lock held by another process names it in the reason.
TEST_F(FileFormat, ALockHeldByAnotherProgramNamesIt) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        const int fd = open("A.DAT.lock", O_RDWR | O_CREAT, 0644);
        if (fd < 0 || flock(fd, LOCK_EX) != 0 || write(ready[1], "x", 1) != 1) _exit(1);
        sleep(30);
        _exit(0);
    }
    char byte;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    set_lock_wait_ms(200);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(replace_whole("A.DAT", NEW.data(), NEW.size()), SaveResult::write_failed);
    const int error = errno;
    const auto waited = std::chrono::steady_clock::now() - start;
    set_lock_wait_ms(WriteLock::LOCK_WAIT_MS);
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    close(ready[0]), close(ready[1]);
    EXPECT_EQ(error, EWOULDBLOCK);
    EXPECT_GE(waited, std::chrono::milliseconds(200));
    EXPECT_LT(waited, std::chrono::milliseconds(WriteLock::LOCK_WAIT_MS));
    EXPECT_EQ(save_failure_text(SaveResult::write_failed, error),
              "another program is writing it (" + last_lock_holder() + ")");
    EXPECT_NE(last_lock_holder().find("process " + std::to_string(holder)), std::string::npos) << last_lock_holder();
    EXPECT_FALSE(fs::exists("A.DAT"));
}

// A program that puts another file where the target was while a save copies
// it (a move or copy in a shell, which takes no lock) does not lose that file:
// the save finds it before its rename and appends to it instead.
TEST_F(FileFormat, AFileReplacedDuringTheSaveIsKeptAndSavedInto) {
    // Big enough that the copy is usually still running when the other file
    // arrives. On a busy machine the save may finish first; the other file is
    // then simply put over the saved one, which is the mover's own doing. What
    // may never happen is the other file vanishing under the save's rename.
    const Bytes old(16u << 20, 0x11), other(100, 0x22);
    Bytes saved_into = other;
    saved_into.insert(saved_into.end(), NEW.begin(), NEW.end());
    int caught_in_time = 0;
    for (int round = 0; round < 20 && (round < 3 || caught_in_time == 0); ++round) {
        SCOPED_TRACE(round);
        write_bytes("A.DAT", old);
        write_bytes("other", other);
        std::atomic<bool> save_over{false};
        std::thread mover([&save_over] {
            // As soon as the save's new version appears, before its rename.
            while (!save_over) {
                bool seen = false;
                for (const auto& e : fs::directory_iterator("."))
                    if (e.path().filename().string().rfind("A.DAT.partial-", 0) == 0) seen = true;
                if (seen) break;
            }
            rename("other", "A.DAT");
        });
        EXPECT_EQ(append_whole("A.DAT", NEW.data(), NEW.size()), SaveResult::saved);
        save_over = true;
        mover.join();
        const Bytes now = read_bytes("A.DAT");
        if (now == saved_into)
            ++caught_in_time;
        else
            EXPECT_EQ(now, other) << "the file put in the save's place was lost";
    }
    EXPECT_GT(caught_in_time, 0) << "the other file never arrived during a save";
    // A rewrite made from the file as read (pose-tool's library maintenance)
    // is not put over another file; it fails, saying so, and keeps that one.
    write_bytes("A.DAT", Bytes(7, 0x33));
    FileIdentity read;
    ASSERT_TRUE(file_identity("A.DAT", read));
    write_bytes("other", other);
    ASSERT_EQ(rename("other", "A.DAT"), 0);
    errno = 0;
    EXPECT_EQ(replace_whole("A.DAT", NEW.data(), NEW.size(), nullptr, &read), SaveResult::write_failed);
    EXPECT_EQ(errno, ESTALE);
    EXPECT_EQ(read_bytes("A.DAT"), other);
    ASSERT_TRUE(file_identity("A.DAT", read));
    EXPECT_EQ(replace_whole("A.DAT", NEW.data(), NEW.size(), nullptr, &read), SaveResult::saved);
    EXPECT_EQ(read_bytes("A.DAT"), NEW);
}

// A save inside a hold of the same lock (a read-modify-write) does not wait
// for itself; the lock file goes with the outer hold.
TEST_F(FileFormat, ASaveInsideItsOwnLockGoesAhead) {
    {
        const WriteLock lock("A.DAT");
        ASSERT_TRUE(lock.held());
        EXPECT_TRUE(fs::exists("A.DAT.lock"));
        EXPECT_EQ(append_whole("A.DAT", NEW.data(), NEW.size()), SaveResult::saved);
        EXPECT_EQ(replace_whole("A.DAT", NEW.data(), 2), SaveResult::saved);
        EXPECT_TRUE(fs::exists("A.DAT.lock"));
    }
    EXPECT_EQ(read_bytes("A.DAT"), (Bytes{1, 2}));
    EXPECT_EQ(listing(), std::set<std::string>{"A.DAT"});
    // A file of the lock's name that holds something is the user's: it serves
    // as the lock and stays.
    write_bytes("B.DAT.lock", Bytes(3, 9));
    EXPECT_EQ(replace_whole("B.DAT", NEW.data(), NEW.size()), SaveResult::saved);
    EXPECT_EQ(read_bytes("B.DAT.lock"), Bytes(3, 9));
}

// The file system takes names of up to 255 bytes; the new version's and the
// lock's names are cut to fit and stay the file's own.
TEST_F(FileFormat, NamesUpToTheFileSystemsLimitSave) {
    for (const size_t length : {size_t(240), size_t(241), size_t(250), size_t(255)}) {
        const std::string name(length, 'n');
        EXPECT_EQ(replace_whole(name.c_str(), NEW.data(), NEW.size()), SaveResult::saved) << length;
        EXPECT_EQ(append_whole(name.c_str(), NEW.data(), 1), SaveResult::saved) << length;
        EXPECT_EQ(read_bytes(name), (Bytes{1, 2, 3, 4, 5, 1})) << length;
        EXPECT_EQ(listing(), std::set<std::string>{name}) << length;
        fs::remove(name);
    }
}

// Root passes every permission check, so a file without write permission in
// its mode bits would be written anyway; it is refused for everybody, with
// the reason in errno, as are a folder and a device.
TEST_F(FileFormat, RefusalsGiveTheirReasonAndANoWriteModeHoldsForRootToo) {
    write_bytes("RO.DAT", Bytes(3, 9));
    ASSERT_EQ(chmod("RO.DAT", 0444), 0);
    fs::create_directory("ADIR");
    struct Case {
        const char* path;
        int error;
    };
    for (const Case c :
         {Case{"RO.DAT", EACCES}, Case{"ADIR", EISDIR}, Case{"/dev/full", ENXIO}, Case{"NODIR/A.DAT", ENOENT}}) {
        errno = 0;
        EXPECT_EQ(append_whole(c.path, NEW.data(), NEW.size()), SaveResult::cannot_open) << c.path;
        EXPECT_EQ(errno, c.error) << c.path;
        errno = 0;
        EXPECT_EQ(replace_whole(c.path, NEW.data(), NEW.size()), SaveResult::cannot_open) << c.path;
        EXPECT_EQ(errno, c.error) << c.path;
    }
    EXPECT_EQ(read_bytes("RO.DAT"), Bytes(3, 9));
    EXPECT_EQ(listing(), (std::set<std::string>{"ADIR", "RO.DAT"}));
}

}  // namespace
