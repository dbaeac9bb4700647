// pose-tool list, mirror, delete, rename, move, copy and check on copies of
// the sample files: what they print, what they write, and that every other
// record and every failure leaves the bytes as they were.
#include <sys/stat.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "pose_tool_fixture.h"

using namespace pose_tool_test;

namespace {

using Library = ToolFolder;

// A library has no header and nothing between its records, so putting records end to end gives a
// whole file that can be compared byte for byte.
Bytes joined(const std::vector<Bytes>& records) {
    Bytes out;
    for (const Bytes& r : records) out.insert(out.end(), r.begin(), r.end());
    return out;
}

// Integer division drops a trailing partial record: 43670 bytes give 11 records, and so would
// 43770. Joining the result gives back the input only when its size is a multiple of RECORD.
std::vector<Bytes> split(const Bytes& library) {
    std::vector<Bytes> out;
    for (size_t n = 0; n < library.size() / RECORD; ++n) out.push_back(record_of(library, n));
    return out;
}

// The name field is ten bytes and a ten-letter name fills it with no zero at the end, so strnlen
// has to stop at 10 rather than run on into the vertices.
std::string name_of(const Bytes& record) {
    const char* field = reinterpret_cast<const char*>(record.data());
    return std::string(field, strnlen(field, 10));
}

TEST_F(Library, ListShowsEveryRecordAndATrailingPartialOne) {
    ASSERT_EQ(tool("list"), 0) << err_;
    EXPECT_NE(out_.find("  0  \"default\""), std::string::npos) << out_;
    EXPECT_NE(out_.find(" 10  \"kick\""), std::string::npos) << out_;
    EXPECT_NE(out_.find(" 12  \"a_pose\""), std::string::npos) << out_;
    EXPECT_EQ(std::count(out_.begin(), out_.end(), '\n'), 13);

    // A record whose vertex i stands at (i / 100, -i / 50, 3 i / 10).
    Bytes made = record_of(library_, 0);
    for (int i = 0; i < 330; ++i) {
        const float p[3] = {i / 100.0f, -i / 50.0f, 3 * i / 10.0f};
        std::memcpy(&made[10 + 12 * i], p, 12);
    }
    write_bytes(dir_ / "MADE.DAT", made);
    ASSERT_EQ(tool("list MADE.DAT"), 0) << err_;
    EXPECT_EQ(
        out_,
        "  0  \"default\"      whole    height   98.70  x    0.00..3.29    y   -6.58..0.00    z    0.00..98.70\n");

    Bytes partial = library_;
    partial.insert(partial.end(), 100, 0);
    write_bytes(dir_ / "OTHER.DAT", partial);
    ASSERT_EQ(tool("list OTHER.DAT"), 0) << err_;
    EXPECT_NE(out_.find(" 13  partial record: 100 of 3970 bytes"), std::string::npos) << out_;
    // An unnamed record (Enter at the name prompt) and a name with bytes a
    // terminal cannot show.
    Bytes odd = record_of(library_, 0);
    std::memset(odd.data(), 0, 10);
    Bytes johab = record_of(library_, 0);
    std::memcpy(johab.data(), "\xb5\xbf\x01\0", 4);
    write_bytes(dir_ / "ODD.DAT", joined({odd, johab}));
    ASSERT_EQ(tool("list ODD.DAT"), 0);
    EXPECT_NE(out_.find("  0  \"\""), std::string::npos) << out_;
    EXPECT_NE(out_.find("  1  \"\\xb5\\xbf\\x01\""), std::string::npos) << out_;
}

// The listing as printf writes it, the way list wrote it before it formatted
// numbers itself: extents taken one position at a time, numbers by "%7.2f".
std::string printf_listing(const Bytes& library) {
    std::string out;
    char line[1024];
    const auto shown = [](float v) { return std::fabs(v) < 0.005f ? 0.0 : double(v); };
    const size_t records = library.size() / RECORD;
    for (size_t n = 0; n < records; ++n) {
        const uint8_t* r = library.data() + n * RECORD;
        float lo[3], hi[3];
        std::memcpy(lo, r + 10, 12);
        std::memcpy(hi, r + 10, 12);
        for (int i = 0; i < 330; ++i)
            for (int c = 0; c < 3; ++c) {
                float v;
                std::memcpy(&v, r + 10 + 12 * i + 4 * c, 4);
                lo[c] = std::min(lo[c], v);
                hi[c] = std::max(hi[c], v);
            }
        const std::string name =
            "\"" + std::string(reinterpret_cast<const char*>(r), strnlen((const char*)r, 10)) + "\"";
        std::snprintf(line, sizeof line,
                      "%3zu  %-14s whole    height %7.2f  x %7.2f..%-7.2f y %7.2f..%-7.2f z %7.2f..%.2f\n", n,
                      name.c_str(), double(hi[2]) - lo[2], shown(lo[0]), shown(hi[0]), shown(lo[1]), shown(hi[1]),
                      shown(lo[2]), shown(hi[2]));
        out += line;
    }
    if (library.size() % RECORD != 0) {
        std::snprintf(line, sizeof line, "%3zu  partial record: %zu of 3970 bytes\n", records, library.size() % RECORD);
        out += line;
    }
    return out;
}

// Numbers that printf rounds, pads and signs in its own way, on records
// enough to take several of the reads list makes, and a partial record after.
TEST_F(Library, ListWritesWhatPrintfWrites) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        float low, high;  // a vertex's x, y and z take these (vertex 7 the low, vertex 200 the high)
        float first;      // and vertex 0's, where the running extent starts
    } cases[] = {
        {"zeros", -0.0f, -0.0f, 0.0f},           // a mirrored middle: -0 shown as 0
        {"crumbs", -3.6e-15f, 4.9e-3f, -0.0f},   // rounding crumbs shown as 0
        {"edge", -0.005f, 0.005f, 0.0f},         // not below 0.005: printf's own -0.00 and 0.00
        {"halves", -0.125f, 0.375f, 0.0f},       // exact halves round to even: -0.12, 0.38
        {"near", -1.005f, 2.675f, 1.0f},         // a float just under or over the half
        {"wide", -12345.678f, 98765.43f, 0.0f},  // wider than seven columns
        {"large", -3.0e38f, FLT_MAX, 1.0e14f},   // far past the whole numbers a double holds exactly
        {"tiny", 1.0e-40f, 1.0e8f, 1.0e-30f},    // a height no double difference holds exactly
        {"inf", -inf, inf, 0.0f},
        {"nan first", 1.0f, 2.0f, nan},        // a NaN where the extent starts stays
        {"nan later", nan, -nan, 1.0f},        // any later one is passed over
        {"abcdefghij", -98.76f, 54.3f, 0.0f},  // a full ten-byte name
        {"", 0.1f, 0.2f, 0.15f},
    };
    const Bytes base = record_of(library_, 0);
    Bytes library;
    for (int n = 0; n < 600; ++n) {
        const auto& c = cases[n % std::size(cases)];
        Bytes r = base;
        std::memset(r.data(), 0, 10);
        std::memcpy(r.data(), c.name, std::strlen(c.name));
        const float scale = n < int(std::size(cases)) ? 1.0f : 1.0f + float(n) / 64;
        for (int i = 0; i < 330; ++i) {
            const float v = i == 0 ? c.first : i == 7 ? c.low * scale : i == 200 ? c.high * scale : c.first;
            for (int k = 0; k < 3; ++k) std::memcpy(&r[10 + 12 * i + 4 * k], &v, 4);
        }
        library.insert(library.end(), r.begin(), r.end());
    }
    library.insert(library.end(), base.begin(), base.begin() + 1234);
    write_bytes(dir_ / "AWKWARD.DAT", library);
    ASSERT_EQ(tool("list AWKWARD.DAT"), 0) << err_;
    EXPECT_EQ(out_, printf_listing(library));
    // Among them the cases that show what each is for.
    for (const char* piece : {"height    0.00  x    0.00..0.00    y", "x   -0.00..0.00 ", "x   -0.12..0.38 ",
                              "height     nan", "height     inf"})
        EXPECT_NE(out_.find(piece), std::string::npos) << piece;
}

TEST_F(Library, MirrorTwiceAppendsTheOriginalRecordByteForByte) {
    // Taken once, before the library starts to grow. Each round appends two records, so with n =
    // 11 round 0 makes records 11 and 12, and round 1 makes 13 and 14.
    const size_t n = records();
    for (size_t r = 0; r < n; ++r) {
        SCOPED_TRACE(r);
        const size_t mirror = n + 2 * r, back = mirror + 1;  // the numbers the two appends get
        ASSERT_EQ(tool("mirror " + std::to_string(r) + " --lib POSE_NEW.DAT"), 0) << err_;
        ASSERT_EQ(tool("mirror " + std::to_string(mirror)), 0) << err_;
        const Bytes now = lib();
        // This has to stop the test on a mismatch, since the lines below read records up to number
        // back.
        ASSERT_EQ(now.size(), (back + 1) * RECORD);
        // The comparison includes the name field: the first mirror adds "~" and the second takes
        // it away again, so the name returns along with the vertices.
        EXPECT_EQ(record_of(now, back), record_of(library_, r));
        EXPECT_EQ(name_of(record_of(now, mirror)), name_of(record_of(library_, r)) + "~");
        EXPECT_NE(record_of(now, mirror), record_of(library_, r));
    }
    // The records before the appended ones keep their bytes.
    const Bytes now = lib();
    // The loop looks only at the pair it has just appended; this catches a change to the sample
    // records made in any round.
    EXPECT_EQ(Bytes(now.begin(), now.begin() + long(library_.size())), library_);
}

TEST_F(Library, MirrorNamesAndTheirLimits) {
    ASSERT_EQ(tool("mirror 8 --name r_punch2"), 0) << err_;
    EXPECT_EQ(name_of(record_of(lib(), 13)), "r_punch2");
    // A full ten-byte name has no room for the mark: a name must be given.
    ASSERT_EQ(tool("rename 8 abcdefghij"), 0) << err_;
    const Bytes before = lib();
    EXPECT_EQ(tool("mirror 8"), 2);
    EXPECT_NE(err_.find("no room for the mark"), std::string::npos) << err_;
    EXPECT_EQ(tool("mirror 8 --name abcdefghijk"), 2);
    EXPECT_EQ(lib(), before);
    // A name ending in the mark loses it, so the mirror of "x~" is "x".
    ASSERT_EQ(tool("rename 8 x~"), 0);
    ASSERT_EQ(tool("mirror 8"), 0);
    EXPECT_EQ(name_of(record_of(lib(), 14)), "x");
}

// Names given as UTF-8 are stored as the editor reads them, in Johab (the
// bytes here are iconv's), measured in those bytes, and printed as UTF-8.
TEST_F(Library, NamesAreStoredInJohabAndPrintedAsUtf8) {
    const struct {
        const char* typed;
        Bytes johab;
    } names[] = {
        {"앉기자세", {0xb4, 0x66, 0x8b, 0xa1, 0xb8, 0x61, 0xad, 0x41}},
        {"앉기자세앉", {0xb4, 0x66, 0x8b, 0xa1, 0xb8, 0x61, 0xad, 0x41, 0xb4, 0x66}},  // ten bytes
        {"ㄳㅏ1", {0x84, 0x44, 0x84, 0x61, '1'}},                                      // letters standing alone
        {"kick2", {'k', 'i', 'c', 'k', '2'}},
    };
    for (const auto& n : names) {
        SCOPED_TRACE(n.typed);
        ASSERT_EQ(tool(std::string("rename 2 ") + n.typed), 0) << err_;
        EXPECT_NE(out_.find(std::string("renamed \"") + n.typed + "\""), std::string::npos) << out_;
        const Bytes field = record_of(lib(), 2);
        EXPECT_EQ(Bytes(field.begin(), field.begin() + long(n.johab.size())), n.johab);
        EXPECT_TRUE(n.johab.size() == 10 || field[n.johab.size()] == 0);
        ASSERT_EQ(tool("list"), 0) << err_;
        EXPECT_NE(out_.find(std::string("  2  \"") + n.typed + "\""), std::string::npos) << out_;
    }
    const Bytes before = lib();
    const Refusal refused[] = {
        {"rename 2 héros", 2, "holds \"é\", which the editor cannot store"},
        {"rename 2 앉기자세앉기", 2, "takes 12 bytes in the editor's encoding, more than 10"},
        {"mirror 2 --name 앉기자세앉기", 2, "takes 12 bytes"},
        {"mirror 2 --name 日本", 2, "holds \"日\""},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.args);
        expect_refused(c);
        EXPECT_EQ(lib(), before);
    }

    // The editor draws the title from the bytes: record 3 renamed by the
    // tool shows what a record holding iconv's Johab of the name shows, and
    // not what the name's UTF-8 bytes draw.
    ASSERT_EQ(tool("rename 3 영웅"), 0) << err_;
    const std::string load_three = downs(4) + "Enter" + quoted("3") + "Enter shot:title.png End Enter";
    run_keys(dir_, load_three);
    const IndexedImage renamed = shot(dir_ / "title.png");
    const auto title_with = [&](const Bytes& name) {
        Bytes library = library_;
        std::fill(library.begin() + long(3 * RECORD), library.begin() + long(3 * RECORD + 10), 0);
        std::copy(name.begin(), name.end(), library.begin() + long(3 * RECORD));
        write_bytes(dir_ / "POSE_NEW.DAT", library);
        run_keys(dir_, load_three);
        return shot(dir_ / "title.png");
    };
    const IndexedImage johab = title_with({0xb5, 0x77, 0xb6, 0x97});
    const std::string utf8 = "영웅";
    const IndexedImage as_utf8 = title_with(Bytes(utf8.begin(), utf8.end()));
    EXPECT_EQ(differences(renamed, johab, 0, 0, 175, 20), 0);
    EXPECT_GT(differences(renamed, as_utf8, 0, 0, 175, 20), 0);
}

TEST_F(Library, MaintenanceKeepsEveryOtherRecordByteForByte) {
    const std::vector<Bytes> r = split(library_);
    Bytes other = joined({r[5], r[6]});
    write_bytes(dir_ / "OTHER.DAT", other);
    Bytes renamed = r[4];
    std::memset(renamed.data(), 0, 10);
    std::memcpy(renamed.data(), "stride", 6);

    const struct {
        const char* args;
        std::vector<Bytes> expected;
    } cases[] = {
        {"delete 0", {r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8], r[9], r[10], r[11], r[12]}},
        {"delete 12", {r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8], r[9], r[10], r[11]}},
        {"rename 4 stride", {r[0], r[1], r[2], r[3], renamed, r[5], r[6], r[7], r[8], r[9], r[10], r[11], r[12]}},
        {"move 2 9", {r[0], r[1], r[3], r[4], r[5], r[6], r[7], r[8], r[9], r[2], r[10], r[11], r[12]}},
        {"move 9 0", {r[9], r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8], r[10], r[11], r[12]}},
        {"move 3 3", r},
        {"copy 1 --from OTHER.DAT",
         {r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8], r[9], r[10], r[11], r[12], r[6]}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        write_bytes(dir_ / "POSE_NEW.DAT", library_);
        ASSERT_EQ(tool(c.args), 0) << err_;
        EXPECT_EQ(lib(), joined(c.expected));
    }
    // A copy into a library that is not there yet makes it.
    ASSERT_EQ(tool("copy 0 --from POSE_NEW.DAT --lib NEW.DAT"), 0) << err_;
    EXPECT_EQ(read_bytes(dir_ / "NEW.DAT"), r[0]);
    // A rewrite keeps the library's permissions.
    fs::permissions(dir_ / "POSE_NEW.DAT", fs::perms(0640));
    ASSERT_EQ(tool("rename 0 start"), 0);
    struct stat st;
    ASSERT_EQ(stat((dir_ / "POSE_NEW.DAT").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(Library, AFailedWriteLeavesTheLibraryAsItWas) {
    write_bytes(dir_ / "OTHER.DAT", record_of(library_, 2));
    // Listed after OTHER.DAT is made, so that any difference later is a file the failed command
    // left behind.
    const std::set<std::string> files = listing();
    // Files limited to 20480 bytes: the library (51610) cannot be rewritten or grown.
    for (const char* args : {"mirror 1", "delete 3", "rename 2 xyz", "move 0 5", "copy 0 --from OTHER.DAT"}) {
        SCOPED_TRACE(args);
        // The limit counts blocks of 512 bytes: 40 x 512 = 20480.
        EXPECT_EQ(tool(args, 40), 1);
        EXPECT_NE(err_.find("POSE_NEW.DAT"), std::string::npos) << err_;
        EXPECT_EQ(lib(), library_);
        EXPECT_EQ(listing(), files);  // and no file left beside it
    }
}

TEST_F(Library, BadNumbersPartialLibrariesAndMissingFilesAreRefused) {
    Bytes partial = library_;
    partial.insert(partial.end(), 1234, 7);
    write_bytes(dir_ / "PART.DAT", partial);
    const Refusal cases[] = {
        {"mirror 13", 1, "POSE_NEW.DAT: no record 13 (the library holds records 0 to 12)"},
        {"mirror -1", 1, "no record -1"},
        {"rename 3x abc", 2, "\"3x\" is not a record number"},
        {"delete", 2, "wrong number of arguments"},
        {"move 1 13", 1, "no record 13"},
        {"copy 0", 2, "wants --from OTHER.DAT"},
        {"copy 13 --from POSE_NEW.DAT", 1, "no record 13"},
        {"copy 0 --from MISSING.DAT", 1, "cannot open MISSING.DAT"},
        {"mirror 0 --lib MISSING.DAT", 1, "cannot open MISSING.DAT"},
        {"mirror 0 --lib PART.DAT", 1, "PART.DAT ends in a partial record 13 (1234 of 3970 bytes)"},
        {"copy 0 --from POSE_NEW.DAT --lib PART.DAT", 1, "ends in a partial record 13"},
        {"rename 13 abc --lib PART.DAT", 1, "PART.DAT: record 13 is partial (1234 of 3970 bytes)"},
        {"rename 1 --lib", 2, "--lib needs a value"},
        {"mirror 1 --frobnicate 2", 2, "unknown option --frobnicate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        expect_refused(c);
        EXPECT_EQ(lib(), library_);
        EXPECT_EQ(read_bytes(dir_ / "PART.DAT"), partial);
    }
    // Whole records of a partial library can still be renamed, moved and
    // deleted (the partial bytes stay at the end), and the partial one removed.
    ASSERT_EQ(tool("move 0 1 --lib PART.DAT"), 0) << err_;
    EXPECT_EQ(record_of(read_bytes(dir_ / "PART.DAT"), 1), record_of(library_, 0));
    EXPECT_EQ(read_bytes(dir_ / "PART.DAT").size(), partial.size());
    ASSERT_EQ(tool("delete 13 --lib PART.DAT"), 0) << err_;
    EXPECT_EQ(read_bytes(dir_ / "PART.DAT").size(), library_.size());
}

// A library grown past the 32768 records the editor can number (by an older
// save) is still read, listed, checked and mended; no append makes it longer,
// nor makes record 32768 of a library holding 0 to 32767.
TEST_F(Library, ALibraryPastTheEditorsNumbersCanBeMendedButNotGrown) {
    const fs::path lib = dir_ / "POSE_NEW.DAT";
    fs::resize_file(lib, uintmax_t(MAX_POSE_RECORDS + 1) * RECORD);  // zeros: records of no name
    EXPECT_EQ(tool("list"), 0) << err_;
    EXPECT_NE(out_.find("\n32768  \"\""), std::string::npos);
    EXPECT_EQ(tool("check"), 1);
    EXPECT_NE(out_.find("holds 32769 records; the editor numbers only 0 to 32767"), std::string::npos) << out_;
    for (const char* grow : {"mirror 3", "copy 3 --from POSE_NEW.DAT"}) {
        SCOPED_TRACE(grow);
        EXPECT_EQ(tool(grow), 1);
        EXPECT_NE(
            err_.find("POSE_NEW.DAT already holds records 0 to 32767, all the editor can number; nothing written"),
            std::string::npos)
            << err_;
    }
    EXPECT_EQ(tool("delete 32768"), 0) << err_;
    EXPECT_EQ(fs::file_size(lib), uintmax_t(MAX_POSE_RECORDS) * RECORD);
    EXPECT_EQ(tool("mirror 3"), 1);
    EXPECT_NE(err_.find("already holds records 0 to 32767"), std::string::npos) << err_;
    EXPECT_EQ(tool("delete 32767"), 0) << err_;
    EXPECT_EQ(tool("mirror 3"), 0) << err_;
    EXPECT_EQ(fs::file_size(lib), uintmax_t(MAX_POSE_RECORDS) * RECORD);
}

TEST_F(Library, CheckReportsOneLinePerProblem) {
    ASSERT_EQ(tool("check"), 0) << out_;
    EXPECT_NE(out_.find("no problems (13 records, 2 sequences)"), std::string::npos) << out_;

    Bytes palette = read_bytes(dir_ / "PALETTE.DAT");
    palette[3 * 20 + 1] = 64;
    write_bytes(dir_ / "PALETTE.DAT", palette);
    Bytes library = library_;
    float nan = std::numeric_limits<float>::quiet_NaN();
    std::memcpy(library.data() + 2 * RECORD + 10 + 12 * 5 + 4, &nan, 4);  // record 2, vertex 5, y
    library.resize(library.size() + 10);
    write_bytes(dir_ / "POSE_NEW.DAT", library);
    fs::resize_file(dir_ / "HANGUL.FNT", 11000);
    fs::remove(dir_ / "ENGLISH.FNT");
    const int32_t far[10] = {1, 99, -1};
    write_bytes(dir_ / "FAR.SEQ",
                Bytes(reinterpret_cast<const uint8_t*>(far), reinterpret_cast<const uint8_t*>(far) + 40));
    const int32_t none[10] = {-1};
    write_bytes(dir_ / "NONE.seq",
                Bytes(reinterpret_cast<const uint8_t*>(none), reinterpret_cast<const uint8_t*>(none) + 40));
    write_bytes(dir_ / "SHORT.SEQ", Bytes(8, 0));
    const int32_t ten[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    write_bytes(dir_ / "TEN.SEQ",
                Bytes(reinterpret_cast<const uint8_t*>(ten), reinterpret_cast<const uint8_t*>(ten) + 40));

    EXPECT_EQ(tool("check ."), 1);
    const char* expected[] = {
        "./POSE_NEW.DAT: ends in a partial record 13 (10 of 3970 bytes)",
        "./POSE_NEW.DAT: record 2 \"crouch\": vertex 5 has a position that is not a number",
        "./PALETTE.DAT: entry 20 has a component above 63",
        "./HANGUL.FNT: 11000 bytes where the editor reads 11520",
        "./ENGLISH.FNT: missing or unreadable",
        "./FAR.SEQ: entry 1 names pose 99, which the library does not hold",
        "./NONE.seq: the first entry ends the sequence: it plays nothing",
        "./SHORT.SEQ: 8 bytes where a sequence file has 40",
        "./TEN.SEQ: no end mark among its 10 entries",
    };
    for (const char* line : expected) EXPECT_NE(out_.find(line), std::string::npos) << line << "\n" << out_;
    EXPECT_EQ(std::count(out_.begin(), out_.end(), '\n'), long(std::size(expected))) << out_;
    EXPECT_EQ(tool("check NOWHERE"), 1);
    EXPECT_NE(err_.find("NOWHERE is not a folder"), std::string::npos);
}

TEST_F(Library, EverySubcommandExplainsItself) {
    for (const char* sub : {"list", "render", "sheet", "frames", "mirror", "delete", "rename", "move", "copy", "export",
                            "onion", "check", "text-sheet", "legibility", "motion"}) {
        SCOPED_TRACE(sub);
        EXPECT_EQ(tool(std::string(sub) + " --help"), 0);
        EXPECT_NE(out_.find(std::string("usage: pose-tool ") + sub), std::string::npos) << out_;
    }
    EXPECT_EQ(tool("frobnicate"), 2);
    EXPECT_NE(err_.find("no subcommand \"frobnicate\""), std::string::npos);
}

// A value out of range is refused with the range, and --help states it too.
TEST_F(Library, NumericOptionsStateTheirRanges) {
    // Each range text is looked for twice, in the refusal and in the help of the subcommand, so
    // changing a limit in one place only fails the test. The values lie just outside or near the
    // limit, such as scale 9 where 8 is the most.
    const struct {
        const char* args;
        const char* sub;
        const char* range;
    } cases[] = {
        {"motion walk_forward --distance 0", "motion", "from 1 to 1000"},
        {"motion walk_forward --scale 9", "motion", "from 1 to 8"},
        {"motion walk_forward --pace 5", "motion", "from 10 to 10000"},
        {"render 0 --zoom 0 -o x.png", "render", "at most 1000"},
        {"sheet --scale 17 -o x.png", "sheet", "1 to 16"},
        {"export --sequence WALK.SEQ --fps 0 -o x.glb", "export", "at most 1000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(tool(c.args), 2);
        EXPECT_NE(err_.find(c.range), std::string::npos) << err_;
        EXPECT_EQ(tool(std::string(c.sub) + " --help"), 0);
        EXPECT_NE(out_.find(c.range), std::string::npos) << out_;
    }
}

}  // namespace
