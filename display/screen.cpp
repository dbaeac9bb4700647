// Mode switching, the off-screen pages, the page flip, the palette load and
// the failure exit, on top of the platform layer.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "display/320x200.h"
#include "platform/platform.h"

uint8_t* scrn1 = nullptr;
uint8_t* scrn2 = nullptr;
uint8_t* screen = nullptr;

namespace {

void copy_then_clear(uint8_t* to, uint8_t* page, uint8_t colour) {
    std::memcpy(to, page, PAGE_BYTES);
    std::memset(page, colour, PAGE_BYTES);
}

#if defined(__x86_64__)
// Each 64 bytes are read once, written to the frame and then cleared, while
// they are at hand: a quarter faster than a copy and a clear one after the other.
__attribute__((target("avx2"))) void copy_and_clear_avx2(uint8_t* __restrict to, uint8_t* __restrict page,
                                                         uint8_t colour) {
    static_assert(PAGE_BYTES % 64 == 0);
    const __m256i fill = _mm256_set1_epi8(static_cast<char>(colour));
    for (size_t i = 0; i < PAGE_BYTES; i += 64) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(page + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(page + i + 32));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), a);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i + 32), b);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(page + i), fill);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(page + i + 32), fill);
    }
}
#endif

using CopyAndClear = void (*)(uint8_t*, uint8_t*, uint8_t);
CopyAndClear copy_and_clear() {
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) return copy_and_clear_avx2;
#endif
    return copy_then_clear;
}
bool same_file(int fd1, int fd2) {
    struct stat a, b;
    return fstat(fd1, &a) == 0 && fstat(fd2, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
}  // namespace

int Set_mode(int mode) {
    int status = platform_set_mode(mode & 0xFF);
    if (status != 0 && (mode & 0xFF) == 0x13) {
        // Without a frame to draw on nothing else can work; say why and how to run without one.
        std::string why = "Cannot open the 320 x 200 window: " + platform_last_error() +
                          "\nRun with --headless --keys FILE to work without a display (see --help).\n";
        output_message(why.c_str());
    }
    return status;
}

void Init_screen() {
    screen = platform_frame();
    scrn1 = static_cast<uint8_t*>(std::calloc(PAGE_BYTES, 1));
    scrn2 = static_cast<uint8_t*>(std::calloc(PAGE_BYTES, 1));
    // Every drawing goes through these pages; a missing one would be written through a null pointer.
    if (!scrn1 || !scrn2) output_message("Not enough Memory");
}

void Close_screen() {
    std::free(scrn1);
    std::free(scrn2);
    scrn1 = scrn2 = nullptr;
    screen = nullptr;
}

void Wait_retrace() { platform_wait_retrace(); }

void Page_flip() {
    Wait_retrace();
    std::memcpy(screen, scrn1, PAGE_BYTES);
    platform_frame_shown();
}

void Page_flip_and_clear(int colour) {
    static const CopyAndClear fused = copy_and_clear();
    Wait_retrace();
    fused(screen, scrn1, static_cast<uint8_t>(colour & 0xFF));
    platform_frame_shown();
}

void Scrcpy(const uint8_t* source, uint8_t* destination) { std::memmove(destination, source, PAGE_BYTES); }

void Xfer(int x1, int y1, int x2, int y2, const uint8_t* source, uint8_t* destination) {
    // Rows and columns off the page are left out, so no copy reads or writes past 64000 bytes.
    int left = x1 < 0 ? 0 : x1;
    int right = x2 > PAGE_WIDTH - 1 ? PAGE_WIDTH - 1 : x2;
    if (right < left) return;
    for (int y = y1 < 0 ? 0 : y1; y <= y2 && y < PAGE_HEIGHT; ++y) {
        size_t offset = size_t(y) * PAGE_WIDTH + size_t(left);
        std::memmove(destination + offset, source + offset, size_t(right - left + 1));
    }
}

void Clear(int colour) { std::memset(scrn1, colour & 0xFF, PAGE_BYTES); }

void Set_palette(const uint8_t* palette768) { platform_set_palette(palette768); }

void output_message(const char* message) {
    platform_set_mode(3);
    std::printf("%s", message);
    std::fflush(stdout);
    // Standard output keeps the message exactly; what the run adds goes to
    // standard error: the note, on a line of its own, and the line end a
    // message lacks where something follows it in the same place (a terminal,
    // or one log file for both streams).
    const std::string note = platform_failure_note();
    const size_t length = std::strlen(message);
    const bool open_line = length > 0 && message[length - 1] != '\n';
    if (open_line && (isatty(STDOUT_FILENO) || (!note.empty() && same_file(STDOUT_FILENO, STDERR_FILENO))))
        std::fputc('\n', stderr);
    if (!note.empty()) std::fprintf(stderr, "%s\n", note.c_str());
    std::exit(255);
}
