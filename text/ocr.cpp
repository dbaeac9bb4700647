// Each batch of images goes to one tesseract process through a list file, so
// the model loads once per batch; OpenMP is held to one thread per process,
// since its idle threads spin and, on a busy machine, make a run many times
// slower than several single-threaded processes side by side.
#include "text/ocr.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

extern char** environ;

namespace ocr {
namespace {

namespace fs = std::filesystem;

// Also fixes the cut points: 310 rows of one kind become batches of 150, 150 and 10.
constexpr size_t kBatch = 150;            // images per tesseract run
constexpr size_t kMostOutput = 1u << 22;  // bytes read back from one run
constexpr int kMarginCells = 4;           // blank pixels (before scaling) around a row

// Draws the row as one binary greyscale image, ink 0 on paper 255. row.rendering indexes
// kRendering unchecked, so it must be 0 to 7.
void write_pgm(const fs::path& path, const Row& row) {
    const Rendering r = kRendering[row.rendering];
    const int n = static_cast<int>(row.glyphs.size());
    // Gaps lie only between glyphs, hence n - 1. Ten glyphs at 2x with gap 4 give w = (8 + 160 +
    // 36) * 2 = 408 and h = 24 * 2 = 48; glyph 1 then starts at x0 = (4 + 20) * 2 = 48.
    const int w = (2 * kMarginCells + 16 * n + r.gap * (n - 1)) * r.scale, h = (2 * kMarginCells + 16) * r.scale;
    std::vector<uint8_t> image(static_cast<size_t>(w) * h, 255);
    for (int k = 0; k < n; ++k) {
        const int x0 = (kMarginCells + k * (16 + r.gap)) * r.scale, y0 = kMarginCells * r.scale;
        for (int y = 0; y < 16 * r.scale; ++y)
            for (int x = 0; x < 16 * r.scale; ++x) {
                const int gx = x / r.scale, gy = y / r.scale;
                // The high bit of each byte is the leftmost pixel: gx = 9 tests mask 0x40 in the
                // second byte of glyph row gy.
                if (row.glyphs[k][2 * gy + gx / 8] & (0x80 >> (gx % 8)))
                    image[static_cast<size_t>(y0 + y) * w + x0 + x] = 0;
            }
    }
    std::ofstream out(path, std::ios::binary);
    out << "P5\n" << w << ' ' << h << "\n255\n";
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
}

// Runs tesseract with the arguments; its own output goes nowhere. The pid, or -1.
pid_t spawn(const std::vector<std::string>& args) {
    std::vector<std::string> env_strings;
    // An inherited OMP_THREAD_LIMIT is dropped first, so the child finds one entry for it and not
    // two that disagree.
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("OMP_THREAD_LIMIT=", 0) != 0) env_strings.push_back(*e);
    env_strings.push_back("OMP_THREAD_LIMIT=1");
    std::vector<char*> env, argv;
    // Pointers are taken only once env_strings is complete: a later push_back could move the
    // strings and leave them dangling. The copy of args below exists because argv wants writable
    // char*.
    for (auto& s : env_strings) env.push_back(s.data());
    env.push_back(nullptr);
    std::vector<std::string> a = args;
    for (auto& s : a) argv.push_back(s.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int failed = posix_spawnp(&pid, "tesseract", &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

// Waits for the child and reaps it, so it may be called once per pid. The test for a negative pid
// must come first: waitpid(-1) would wait for whichever child ends next and swallow its status.
bool finished_well(pid_t pid) {
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A file that is absent gives an empty string, and one longer than kMostOutput is cut there.
std::string read_bounded(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string s(kMostOutput, '\0');
    in.read(s.data(), static_cast<std::streamsize>(s.size()));
    s.resize(static_cast<size_t>(in.gcount()));
    return s;
}

// Form feeds stay in, so the caller has to cut pages apart first, as collect does.
std::u32string without_blanks(const std::u32string& s) {
    std::u32string r;
    for (char32_t c : s)
        if (c != U' ' && c != U'\n' && c != U'\t' && c != U'\r') r += c;
    return r;
}

// Rows that share one tesseract process. They all have the same `alone`, because the page mode is
// an argument of the whole run. `rows` holds indices into the argument of read_rows, so results
// find their way back whatever the batching.
struct Batch {
    std::vector<size_t> rows;
    bool alone;
    pid_t pid = -1;
};

}  // namespace

std::u32string from_utf8(const std::string& s) {
    std::u32string r;
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const int more = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
        // A byte that cannot lead, or a sequence the string ends within, becomes one U+FFFD and
        // costs one byte, so decoding picks up again at the next one.
        if (more < 0 || i + static_cast<size_t>(more) >= s.size()) {
            r += U'\uFFFD';
            ++i;
            continue;
        }
        // The shift keeps just the payload bits of the lead byte. For EA B0 80, more = 2 and the
        // mask is 0x0F: 0xA, then 0x2B0, then 0xAC00.
        char32_t c = more == 0 ? b : b & (0x3F >> more);
        for (int k = 1; k <= more; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3Fu);
        r += c;
        i += static_cast<size_t>(more) + 1;
    }
    return r;
}

std::vector<bool> matched(const std::u32string& meant, const std::u32string& read_text) {
    const std::u32string got = without_blanks(read_text);
    const size_t n = meant.size(), m = got.size();
    // Longest common subsequence of the suffixes, then the earliest matches.
    std::vector<std::vector<int>> lcs(n + 1, std::vector<int>(m + 1, 0));
    // lcs[i][j] is the best length for meant from i on against got from j on. Filling from the end
    // means the three neighbours it needs are ready; the extra last row and column stay 0.
    for (size_t i = n; i-- > 0;)
        for (size_t j = m; j-- > 0;)
            lcs[i][j] = meant[i] == got[j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
    std::vector<bool> ok(n, false);
    // Walks forward along a best path. Meant 가나다 and read 가다: 가 matches, 나 is skipped since
    // lcs[2][1] = 1 beats lcs[1][2] = 0, then 다 matches, giving true, false, true.
    for (size_t i = 0, j = 0; i < n && j < m;) {
        if (meant[i] == got[j] && lcs[i][j] == lcs[i + 1][j + 1] + 1)
            ok[i++] = true, ++j;
        else if (lcs[i + 1][j] >= lcs[i][j + 1])
            ++i;
        else
            ++j;
    }
    return ok;
}

bool available() {
    std::error_code ec;
    fs::path dir = fs::temp_directory_path(ec) / ("pose-ocr-langs-" + std::to_string(getpid()));
    fs::create_directories(dir, ec);
    // tesseract lists its languages on standard output: send them into a file.
    const fs::path out = dir / "langs.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char name[] = "tesseract", option[] = "--list-langs";
    char* argv[] = {name, option, nullptr};
    pid_t pid = -1;
    bool ok = posix_spawnp(&pid, "tesseract", &actions, nullptr, argv, environ) == 0 && finished_well(pid);
    posix_spawn_file_actions_destroy(&actions);
    // The name must fill a line of its own, so a longer name containing "kor" does not count. The
    // leading newline relies on the heading tesseract prints before the list.
    ok = ok && read_bounded(out).find("\nkor\n") != std::string::npos;
    fs::remove_all(dir, ec);
    return ok;
}

// Splits the rows into batches, keeps up to `jobs` processes going and files each result under its
// row's index. One failed batch voids the whole result, yet the loop still runs to the end, so
// every started child is reaped before the directory is removed. No rows give an empty vector, not
// nullopt.
std::optional<std::vector<std::vector<bool>>> read_rows(const std::vector<Row>& rows, int jobs) {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "pose-ocr-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return std::nullopt;
    const fs::path dir = pattern;

    std::vector<Batch> batches;
    // One pass per page mode, so that no batch mixes single syllables with lines.
    for (bool alone : {true, false}) {
        Batch b{{}, alone};
        for (size_t k = 0; k < rows.size(); ++k) {
            if (kRendering[rows[k].rendering].alone != alone) continue;
            b.rows.push_back(k);
            if (b.rows.size() == kBatch) batches.push_back(b), b.rows.clear();
        }
        if (!b.rows.empty()) batches.push_back(b);
    }
    std::vector<std::vector<bool>> read(rows.size());
    bool ok = true;
    size_t next = 0, running = 0, done = 0;
    auto base = [&](size_t n) { return dir / ("b" + std::to_string(n)); };
    auto collect = [&](size_t n) {
        // finished_well stands on the left of && so that it runs even after an earlier failure;
        // otherwise the child would never be waited for.
        ok = finished_well(batches[n].pid) && ok;
        std::string text = read_bounded(base(n).string() + ".txt");
        size_t at = 0;
        for (size_t k : batches[n].rows) {
            // Pages come in list order, each closed by a form feed. When the text runs out early,
            // the remaining rows get an empty page and count as misread.
            size_t end = text.find('\f', at);
            std::u32string page = from_utf8(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
            at = end == std::string::npos ? text.size() : end + 1;
            if (batches[n].alone)
                read[k] = {without_blanks(page) == rows[k].meant};
            else
                read[k] = matched(rows[k].meant, page);
        }
    };
    // Batches finish in about the order they start, so waiting on the oldest keeps `jobs` busy.
    while (done < batches.size()) {
        // At least one batch must start even when jobs is 0 or less, since collect below needs a
        // started one.
        while (next < batches.size() && running < static_cast<size_t>(std::max(1, jobs))) {
            std::ofstream list(base(next).string() + ".list");
            for (size_t k : batches[next].rows) {
                fs::path image = base(next).string() + "-" + std::to_string(k) + ".pgm";
                write_pgm(image, rows[k]);
                list << image.string() << '\n';
            }
            // Closing flushes the list to disk before tesseract opens it.
            list.close();
            // tesseract appends ".txt" to the output base, which is the name collect reads. Mode
            // 10 takes the image as a single character, 7 as a single text line.
            batches[next].pid = spawn({"tesseract", base(next).string() + ".list", base(next).string(), "-l", "kor",
                                       "--psm", batches[next].alone ? "10" : "7"});
            // The failed batch still counts as running; collect passes over its pid of -1 without
            // waiting.
            if (batches[next].pid < 0) ok = false;
            ++next, ++running;
        }
        collect(done++);
        --running;
    }
    fs::remove_all(dir, ec);
    if (!ok) return std::nullopt;
    return read;
}

}  // namespace ocr
