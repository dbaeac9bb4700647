// Both programs among files that are not what they seem: outputs named like
// (or linked to) the editor's data files, FIFOs and devices where a file is
// read, a picture folder that fills up half way.
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <string>

#include "pose_tool_fixture.h"

using namespace pose_tool_test;

namespace {

constexpr const char* DATA_FILES[] = {"POSE_NEW.DAT", "PALETTE.DAT", "HANGUL.FNT", "ENGLISH.FNT", "MOTION.DAT"};

using Hostile = ToolFolder;

std::string entry(int n) { return "Home " + repeat("Down", n) + "Enter "; }

// Every file of the folder by its size and a hash of its bytes (a link by
// what it points at), short enough to print when two differ.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        const std::string name = e.path().lexically_relative(dir).string();
        if (e.is_symlink())
            files[name] = "-> " + fs::read_symlink(e.path()).string();
        else if (e.is_regular_file()) {
            const std::string bytes = read_text(e.path());
            files[name] =
                std::to_string(bytes.size()) + " bytes, hash " + std::to_string(std::hash<std::string>{}(bytes));
        }
    }
    return files;
}

// Each writer of either program, pointed at each data file by name in another
// letter case, and through a link that dangles (MOTION.DAT does not exist
// until the first export), refuses and leaves every file as it was.
TEST_F(Hostile, EveryWriterRefusesEachDataFileName) {
    const fs::path& dir = dir_.path();
    fs::create_directory(dir / "shots");
    fs::create_directory(dir / "frames");
    fs::create_directory(dir / "motion");
    write_text(dir / "keys.txt", "End Enter\n");
    // "name" stands for the data file's name as the writer is given it.
    const char* writers[] = {
        "render 0 -o name",
        "sheet -o name",
        "onion --sequence WALK.SEQ -o name",
        "motion walk_forward --sheet name",
        "motion walk_forward --gif name",
        "export 0 -o name.obj",
        "export 0 -o name.glb",
        "editor shot:name",
        "sequence name",  // the editor's sequence save, typed
    };
    for (const char* own : DATA_FILES) {
        std::string lower = own;
        for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
        fs::remove(dir / "link");
        fs::create_symlink(own, dir / "link");
        for (const std::string& target : {lower, std::string("link")}) {
            for (const std::string writer : writers) {
                std::string command = writer;
                const size_t at = command.find("name");
                // An export's extension comes behind: the link is then link.obj.
                const bool ext = command.find("name.") != std::string::npos;
                if (ext) {
                    const std::string with = command.substr(at + 4);
                    fs::remove(dir / ("link" + with));
                    fs::create_symlink(own, dir / ("link" + with));
                    if (target != "link") continue;  // the data files have no .obj or .glb names
                }
                command.replace(at, 4, target);
                SCOPED_TRACE(command);
                const bool editor = command.rfind("editor ", 0) == 0, typed = command.rfind("sequence ", 0) == 0;
                if (typed && target.size() > 11) continue;  // the prompt takes 11 characters
                if (editor) write_text(dir / "keys.txt", command.substr(7) + " End Enter\n");
                if (typed) write_text(dir / "keys.txt", entry(10) + quoted(target) + "Enter End Enter\n");
                const auto before = snapshot(dir);
                if (typed) {
                    // Refused with the message; the editor goes on to its end,
                    // which says the save did not land.
                    const Outcome r = run_editor(dir, "--headless --keys keys.txt");
                    EXPECT_EQ(r.status, 1);
                    EXPECT_NE(r.err.find("not saved: it is one of the editor's data files"), std::string::npos)
                        << r.err;
                    fs::remove(dir / "stdout.txt");
                    fs::remove(dir / "stderr.txt");
                } else if (editor) {
                    const Outcome r = run_editor(dir, "--headless --keys keys.txt");
                    EXPECT_EQ(r.status, 1) << r.err;
                    EXPECT_NE(r.err.find("one of the editor's data files"), std::string::npos) << r.err;
                    fs::remove(dir / "stdout.txt");
                    fs::remove(dir / "stderr.txt");
                } else {
                    EXPECT_EQ(tool(command), 1) << err_;
                    EXPECT_NE(err_.find("will not write over"), std::string::npos) << err_;
                }
                EXPECT_EQ(snapshot(dir), before);
            }
        }
    }
    EXPECT_FALSE(fs::exists(dir / "MOTION.DAT"));
}

// Writers that make several files check all of them before the first: a
// folder of frames or a motion's pictures with one linked to a data file
// writes none of them.
TEST_F(Hostile, WritersOfSeveralFilesCheckThemAllFirst) {
    const fs::path& dir = dir_.path();
    fs::create_directory(dir / "frames");
    fs::create_symlink("../PALETTE.DAT", dir / "frames/005.png");
    fs::create_directory(dir / "motion");
    fs::create_symlink("../HANGUL.FNT", dir / "motion/walk_forward_03.png");
    fs::create_directory(dir / "shots");
    fs::create_symlink("../ENGLISH.FNT", dir / "shots/000002.png");
    const auto before = snapshot(dir);
    EXPECT_EQ(tool("frames --out frames"), 1);
    EXPECT_NE(err_.find("frames/005.png"), std::string::npos) << err_;
    EXPECT_EQ(tool("motion walk_forward --out motion"), 1);
    EXPECT_NE(err_.find("walk_forward_03.png"), std::string::npos) << err_;
    EXPECT_EQ(snapshot(dir), before);
    // The editor writes its frames as they come: the first is written, the
    // second refused, and the run says so with status 1.
    write_text(dir / "keys.txt", "Down End Enter\n");
    const Outcome r = run_editor(dir, "--headless --keys keys.txt --frames shots");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("shots/000002.png"), std::string::npos) << r.err;
    EXPECT_EQ(snapshot(dir).at("ENGLISH.FNT"), before.at("ENGLISH.FNT"));
    EXPECT_TRUE(fs::is_regular_file(dir / "shots/000001.png"));
}

// A folder that fills up half way: the run ends with status 1 and names the
// pictures it did write, which are whole.
TEST_F(Hostile, FramesThatStopHalfWaySayWhatWasWritten) {
    const fs::path& dir = dir_.path();
    fs::create_directory(dir / "frames");
    fs::create_directory(dir / "frames/003.png");  // a folder where the fourth picture goes
    EXPECT_EQ(tool("frames --out frames"), 1);
    EXPECT_NE(err_.find("frames/003.png: is a folder"), std::string::npos) << err_;
    EXPECT_NE(err_.find("only frames/000.png to frames/002.png were written"), std::string::npos) << err_;
    for (const char* whole : {"000.png", "001.png", "002.png"}) {
        IndexedImage image;
        EXPECT_TRUE(read_png_indexed((dir / "frames" / whole).string(), image)) << whole;
    }
    EXPECT_FALSE(fs::exists(dir / "frames/004.png"));
}

// A FIFO (or a device) where either program reads a file: opening a FIFO
// waits for a writer, so without care each of these would hang for ever. Each
// ends at once: a data file at start-up as a missing one does, a typed name
// with the editor going on, pose-tool with status 1 naming the file.
TEST_F(Hostile, NoReaderWaitsOnAFifoOrADevice) {
    struct Case {
        const char* fifo;     // made a FIFO first ("" for none)
        const char* program;  // "editor" with its arguments, or pose-tool's
        int status;
        const char* message;  // on stdout for the editor's failure exit, else stderr
    };
    const Case cases[] = {
        {"POSE_NEW.DAT", "editor --headless", 255, "File open error"},
        {"PALETTE.DAT", "editor --headless", 255, "File open error"},
        {"HANGUL.FNT", "editor --headless", 255, "font loading error!"},
        {"ENGLISH.FNT", "editor --headless", 255, "font loading error!"},
        {"keys.fifo", "editor --headless --keys keys.fifo", 2, "keys.fifo: is no plain file"},
        {"F.SEQ", "editor --headless --keys load.txt", 0, ""},
        {"F.SEQ", "editor --headless --keys save.txt", 1, "F.SEQ not saved: is no plain file"},
        {"POSE_NEW.DAT", "list", 1, "POSE_NEW.DAT: is no plain file"},
        {"", "list /dev/zero", 1, "/dev/zero: is no plain file"},
        {"L.DAT", "render 0 --lib L.DAT -o r.png", 1, "L.DAT: is no plain file"},
        {"L.DAT", "copy 0 --from L.DAT", 1, "L.DAT: is no plain file"},
        {"L.DAT", "mirror 0 --lib L.DAT", 1, "L.DAT: is no plain file"},
        {"PALETTE.DAT", "render 0 -o r.png", 1, "PALETTE.DAT: is no plain file"},
        {"ENGLISH.FNT", "sheet -o s.png", 1, "ENGLISH.FNT"},
        {"F.SEQ", "onion --sequence F.SEQ -o o.png", 1, "F.SEQ: is no plain file"},
        {"F.SEQ", "export --sequence F.SEQ -o e.glb", 1, "F.SEQ: is no plain file"},
        {"POSE_NEW.DAT", "check", 1, "POSE_NEW.DAT: is no plain file"},
        {"PALETTE.DAT", "motion walk_forward --sheet m.png", 1, "PALETTE.DAT"},
        {"u.hex", "text-sheet -o t --unifont u.hex", 1, "u.hex"},
    };
    write_text(dir_ / "load.txt", entry(9) + "\"F.SEQ\" Enter End Enter\n");
    write_text(dir_ / "save.txt", entry(10) + "\"F.SEQ\" Enter End Enter\n");
    const auto sample = snapshot(dir_.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fifo) + " / " + c.program);
        if (c.fifo[0] != 0) {
            fs::remove(dir_ / c.fifo);
            ASSERT_EQ(mkfifo((dir_ / c.fifo).c_str(), 0644), 0);
        }
        const std::string program = c.program;
        if (program.rfind("editor", 0) == 0) {
            const Outcome r = run_editor(dir_, program.substr(6), 10);
            EXPECT_EQ(r.status, c.status) << r.err;
            EXPECT_NE((c.status == 255 ? r.out : r.err).find(c.message), std::string::npos) << r.out << r.err;
        } else {
            // A hang would show as the timeout's status.
            EXPECT_EQ(tool(program), c.status) << err_;
            EXPECT_NE((err_ + out_).find(c.message), std::string::npos) << err_ << out_;
        }
        if (c.fifo[0] == 0) continue;
        EXPECT_TRUE(fs::is_fifo(dir_ / c.fifo)) << "left as it was";
        for (const auto& [name, bytes] : snapshot(dir_.path())) {
            if (sample.count(name) && name != c.fifo) {
                EXPECT_EQ(bytes, sample.at(name)) << name;
            }
        }
        // The sample file back for the next case.
        fs::remove(dir_ / c.fifo);
        if (sample.count(c.fifo)) fs::copy_file(fs::path(POSE_DATA_DIR) / c.fifo, dir_ / c.fifo);
    }
}

// Standard input stays a way to hand over a key script, as "-" and as
// /dev/stdin, also when it is a pipe.
TEST_F(Hostile, KeysFromAPipeOnStandardInputStillWork) {
    for (const char* name : {"-", "/dev/stdin"}) {
        const std::string command = "cd '" + dir_.path().string() +
                                    "' && printf 'shot:s.png End Enter' | timeout 10 '" + POSE_EDITOR +
                                    "' --headless --keys " + name + " >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << name;
        EXPECT_TRUE(fs::exists(dir_ / "s.png")) << name;
        fs::remove(dir_ / "s.png");
    }
}

// A file without write permission in its mode bits stays as it is, also for
// root, whom the system would let write it: every writer of a library, a
// motion file or a sequence refuses.
TEST_F(Hostile, FilesWithoutWritePermissionAreLeftAloneEvenByRoot) {
    const fs::path& dir = dir_.path();
    write_text(dir / "MOTION.DAT", "// earlier blocks\n");
    write_text(dir / "keys.txt", entry(5) + quoted("saved") + "Enter " + entry(6) + quoted("saved") + "Enter " +
                                     entry(10) + quoted("WALK.SEQ") + "Enter End Enter\n");
    for (const char* file : {"POSE_NEW.DAT", "MOTION.DAT", "WALK.SEQ"}) ASSERT_EQ(chmod((dir / file).c_str(), 0444), 0);
    const auto before = snapshot(dir);
    const Outcome r = run_editor(dir, "--headless --keys keys.txt");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 3) << r.err << "one line for each save";
    for (const char* args : {"rename 0 X", "mirror 0", "delete 1", "copy 0 --from WALK.DAT"}) {
        if (std::string(args).find("WALK.DAT") != std::string::npos)
            fs::copy_file(fs::path(POSE_DATA_DIR) / "POSE_NEW.DAT", dir / "WALK.DAT");
        EXPECT_EQ(tool(args), 1) << args;
        EXPECT_NE(err_.find("POSE_NEW.DAT: Permission denied"), std::string::npos) << args << ": " << err_;
    }
    fs::remove(dir / "WALK.DAT");
    fs::remove(dir / "stdout.txt");
    fs::remove(dir / "stderr.txt");
    EXPECT_EQ(snapshot(dir), before);
}

}  // namespace
