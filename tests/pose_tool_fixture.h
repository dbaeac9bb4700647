// pose-tool run in a scratch folder holding copies of the sample files.
#pragma once
#include <set>
#include <string>

#include "poses/pose_file.h"
#include "test_support.h"

namespace pose_tool_test {

using namespace test_support;
using Bytes = std::vector<uint8_t>;

inline const std::string TOOL = POSE_BINARY_DIR "/pose-tool";
constexpr size_t RECORD = POSE_RECORD_SIZE;

// Record n of a library's bytes.
inline Bytes record_of(const Bytes& library, size_t n) {
    return Bytes(library.begin() + long(n * RECORD), library.begin() + long((n + 1) * RECORD));
}

class ToolFolder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(TOOL)) << "build the pose-tool target first";
        library_ = read_bytes(dir_ / "POSE_NEW.DAT");
    }

    // Exit status of `pose-tool ARGS` run in the folder, files limited to
    // `blocks` of 512 bytes when given; out_ and err_ hold what it printed.
    int tool(const std::string& args, long blocks = 0) {
        const fs::path out = dir_.path().parent_path() / (dir_.path().filename().string() + ".out");
        const fs::path err = dir_.path().parent_path() / (dir_.path().filename().string() + ".err");
        std::string cmd = "cd '" + dir_.path().string() + "' && ";
        if (blocks > 0) cmd += "ulimit -f " + std::to_string(blocks) + " && ";
        cmd += "timeout -s KILL 60 '" + TOOL + "' " + args + " >'" + out.string() + "' 2>'" + err.string() + "'";
        const int rc = std::system(cmd.c_str());
        out_ = read_text(out);
        err_ = read_text(err);
        fs::remove(out);
        fs::remove(err);
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }

    // A command the tool must refuse: the status it ends with and a piece of
    // its message. Runs it and checks both; what must not have been written is
    // the caller's to check.
    struct Refusal {
        const char* args;
        int status;
        const char* message;
    };
    void expect_refused(const Refusal& c) {
        EXPECT_EQ(tool(c.args), c.status);
        EXPECT_NE(err_.find(c.message), std::string::npos) << err_;
    }

    std::set<std::string> listing() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_.path())) names.insert(e.path().filename().string());
        return names;
    }

    Bytes lib() const { return read_bytes(dir_ / "POSE_NEW.DAT"); }
    size_t records() const { return library_.size() / RECORD; }

    ScratchFolder dir_{"pose-tool-" + current_test_name(), ScratchFolder::sample_data};
    Bytes library_;  // the sample library as copied
    std::string out_, err_;
};

}  // namespace pose_tool_test
