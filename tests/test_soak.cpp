// A long random session on the real editor: 100,000 keys of a restless user
// (mostly menu moves, Enter, short numbers and names), in a scratch folder
// with the sample data. The program must end normally, the sanitizers (in the
// asan build) must stay silent, and the pose library must still hold whole,
// loadable records only.
#include <sstream>

#include "poses/pose_file.h"
#include "restless_user.h"
#include "test_menu_support.h"

using namespace menu_test;

namespace {

constexpr long KEY_TARGET = 100000;

TEST(Soak, HundredThousandRandomKeys) {
    ScratchFolder dir("soak", ScratchFolder::sample_data);
    RestlessUser user;
    std::string script = user.session(KEY_TARGET);
    ASSERT_GE(user.keys, KEY_TARGET);
    // A typed name that is no C identifier refuses its export, which ends the
    // run with status 1; every line on standard error is the editor's own
    // (a refused export or turn), none a sanitizer's report.
    const int status = run_script(dir, script, "", 600).status;
    ASSERT_TRUE(status == 0 || status == 1) << status << read_text(dir / "stderr.txt");
    std::istringstream err(read_text(dir / "stderr.txt"));
    for (std::string line; std::getline(err, line);) ASSERT_EQ(line.rfind("pose-editor: ", 0), 0u) << line;

    auto library = read_bytes(dir / "POSE_NEW.DAT");
    ASSERT_EQ(library.size() % POSE_RECORD_SIZE, 0u) << "whole records only";
    for (const char* seq : {"A.SEQ", "B.SEQ"}) {
        if (fs::exists(dir / seq)) {
            EXPECT_EQ(fs::file_size(dir / seq), 40u) << seq;
        }
    }

    // Every record loads, in-process, with its own name.
    dir.enter();
    bring_up_editor();
    long records = static_cast<long>(library.size()) / POSE_RECORD_SIZE;
    for (long n = records - 1; n >= 0; --n) {
        pose_num = -1;
        read_pose_data(0, static_cast<int>(n), 0, 0, 0);
        ASSERT_EQ(pose_num, n);
        ASSERT_EQ(std::memcmp(pose_name, &library[n * POSE_RECORD_SIZE], strnlen(pose_name, 10)), 0) << n;
    }
    std::printf("soak: %ld keys, %ld pose records at the end\n", user.keys, records);
}

}  // namespace
