// A scratch folder holding copies of the sample files, and pose-tool run in it.
#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace pose_tool_test {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

inline const std::string TOOL = POSE_BINARY_DIR "/pose-tool";
constexpr size_t RECORD = 3970;

inline Bytes read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline std::string read_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void write_bytes(const fs::path& p, const Bytes& b) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// Record n of a library's bytes.
inline Bytes record_of(const Bytes& library, size_t n) {
    return Bytes(library.begin() + long(n * RECORD), library.begin() + long((n + 1) * RECORD));
}

class ToolFolder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(TOOL)) << "build the pose-tool target first";
        dir_ = fs::temp_directory_path() / ("pose_tool_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        for (const char* f : {"POSE_NEW.DAT", "PALETTE.DAT", "HANGUL.FNT", "ENGLISH.FNT", "WALK.SEQ", "FIGHT.SEQ"})
            fs::copy_file(fs::path(POSE_DATA_DIR) / f, dir_ / f);
        library_ = read_bytes(dir_ / "POSE_NEW.DAT");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Exit status of `pose-tool ARGS` run in the folder, files limited to
    // `blocks` of 512 bytes when given; out_ and err_ hold what it printed.
    int tool(const std::string& args, long blocks = 0) {
        std::string cmd = "cd '" + dir_.string() + "' && ";
        if (blocks > 0) cmd += "ulimit -f " + std::to_string(blocks) + " && ";
        cmd += "'" + TOOL + "' " + args + " >'" + (dir_ / ".out").string() + "' 2>'" + (dir_ / ".err").string() + "'";
        const int rc = std::system(cmd.c_str());
        out_ = read_text(dir_ / ".out");
        err_ = read_text(dir_ / ".err");
        fs::remove(dir_ / ".out");
        fs::remove(dir_ / ".err");
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }

    std::set<std::string> listing() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.insert(e.path().filename().string());
        return names;
    }

    Bytes lib() const { return read_bytes(dir_ / "POSE_NEW.DAT"); }
    size_t records() const { return library_.size() / RECORD; }

    fs::path dir_;
    Bytes library_;  // the sample library as copied
    std::string out_, err_;
};

}  // namespace pose_tool_test
