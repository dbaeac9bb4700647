// What every fuzz target shares: the editor brought up once, as start-up
// does, in a scratch folder of its own (in memory where the machine has one,
// since every save syncs its file), with the sample body built in memory; an
// input put into a file; and a check that ends the run as a finding.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "body/sample_body.h"
#include "display/320x200.h"
#include "editor/state.h"
#include "geometry/body_layout.h"
#include "geometry/store.h"
#include "platform/platform.h"
#include "poses/pose_file.h"
#include "text/hangul.h"

namespace fuzz {

// A broken promise of the code under test: reported like a crash.
#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (0)

inline std::filesystem::path& scratch_folder() {
    static std::filesystem::path folder;
    return folder;
}

inline void remove_scratch_folder() {
    std::error_code ec;
    std::filesystem::remove_all(scratch_folder(), ec);
}

// libFuzzer ends a run stopped by Ctrl-C (or a crash) with _Exit, which skips
// the removal at exit. A child waits for this process to end, however it
// ends (the pipe's write end closes with it), and removes the folder then. It
// leaves the terminal's process group so that Ctrl-C is not for it, and does
// only what is safe after a fork: wait, then run rm.
inline void remove_scratch_folder_when_this_process_ends() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return;
    const std::string folder = scratch_folder().string();
    const pid_t child = fork();
    if (child == 0) {
        setsid();
        close(ends[1]);
        const int null = open("/dev/null", O_RDWR);
        for (int fd = 0; fd <= 2; ++fd) dup2(null, fd);
        char byte;
        while (read(ends[0], &byte, 1) != 0 && errno == EINTR) {}
        execl("/bin/rm", "rm", "-rf", "--", folder.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ends[0]);
    // The write end stays open, never written, as long as this process lives.
}

inline void write_file(const char* name, const uint8_t* data, size_t size) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline std::vector<uint8_t> read_file(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The keys the next read or poll gets; a script that ends in a key that ends
// what reads it, so the back end never runs dry (which would end the process).
inline void queue_keys(const std::string& script) { platform_init_headless_script(script); }

// The editor right after start-up (main's steps up to the main loop), on a
// pose library holding the sample body and on the given palette and fonts
// (an empty input stands for a missing file's zeros).
inline void bring_up_editor(const std::vector<uint8_t>& palette = std::vector<uint8_t>(768),
                            const std::vector<uint8_t>& hangul = std::vector<uint8_t>(11520),
                            const std::vector<uint8_t>& english = std::vector<uint8_t>(4096)) {
    // In memory where the machine lets us (some keep /dev/shm to root), else
    // in the temporary folder.
    std::string folder = "/dev/shm/pose-fuzz-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) {
        folder = std::filesystem::temp_directory_path().string() + "/pose-fuzz-XXXXXX";
        if (mkdtemp(folder.data()) == nullptr) std::abort();
    }
    if (chdir(folder.c_str()) != 0) std::abort();
    scratch_folder() = folder;
    std::atexit(remove_scratch_folder);
    remove_scratch_folder_when_this_process_ends();

    // The library's one record: the sample body as a save writes it.
    for (const BodyPoint& p : sample_body()) new_vertex(p.x, p.y, p.z);
    set_vertex_address();
    char name[] = "sample";
    output_data_to_file(name, 0, LAST_BODY_VERTEX);
    reset_store();

    write_file("PALETTE.DAT", palette.data(), palette.size());
    write_file("HANGUL.FNT", hangul.data(), hangul.size());
    write_file("ENGLISH.FNT", english.data(), english.size());
    queue_keys("");
    Set_mode(0x13);
    Init_screen();
    read_font();
    set_init();
}

}  // namespace fuzz
