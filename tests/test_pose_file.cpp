#include <gtest/gtest.h>
#include <algorithm>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor/state.h"
#include "geometry/store.h"
#include "geometry/transform.h"
#include "geometry_fixture.h"
#include "platform/write_file.h"
#include "poses/pose_file.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr int RECORD = 3970;

// Each test works in a fresh directory of its own.
class PoseFile : public testing::Test {
protected:
    test_support::ScratchFolder dir{"pose-file-" + test_support::current_test_name()};
    void SetUp() override {
        dir.enter();
        pose_num = 0;
        std::memset(pose_name, 0, sizeof pose_name);
        std::strcpy(pose_name, "default");
    }
};

std::vector<uint8_t> library() {
    std::ifstream in("POSE_NEW.DAT", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_library(const std::vector<uint8_t>& bytes) {
    std::ofstream out("POSE_NEW.DAT", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A body whose reference vertices are away from the origin.
void build_body() {
    reset_store();
    for (int i = 0; i < 330; ++i) new_vertex(10.1f + i * 0.3f, -7.7f + i * 0.2f, 3.3f + i * 0.1f);
    set_vertex_address();
}

struct Pos {
    float x, y, z;
};
std::vector<Pos> positions() {
    std::vector<Pos> out;
    for (const Vertex* v = FirstVx; v; v = v->next) out.push_back({v->x, v->y, v->z});
    return out;
}

void save(const char* name) {
    char buffer[16] = {};
    std::strncpy(buffer, name, sizeof buffer - 1);
    output_data_to_file(buffer, 0, 329);
}

}  // namespace

TEST_F(PoseFile, SaveThenLoadGivesTheShiftedBody) {
    build_body();
    const std::vector<Pos> before = positions();
    save("guard");  // into a missing file: it becomes record 0
    ASSERT_EQ(library().size(), static_cast<size_t>(RECORD));
    save("punch");
    ASSERT_EQ(library().size(), static_cast<size_t>(2 * RECORD));

    translation(0, 329, 55, 66, 77);
    read_pose_data(0, 1, 0, 0, 0);
    EXPECT_EQ(pose_num, 1);
    EXPECT_STREQ(pose_name, "punch");
    const std::vector<Pos> after = positions();
    ASSERT_EQ(after.size(), 330u);
    const Pos r37 = before[37], r329 = before[329];
    for (int i = 0; i < 330; ++i) {
        ASSERT_EQ(after[i].x, static_cast<float>(static_cast<double>(before[i].x) - r37.x)) << i;
        ASSERT_EQ(after[i].y, static_cast<float>(static_cast<double>(before[i].y) - r37.y)) << i;
        ASSERT_EQ(after[i].z, static_cast<float>(static_cast<double>(before[i].z) - r329.z)) << i;
    }
    EXPECT_EQ(v_address[37]->x, 0.0f);
    EXPECT_EQ(v_address[37]->y, 0.0f);
    EXPECT_EQ(v_address[329]->z, 0.0f);

    // Stored little-endian after the 10 name bytes; a short name is zero-filled.
    const std::vector<uint8_t> bytes = library();
    EXPECT_EQ(std::memcmp(bytes.data() + RECORD, "punch\0\0\0\0\0", 10), 0);
    float x0;
    const uint8_t le[4] = {bytes[RECORD + 10], bytes[RECORD + 11], bytes[RECORD + 12], bytes[RECORD + 13]};
    std::memcpy(&x0, le, 4);
    EXPECT_EQ(x0, after[0].x);

    // Loading with an offset adds it in double, rounded once.
    read_pose_data(0, 0, 1.5f, -2.25f, 0.1f);
    EXPECT_EQ(v_address[5]->x, static_cast<float>(1.5 + static_cast<double>(after[5].x)));
    EXPECT_EQ(v_address[5]->z, static_cast<float>(0.1f + static_cast<double>(after[5].z)));
    EXPECT_STREQ(pose_name, "guard");
}

TEST_F(PoseFile, OutOfRangeChangesNothing) {
    build_body();
    const std::vector<Pos> body = positions();
    struct Case {
        size_t bytes;
        int number;
    };
    const Case cases[] = {
        {0, 0}, {0, -1}, {RECORD - 1, 0}, {2 * RECORD + 100, 2}, {2 * RECORD, -5}, {2 * RECORD, 1 << 30}};
    for (const Case& c : cases) {
        write_library(std::vector<uint8_t>(c.bytes, 0x41));
        pose_num = 7;
        read_pose_data(0, c.number, 0, 0, 0);
        EXPECT_EQ(pose_num, 7) << c.bytes << " " << c.number;
        EXPECT_STREQ(pose_name, "default");
        const std::vector<Pos> now = positions();
        EXPECT_EQ(std::memcmp(now.data(), body.data(), body.size() * sizeof(Pos)), 0);
    }
}

// A torn last record (a library cut short by an older program or a copy) is
// filled up with zeros, so the new record starts on a record boundary and the
// records behind it stay aligned; the torn bytes are kept as they were.
TEST_F(PoseFile, SaveIntoATornLibraryStartsAtTheNextRecordBoundary) {
    std::vector<uint8_t> old(2 * RECORD + 100, 0);
    for (size_t i = 2 * RECORD; i < old.size(); ++i) old[i] = static_cast<uint8_t>('a' + (i - 2 * RECORD) % 26);
    write_library(old);
    build_body();
    save("kick");
    save("punch");
    const std::vector<uint8_t> now = library();
    ASSERT_EQ(now.size(), size_t{5 * RECORD});
    EXPECT_TRUE(std::equal(old.begin(), old.end(), now.begin()));
    EXPECT_TRUE(std::all_of(now.begin() + old.size(), now.begin() + 3 * RECORD, [](uint8_t b) { return b == 0; }));
    read_pose_data(0, 2, 0, 0, 0);
    EXPECT_STREQ(pose_name, "abcdefghij");
    const std::vector<Pos> torn = positions();
    EXPECT_EQ(torn[100].x, 0.0f) << "the filled-up part is zero";
    for (int number : {3, 4}) {
        read_pose_data(0, number, 0, 0, 0);
        EXPECT_EQ(pose_num, number);
        EXPECT_STREQ(pose_name, number == 3 ? "kick" : "punch");
        EXPECT_EQ(v_address[37]->x, 0.0f);
        EXPECT_EQ(v_address[329]->z, 0.0f);
    }
}

TEST_F(PoseFile, NamesOfTenAndMoreCharacters) {
    build_body();
    struct Case {
        const char* typed;
        const char* loaded;
    };
    const Case cases[] = {{"ABCDEFGHIJ", "ABCDEFGHIJ"}, {"ABCDEFGHIJK", "ABCDEFGHIJ"}, {"x", "x"}, {"", ""}};
    int number = 0;
    for (const Case& c : cases) {
        save(c.typed);
        std::memset(pose_name, '#', 10);
        read_pose_data(0, number++, 0, 0, 0);
        EXPECT_EQ(pose_name[10], '\0');
        EXPECT_STREQ(pose_name, c.loaded);
    }
}

TEST_F(PoseFile, FailedSaveLeavesTheLibraryAsItWas) {
    write_library(std::vector<uint8_t>(RECORD + 17, 0x5A));
    const std::vector<uint8_t> old = library();
    build_body();
    // Room for part of a record only: the write fails midway.
    for (rlim_t room : {rlim_t{0}, rlim_t{1000}, rlim_t{RECORD - 1}}) {
        // The size limit is set in a child, so that nothing else this test
        // program writes (its own output, say) can run into it.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            signal(SIGXFSZ, SIG_IGN);
            struct rlimit small;
            getrlimit(RLIMIT_FSIZE, &small);
            small.rlim_cur = old.size() + room;
            setrlimit(RLIMIT_FSIZE, &small);
            save("lost");
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_TRUE(library() == old) << "room " << room << ", size now " << library().size();
    }
    save("kept");
    EXPECT_EQ(library().size(), size_t{3 * RECORD}) << "behind the torn record, filled up";
}

// The editor numbers poses 0 to 32767: a library holding them all takes no
// record 32768, which no load could reach. One record fewer still takes one.
TEST_F(PoseFile, ASaveThatWouldMakeRecord32768IsRefused) {
    write_library(std::vector<uint8_t>(RECORD, 0));
    build_body();
    // A torn last record counts as the record it is filled up to.
    ASSERT_EQ(truncate("POSE_NEW.DAT", off_t(MAX_POSE_RECORDS - 2) * RECORD + 5), 0);
    save("last");
    EXPECT_EQ(std::filesystem::file_size("POSE_NEW.DAT"), uintmax_t(MAX_POSE_RECORDS) * RECORD);
    save("too many");
    EXPECT_EQ(std::filesystem::file_size("POSE_NEW.DAT"), uintmax_t(MAX_POSE_RECORDS) * RECORD);
    EXPECT_EQ(save_failure_text(SaveResult::refused, EOVERFLOW),
              "it already holds as many records as its readers can number");
}

TEST_F(PoseFile, StartUpBuildsTheBodyFromARecord) {
    build_body();
    save("zero");
    reset_store();
    fp_pose = std::fopen("POSE_NEW.DAT", "rb");
    ASSERT_NE(fp_pose, nullptr);
    init_data_from_file(0, 0, 0, 1);
    std::fclose(fp_pose);
    fp_pose = nullptr;
    set_vertex_address();
    EXPECT_NE(v_address[329], nullptr);
    EXPECT_EQ(v_address[330], nullptr);
    EXPECT_EQ(v_address[37]->x, 0.0f);
    EXPECT_EQ(v_address[329]->z, 1.0f);
    EXPECT_STREQ(pose_name, "default");
    EXPECT_EQ(pose_num, 0);
}

TEST_F(PoseFile, StartUpWithoutAWholeRecordEnds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (size_t bytes : {size_t{0}, size_t{RECORD - 1}}) {
        write_library(std::vector<uint8_t>(bytes, 1));
        EXPECT_EXIT(
            {
                stdout_to_stderr();
                reset_store();
                fp_pose = std::fopen("POSE_NEW.DAT", "rb");
                init_data_from_file(0, 0, 0, 0);
            },
            testing::ExitedWithCode(255), "^POSE_NEW.DAT holds no whole pose record$");
    }
}

// Only start-up ends the editor for want of the library: a load or a save that
// cannot open it changes nothing, and the body stays as it was bent.
// A FIFO in the library's place would keep a plain open waiting for a writer
// for ever; it is refused at once, as a folder is.
TEST_F(PoseFile, AMissingOrFolderLibraryAfterStartUpKeepsTheBody) {
    build_body();
    const std::vector<Pos> body = positions();
    enum class Kind { missing, folder, fifo };
    for (const Kind kind : {Kind::missing, Kind::folder, Kind::fifo}) {
        SCOPED_TRACE(static_cast<int>(kind));
        fs::remove_all("POSE_NEW.DAT");
        if (kind == Kind::folder) fs::create_directory("POSE_NEW.DAT");
        if (kind == Kind::fifo) {
            ASSERT_EQ(mkfifo("POSE_NEW.DAT", 0644), 0);
        }
        pose_num = 7;
        read_pose_data(0, 0, 0, 0, 0);
        EXPECT_EQ(pose_num, 7);
        EXPECT_STREQ(pose_name, "default");
        if (kind != Kind::missing) save("lost");
        const std::vector<Pos> now = positions();
        EXPECT_EQ(std::memcmp(now.data(), body.data(), body.size() * sizeof(Pos)), 0);
        if (kind != Kind::missing) {
            EXPECT_FALSE(fs::is_regular_file("POSE_NEW.DAT")) << "nothing saved in its place";
        }
    }
}
