// A failed read or write says which file and why, in Korean and in English,
// beside the frame; the frame keeps its own message.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/write_file.h"
#include "test_menu_support.h"
#include "text/file_failure.h"
#include "text/message_history.h"

using namespace menu_test;
namespace fs = std::filesystem;

namespace {

const auto* env = ::testing::AddGlobalTestEnvironment(new InProcessEditor("file-failure"));

const StatusMessage& last_message() { return message_history().back(); }

void run(const std::string& script) {
    keys("Home " + script + " End Enter");
    make_pose();
    editor_running = 1;
}

TEST(FileFailure, NamesTheFileAndTheCauseInBothLanguages) {
    struct Case {
        const char* file;
        int error;
        const char* korean;
        const char* english;
    };
    const Case cases[] = {
        {"POSE_NEW.DAT", EROFS, "POSE_NEW.DAT: 읽기 전용 파일 시스템입니다", "POSE_NEW.DAT: read-only file system"},
        {"MOTION.DAT", ENOSPC, "MOTION.DAT: 장치에 남은 공간이 없습니다", "MOTION.DAT: no space left on device"},
        {"POSE_NEW.DAT", EACCES, "POSE_NEW.DAT: 권한이 없습니다", "POSE_NEW.DAT: permission denied"},
        {"POSE_NEW.DAT", EWOULDBLOCK, "POSE_NEW.DAT: 다른 프로그램이 쓰고 있습니다",
         "POSE_NEW.DAT: another program is writing it"},
        {"WALK.SEQ", EISDIR, "WALK.SEQ: 폴더입니다", "WALK.SEQ: is a folder"},
        // A cause without Korean words keeps the system's English in both.
        {"A.SEQ", EXDEV, "A.SEQ: 알 수 없는 오류 (invalid cross-device link)", "A.SEQ: invalid cross-device link"},
    };
    for (const Case& c : cases) {
        const FileFailureWords w = file_failure_words(c.file, c.error);
        EXPECT_EQ(w.korean, c.korean);
        EXPECT_EQ(w.english, c.english);
    }
    const FileFailureWords refused = save_failure_words("pose_new.dat", SaveResult::refused, EPERM);
    EXPECT_EQ(refused.english, "pose_new.dat: it is one of the editor's data files, which no output replaces");
    EXPECT_EQ(refused.korean, "pose_new.dat: 편집기의 데이터 파일이라 덮어쓰지 않습니다");
    EXPECT_EQ(save_failure_words("MOTION.DAT", SaveResult::write_failed, ENOSPC).english,
              "MOTION.DAT: no space left on device");
}

// In the editor: a save the user may not write, one another program holds
// the lock of, an export likewise, a sequence file that is a folder.
TEST(FileFailure, EveryFailedSaveAndLoadNamesItsFileAndCause) {
    const auto size_of = [](const char* path) { return fs::file_size(path); };
    // Mode bits without write permission hold for root too.
    const auto library = size_of("POSE_NEW.DAT");
    ASSERT_EQ(chmod("POSE_NEW.DAT", 0444), 0);
    run(downs(5) + " Enter \"ro\" Enter");
    chmod("POSE_NEW.DAT", 0644);
    EXPECT_EQ(last_message().english, "POSE_NEW.DAT: permission denied");
    EXPECT_EQ(last_message().korean, "POSE_NEW.DAT: 권한이 없습니다");
    EXPECT_EQ(last_message().tone, MessageTone::failed);
    EXPECT_EQ(size_of("POSE_NEW.DAT"), library);

    // Another program holds the lock: no wait here, the save fails at once.
    set_lock_wait_ms(0);
    const int held = open("MOTION.DAT.lock", O_RDWR | O_CREAT, 0644);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    run(downs(6) + " Enter \"f\" Enter");
    EXPECT_EQ(last_message().english.rfind("MOTION.DAT: another program is writing it", 0), 0u)
        << last_message().english;
    EXPECT_EQ(last_message().korean, "MOTION.DAT: 다른 프로그램이 쓰고 있습니다");
    EXPECT_FALSE(fs::exists("MOTION.DAT"));
    close(held);
    unlink("MOTION.DAT.lock");
    set_lock_wait_ms(WriteLock::LOCK_WAIT_MS);

    fs::create_directory("A_FOLDER");
    run(downs(9) + " Enter \"A_FOLDER\" Enter");
    EXPECT_EQ(last_message().english, "A_FOLDER: is a folder");
    run(downs(10) + " Enter \"A_FOLDER\" Enter");
    EXPECT_EQ(last_message().english.rfind("A_FOLDER: ", 0), 0u) << last_message().english;
    EXPECT_EQ(last_message().tone, MessageTone::failed);
}

}  // namespace
