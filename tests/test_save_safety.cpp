// The shipped program under conditions that end or starve a process: a
// file-size limit, zoom pushed to the ends of the float range. Every run is the
// real binary with the signal dispositions it would get from a shell; the
// test itself handles no signal.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "display/320x200.h"
#include "test_support.h"

using namespace test_support;

namespace {

std::string entry(int n) { return "Home " + repeat("Down", n) + "Enter "; }

// Pixels of the body's side of the frame (left of the menu panel, below the
// title) that are not background.
int body_pixels(const IndexedImage& image) {
    int n = 0;
    for (int y = 20; y < PAGE_HEIGHT; ++y)
        for (int x = 0; x < 176; ++x) n += at(image, x, y) != 8;
    return n;
}

// Every regular file of the folder with its bytes.
std::map<std::string, std::string> files_of(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name == "keys.txt" || name == "stdout.txt" || name == "stderr.txt" || name.ends_with(".png")) continue;
        files[name] = e.is_regular_file() ? read_text(e.path()) : "(not a file)";
    }
    return files;
}

// The files that are new, gone or hold other bytes now: a failure names them
// instead of printing every byte of both folders.
std::vector<std::string> changed_files(const std::map<std::string, std::string>& now,
                                       const std::map<std::string, std::string>& before) {
    std::set<std::string> names;
    for (const auto& [name, bytes] : now)
        if (auto old = before.find(name); old == before.end() || old->second != bytes) names.insert(name);
    for (const auto& [name, bytes] : before)
        if (!now.count(name)) names.insert(name);
    return {names.begin(), names.end()};
}

// The editor with files limited to `bytes` bytes, as `ulimit -f` would set it.
Outcome run_limited(const fs::path& dir, const std::string& script, long bytes) {
    write_text(dir / "keys.txt", script);
    return run_editor(dir, "--headless --keys keys.txt", 60,
                      "prlimit --fsize=" + std::to_string(bytes) + ":" + std::to_string(bytes));
}

// About 880 steps either way take a float zoom out of range; the step that
// would is not taken, so stepping back the other way brings the body back.
TEST(SaveSafety, ZoomPushedToTheEndsOfTheFloatsComesBack) {
    struct Case {
        const char* name;
        int first_entry, first_steps, back_entry, back_from, back_to;
    };
    const Case cases[] = {
        {"in", 1, 1000, 2, 770, 850},
        {"out", 2, 10000, 1, 910, 990},
    };
    ScratchFolder dir("zoom-ends", ScratchFolder::sample_data);
    run_keys(dir, "shot:start.png End Enter");
    const int start = body_pixels(shot(dir / "start.png"));
    ASSERT_GT(start, 1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string script = entry(c.first_entry) + repeat("Enter", c.first_steps - 1) + "shot:far.png ";
        script += entry(c.back_entry) + repeat("Enter", c.back_from - 1);
        for (int k = c.back_from; k <= c.back_to; ++k) script += "shot:back" + std::to_string(k) + ".png Enter ";
        run_keys(dir, script + "End Enter");
        // The body is somewhere on the way back at about its start size.
        int best = 0;
        int best_k = 0;
        for (int k = c.back_from; k <= c.back_to; ++k) {
            int n = body_pixels(shot(dir / ("back" + std::to_string(k) + ".png")));
            if (std::abs(n - start) < std::abs(best - start)) best = n, best_k = k;
        }
        EXPECT_NEAR(best, start, start / 10) << "closest after " << best_k << " steps back";
    }
}

// Under a file-size limit just below the end of the next record, block or
// sequence file the save fails, the files stay exactly as they were, and the
// editor goes on to the end of its keys. Where the limit leaves room for a
// screenshot, a pose loaded and bent after the failed save looks as it does
// in a run without it (a 40-byte sequence file leaves no room for one).
TEST(SaveSafety, SavesUnderAFileSizeLimitLeaveEveryFileAsItWas) {
    struct Case {
        const char* name;
        std::string save;
        bool room_for_shot;
    };
    const Case cases[] = {
        {"pose", entry(5) + "\"limited\" Enter ", true},
        {"export", entry(6) + "\"punch\" Enter ", true},
        {"sequence", entry(10) + "\"WALK.SEQ\" Enter ", false},
    };
    const std::string setup = entry(8) + "\"3\" Enter \"1\" Enter \"-1\" Enter ";  // a sequence unlike WALK.SEQ's
    const std::string after = entry(4) + "\"6\" Enter PgDn Down Down Down Enter \"40\" Enter shot:after.png ";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder dir(std::string("limit-") + c.name, ScratchFolder::sample_data);
        std::string motions;
        while (motions.size() < 30000) motions += "\r\n//pose number = 0\r\nvoid stand( PLAYER *pp )\r\n{\r\n}\r\n";
        write_text(dir / "MOTION.DAT", motions);
        ScratchFolder free_dir(std::string("limit-free-") + c.name, ScratchFolder::sample_data);
        fs::copy_file(dir / "MOTION.DAT", free_dir / "MOTION.DAT");

        // Without a limit the save changes the files; that tells how far they grow.
        run_keys(free_dir, setup + c.save + "End Enter");
        long grown = 0;
        const auto before = files_of(dir), saved = files_of(free_dir);
        ASSERT_NE(before, saved);
        for (const auto& [name, bytes] : saved) {
            auto old = before.find(name);
            if (old == before.end() || old->second != bytes) grown = std::max(grown, long(bytes.size()));
        }

        Outcome r = run_limited(dir, setup + c.save + c.save + after + "End Enter", grown - 1);
        // A save that did not land (or a shot the limit leaves no room for)
        // is output missing: status 1 after the keys.
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        // (the limit may cut the line itself short)
        EXPECT_NE(r.err.find(" not saved: "), std::string::npos) << r.err;
        EXPECT_EQ(changed_files(files_of(dir), before), std::vector<std::string>{});

        if (c.room_for_shot) {
            run_keys(free_dir, setup + after + "End Enter");
            EXPECT_EQ(differences(shot(dir / "after.png"), shot(free_dir / "after.png"), 0, 0, 319, 199), 0);
        }
    }
}

// Root may write any file, so where the test runs as root the editor runs as
// an unprivileged user, for whom the permissions mean what they say.
constexpr uid_t NOBODY = 65534;

// That user may not reach the build tree (a checkout in a private folder), so
// it runs a copy of the editor from a folder anyone may enter, removed at exit.
class ReachableEditor {
public:
    ReachableEditor() {
        char folder[] = "/tmp/pose-editor-XXXXXX";
        if (mkdtemp(folder) == nullptr) return;
        folder_ = folder;
        fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
        fs::copy_file(POSE_EDITOR, folder_ / "pose-editor");
    }
    ~ReachableEditor() {
        std::error_code ec;
        if (!folder_.empty()) fs::remove_all(folder_, ec);
    }
    std::string path() const { return folder_.empty() ? POSE_EDITOR : (folder_ / "pose-editor").string(); }

private:
    fs::path folder_;
};

Outcome run_unprivileged(const fs::path& dir, const std::string& script) {
    write_text(dir / "keys.txt", script);
    if (geteuid() != 0) return run_editor(dir, "--headless --keys keys.txt", 60);
    static const ReachableEditor editor;
    return run_editor(dir, "--headless --keys keys.txt", 60, "setpriv --reuid=65534 --regid=65534 --clear-groups",
                      editor.path());
}
void give_to_user(const fs::path& path) {
    if (geteuid() == 0) {
        ASSERT_EQ(lchown(path.c_str(), NOBODY, NOBODY), 0) << path;
    }
}
mode_t mode_of(const fs::path& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Names in dir that are not among `known`.
std::vector<std::string> strays(const fs::path& dir, const std::set<std::string>& known) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        if (!known.count(e.path().filename().string())) names.push_back(e.path().filename());
    return names;
}

// Starts the editor on keys.txt in dir and ends it with `sig` after `delay`.
void run_and_kill(const fs::path& dir, int sig, std::chrono::microseconds delay) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        execl(POSE_EDITOR, POSE_EDITOR, "--headless", "--keys", "keys.txt", static_cast<char*>(nullptr));
        _exit(127);
    }
    std::this_thread::sleep_for(delay);
    kill(child, sig);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << "status " << WEXITSTATUS(status);
}

// A sequence saved over a symlink goes to the link's target and the link stays;
// a private file stays private; a file the user may not write is left alone.
TEST(SaveSafety, SequenceSavesThroughLinksIntoPrivateAndReadOnlyFiles) {
    ScratchFolder dir("sequence-kinds", ScratchFolder::sample_data);
    const std::string old(40, 'o');
    fs::create_directory(dir / "real");
    for (const char* name : {"real/T.SEQ", "PRIV.SEQ", "RO.SEQ"}) write_text(dir / name, old);
    fs::create_symlink("real/T.SEQ", dir / "LINK.SEQ");
    ASSERT_EQ(chmod((dir / "PRIV.SEQ").c_str(), 0600), 0);
    ASSERT_EQ(chmod((dir / "RO.SEQ").c_str(), 0444), 0);
    for (const char* name : {".", "real", "real/T.SEQ", "LINK.SEQ", "PRIV.SEQ", "RO.SEQ"}) give_to_user(dir / name);

    const std::string set = entry(8) + "\"2\" Enter \"-1\" Enter ";
    std::string script = set;
    for (const char* name : {"LINK.SEQ", "PRIV.SEQ", "RO.SEQ"}) script += entry(10) + "\"" + name + "\" Enter ";
    Outcome r = run_unprivileged(dir, script + "End Enter");
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_EQ(r.err, "pose-editor: RO.SEQ not saved: Permission denied\n");

    std::string saved = std::string("\2\0\0\0\xff\xff\xff\xff", 8) + std::string(32, '\0');
    EXPECT_TRUE(fs::is_symlink(dir / "LINK.SEQ"));
    EXPECT_EQ(read_text(dir / "real/T.SEQ"), saved);
    EXPECT_EQ(read_text(dir / "PRIV.SEQ"), saved);
    EXPECT_EQ(mode_of(dir / "PRIV.SEQ"), 0600u);
    EXPECT_EQ(read_text(dir / "RO.SEQ"), old);
    EXPECT_EQ(mode_of(dir / "RO.SEQ"), 0444u);
    EXPECT_EQ(strays(dir, {"real", "LINK.SEQ", "PRIV.SEQ", "RO.SEQ", "keys.txt", "stdout.txt", "stderr.txt",
                           "POSE_NEW.DAT", "PALETTE.DAT", "HANGUL.FNT", "ENGLISH.FNT", "WALK.SEQ", "FIGHT.SEQ",
                           "UNIFONT-LICENSE.txt", "jab.motion", "cmake_install.cmake"}),
              std::vector<std::string>{});
}

// A folder the user may not write, and MOTION.DAT that is a folder: every save
// fails, nothing changes, and the editor goes on to the end of its keys.
TEST(SaveSafety, SavesThatCannotOpenTheirFileKeepTheEditorGoing) {
    const std::string saves =
        entry(5) + "\"lost\" Enter " + entry(6) + "\"lost\" Enter " + entry(10) + "\"WALK.SEQ\" Enter ";
    const std::string after = entry(4) + "\"6\" Enter PgDn Down Down Down Enter \"40\" Enter ";
    for (bool motion_folder : {false, true}) {
        SCOPED_TRACE(motion_folder ? "MOTION.DAT is a folder" : "the folder is read-only");
        ScratchFolder dir(motion_folder ? "cannot-open-motion" : "cannot-open-folder", ScratchFolder::sample_data);
        if (motion_folder) {
            fs::create_directory(dir / "MOTION.DAT");
            give_to_user(dir);
        }
        const auto before = files_of(dir);
        // A picture cannot be written into the read-only folder either.
        const std::string script = saves + after + saves + (motion_folder ? "shot:after.png " : "") + "End Enter";
        // Without root there is no other user to run as: the files (and the
        // folder, where it is the read-only one) are made read-only to the user
        // who runs the editor, as they are to that other user. The files the
        // run itself writes are made first, while the folder is writable.
        const bool as_self = geteuid() != 0;
        if (as_self) {
            for (const auto& e : fs::directory_iterator(dir)) {
                if (e.is_regular_file()) {
                    ASSERT_EQ(chmod(e.path().c_str(), 0444), 0);
                }
            }
            for (const char* name : {"keys.txt", "stdout.txt", "stderr.txt"}) write_text(dir / name, "");
            if (!motion_folder) {
                ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
            }
        }
        Outcome r = run_unprivileged(dir, script);
        if (as_self) {
            ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
        }
        // Each save says why it did not land, and the run ends with status 1.
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(motion_folder ? "pose-editor: MOTION.DAT not saved: is a folder"
                                           : "pose-editor: POSE_NEW.DAT not saved: Permission denied"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(changed_files(files_of(dir), before), std::vector<std::string>{});
        if (motion_folder) {
            EXPECT_TRUE(fs::is_empty(dir / "MOTION.DAT"));
            ScratchFolder free_dir("cannot-open-free", ScratchFolder::sample_data);
            run_keys(free_dir, script);  // the same saves, done
            EXPECT_EQ(differences(shot(dir / "after.png"), shot(free_dir / "after.png"), 0, 0, 319, 199), 0);
        }
    }
}

// Saves of all three kinds over and over, the editor ended by SIGTERM or SIGKILL
// at a random moment: every file is always the old one plus whole records,
// whole blocks or a whole sequence file, and what a killed save left beside its
// target is gone after the next save of that file.
TEST(SaveSafety, SavesKilledAtRandomMomentsLeaveWholeFiles) {
    ScratchFolder dir("kill-loop", ScratchFolder::sample_data);
    const std::string round =
        entry(5) + "\"killed\" Enter " + entry(6) + "\"punch\" Enter " + entry(10) + "\"K.SEQ\" Enter ";
    const std::string library = read_text(dir / "POSE_NEW.DAT");
    write_text(dir / "K.SEQ", std::string(40, 'k'));

    // One round without a kill gives the record, the block and the sequence file.
    ScratchFolder once("kill-loop-once", ScratchFolder::sample_data);
    fs::copy_file(dir / "K.SEQ", once / "K.SEQ");
    const auto start = std::chrono::steady_clock::now();
    run_keys(once, round + "End Enter");
    // Start-up and one round: the kills fall from a quarter of it to two and a half rounds in,
    // on a fast machine or under the sanitizers alike.
    const auto one_round =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    const std::string record = read_text(once / "POSE_NEW.DAT").substr(library.size());
    const std::string block = read_text(once / "MOTION.DAT");
    const std::string sequence = read_text(once / "K.SEQ");
    ASSERT_EQ(record.size(), 3970u);
    ASSERT_FALSE(block.empty());
    ASSERT_EQ(sequence.size(), 40u);

    write_text(dir / "keys.txt", repeat(round, 40) + "End Enter");
    std::set<std::string> known = {"MOTION.DAT", "stdout.txt", "stderr.txt"};
    for (const auto& e : fs::directory_iterator(dir)) known.insert(e.path().filename().string());
    constexpr int KILLS = 40;  // half SIGTERM, half SIGKILL
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<long> micros(one_round.count() / 4, one_round.count() * 5 / 2);
    int left_behind = 0, records = 0;
    for (int run = 0; run < KILLS; ++run) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", run " + std::to_string(run));
        // Each run starts from the same files (so each takes as long); what the
        // last kill left beside them stays for this run's saves to clear.
        write_text(dir / "POSE_NEW.DAT", library);
        write_text(dir / "K.SEQ", std::string(40, 'k'));
        fs::remove(dir / "MOTION.DAT");
        run_and_kill(dir, run % 2 ? SIGKILL : SIGTERM, std::chrono::microseconds(micros(random)));
        const std::string now = read_text(dir / "POSE_NEW.DAT");
        ASSERT_EQ((now.size() - library.size()) % record.size(), 0u) << now.size();
        ASSERT_EQ(now.compare(0, library.size(), library), 0);
        for (size_t at = library.size(); at < now.size(); at += record.size())
            ASSERT_EQ(now.compare(at, record.size(), record), 0) << "record at " << at;
        const std::string motion = fs::exists(dir / "MOTION.DAT") ? read_text(dir / "MOTION.DAT") : "";
        ASSERT_EQ(motion.size() % block.size(), 0u) << motion.size();
        for (size_t at = 0; at < motion.size(); at += block.size())
            ASSERT_EQ(motion.compare(at, block.size(), block), 0);
        const std::string seq = read_text(dir / "K.SEQ");
        ASSERT_TRUE(seq == sequence || seq == std::string(40, 'k'));
        const size_t left = strays(dir, known).size();
        ASSERT_LE(left, 6u) << "at most a new version and a lock file per file: the next save of a file removes "
                               "what the last one left";
        left_behind += int(left);
        records += int((now.size() - library.size()) / record.size());
    }
    EXPECT_GT(records, 0) << "the kills came too early to test anything";
    run_keys(dir, round + "End Enter");
    EXPECT_EQ(strays(dir, known), std::vector<std::string>{});
    std::printf("%d kills: %d records saved whole; %d times a new version was found beside its file after a kill\n",
                KILLS, records, left_behind);
}

// A name of four characters: the writer's letter and a three-digit count.
std::string save_name(char writer, int n) {
    char name[8];
    std::snprintf(name, sizeof name, "%c%03d", writer, n % 1000);
    return name;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Splits `bytes` into pieces the size of `model`, each of which must be the
// model with its name "X000" replaced by another; returns the names in order.
std::vector<std::string> names_of_copies(const std::string& bytes, const std::string& model) {
    const size_t at = model.find("X000");
    if (at == std::string::npos || model.empty() || bytes.size() % model.size() != 0) return {"(no whole pieces)"};
    std::vector<std::string> names;
    for (size_t p = 0; p < bytes.size(); p += model.size()) {
        const std::string piece = bytes.substr(p, model.size());
        const std::string name = piece.substr(at, 4);
        names.push_back(replaced(piece, name, "X000") == model ? name : "(garbled at " + std::to_string(p) + ")");
    }
    return names;
}

// The names of each writer, by its letter, in the order they appear.
std::map<char, std::vector<std::string>> by_writer(const std::vector<std::string>& names) {
    std::map<char, std::vector<std::string>> writers;
    for (const std::string& name : names) writers[name[0]].push_back(name);
    return writers;
}

std::vector<std::string> expected_names(char writer, int count) {
    std::vector<std::string> names;
    for (int n = 0; n < count; ++n) names.push_back(save_name(writer, n));
    return names;
}

// Two editors and a pose-tool loop saving into one folder at once: every pose
// record and every motion block lands whole, each writer's in the order of
// its saves. Without a lock held from reading the old file to the rename, the
// last rename wins and the others' records are lost.
TEST(SaveSafety, TwoEditorsAndAPoseToolLoopInOneFolderLoseNothing) {
    constexpr int SAVES = 200;  // per writer
    const std::string tool = POSE_BINARY_DIR "/pose-tool";
    const auto round = [](const std::string& name) {
        return entry(5) + quoted(name) + "Enter " + entry(6) + quoted(name) + "Enter ";
    };
    // What one save of each kind appends, learnt from a lone run.
    ScratchFolder once("concurrent-once", ScratchFolder::sample_data);
    const std::string library = read_text(once / "POSE_NEW.DAT");
    run_keys(once, round("X000") + "End Enter");
    const std::string record = read_text(once / "POSE_NEW.DAT").substr(library.size());
    const std::string block = read_text(once / "MOTION.DAT");
    ASSERT_EQ(record.size(), 3970u);
    write_text(once / "POSE_NEW.DAT", library);
    const std::string mirror_once =
        "cd '" + once.path().string() + "' && '" + tool + "' mirror 0 --name X000 >/dev/null";
    ASSERT_EQ(std::system(mirror_once.c_str()), 0);
    const std::string mirror = read_text(once / "POSE_NEW.DAT").substr(library.size());

    ScratchFolder dir("concurrent", ScratchFolder::sample_data);
    const std::string here = "cd '" + dir.path().string() + "' && ";
    std::string commands[3];
    for (const char writer : {'A', 'B'}) {
        std::string keys;
        for (int n = 0; n < SAVES; ++n) keys += round(save_name(writer, n));
        write_text(dir / (std::string(1, writer) + ".txt"), keys + "End Enter");
        commands[writer - 'A'] = here + "timeout -s KILL 120 '" POSE_EDITOR "' --headless --keys " + writer + ".txt >" +
                                 writer + ".out 2>" + writer + ".err </dev/null";
    }
    // Appends and rewrites: a rename replaces the whole library.
    commands[2] = here + "for i in $(seq 0 " + std::to_string(SAVES - 1) + "); do '" + tool +
                  "' mirror 0 --name $(printf P%03d $i) >/dev/null 2>>P.err && '" + tool +
                  "' rename 1 $(printf R%03d $i) >/dev/null 2>>P.err || exit 1; done";
    int status[3] = {-1, -1, -1};
    std::vector<std::thread> writers;
    for (int w = 0; w < 3; ++w) writers.emplace_back([&, w] { status[w] = std::system(commands[w].c_str()); });
    for (std::thread& w : writers) w.join();
    for (const char* err : {"A.err", "B.err", "P.err"})
        EXPECT_EQ(fs::exists(dir / err) ? read_text(dir / err) : "", "") << err;
    for (int w = 0; w < 3; ++w) EXPECT_EQ(status[w], 0) << "writer " << w;

    const std::string now = read_text(dir / "POSE_NEW.DAT");
    std::string renamed = library;
    renamed.replace(3970, 10, std::string("R") + std::to_string(SAVES - 1) + std::string(6, '\0'));
    ASSERT_EQ(now.compare(0, library.size(), renamed), 0) << "the last rename is the one that stays";
    std::vector<std::string> records;
    for (size_t at = library.size(); at + record.size() <= now.size(); at += record.size()) {
        const std::string piece = now.substr(at, record.size());
        const std::string model = piece[0] == 'P' ? mirror : record;
        records.push_back(names_of_copies(piece, model).front());
    }
    EXPECT_EQ(now.size(), library.size() + 3 * SAVES * record.size());
    const auto poses = by_writer(records);
    const auto blocks = by_writer(names_of_copies(read_text(dir / "MOTION.DAT"), block));
    for (const char writer : {'A', 'B', 'P'}) {
        const auto found = poses.find(writer);
        EXPECT_TRUE(found != poses.end() && found->second == expected_names(writer, SAVES)) << writer;
    }
    for (const char writer : {'A', 'B'}) {
        const auto found = blocks.find(writer);
        EXPECT_TRUE(found != blocks.end() && found->second == expected_names(writer, SAVES)) << writer;
    }
    EXPECT_EQ(poses.size(), 3u) << "no garbled record";
    EXPECT_EQ(blocks.size(), 2u) << "no garbled block";
}

}  // namespace
