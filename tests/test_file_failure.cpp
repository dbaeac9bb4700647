// A failed read or write says which file and why, in Korean and in English.
#include <gtest/gtest.h>

#include <cerrno>

#include "text/file_failure.h"

namespace {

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

}  // namespace
