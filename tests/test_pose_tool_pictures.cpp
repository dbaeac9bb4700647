// pose-tool render, sheet and onion: the pictures are the editor's own frame
// of each pose, cropped, laid out, labelled and faded.
#include <array>
#include <cstring>

#include "display/320x200.h"
#include "geometry/draw.h"
#include "geometry/projection.h"
#include "geometry/store.h"
#include "platform/png.h"
#include "pose_tool_fixture.h"
#include "poses/pose_file.h"

using namespace pose_tool_test;

namespace {

using Pictures = ToolFolder;

constexpr int BG = 8;

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    uint8_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

// The part of a picture that is not background, as its own picture.
Picture body_of(const Picture& p) {
    int x0 = p.width, y0 = p.height, x1 = -1, y1 = -1;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.at(x, y) != BG)
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    Picture out{x1 - x0 + 1, y1 - y0 + 1, {}};
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) out.pixels.push_back(p.at(x, y));
    return out;
}

Picture read_picture(const fs::path& path) {
    IndexedImage img;
    EXPECT_TRUE(read_png_indexed(path.string(), img)) << path;
    return {img.width, img.height, img.pixels};
}

// Record n as the editor's main loop draws it at the start view, on its page.
Picture editor_frame(const fs::path& dir, int n) {
    static uint8_t page[PAGE_BYTES], visible[PAGE_BYTES];
    const fs::path old = fs::current_path();
    fs::current_path(dir);
    reset_store();
    EXPECT_TRUE(load_start_body("POSE_NEW.DAT"));
    screen = visible;
    read_pose_data(0, n, 0, 0, 0);
    set_start_camera();
    std::memset(page, BG, sizeof page);
    scrn1 = page;
    set_zoom();
    draw_face();
    fs::current_path(old);
    return {PAGE_WIDTH, PAGE_HEIGHT, std::vector<uint8_t>(page, page + sizeof page)};
}

TEST_F(Pictures, RenderIsTheEditorsFrameCroppedToTheBody) {
    for (int n : {0, 3, 10}) {
        SCOPED_TRACE(n);
        ASSERT_EQ(tool("render " + std::to_string(n) + " -o r.png"), 0) << err_;
        const Picture r = read_picture(dir_ / "r.png");
        const Picture body = body_of(r);
        EXPECT_EQ(r.width, body.width + 8);  // four pixels of background all round
        EXPECT_EQ(r.height, body.height + 8);
        const Picture expected = body_of(editor_frame(dir_.path(), n));
        EXPECT_EQ(body.width, expected.width);
        EXPECT_EQ(body.pixels, expected.pixels);
    }
    // frames: every record as the whole page of the editor's frame.
    ASSERT_EQ(tool("frames --out f"), 0) << err_;
    for (int n : {0, 12})
        EXPECT_EQ(read_picture(dir_ / "f" / (n ? "012.png" : "000.png")).pixels, editor_frame(dir_.path(), n).pixels);
    EXPECT_FALSE(fs::exists(dir_ / "f" / "013.png"));

    // --scale K draws each pixel K x K; --view turns the eye.
    ASSERT_EQ(tool("render 0 -o one.png"), 0);
    ASSERT_EQ(tool("render 0 --scale 3 -o three.png"), 0);
    const Picture one = read_picture(dir_ / "one.png"), three = read_picture(dir_ / "three.png");
    ASSERT_EQ(three.width, 3 * one.width);
    ASSERT_EQ(three.height, 3 * one.height);
    for (int y = 0; y < three.height; ++y)
        for (int x = 0; x < three.width; ++x) ASSERT_EQ(three.at(x, y), one.at(x / 3, y / 3));
    ASSERT_EQ(tool("render 0 --view -90,90 -o side.png"), 0);
    EXPECT_NE(body_of(read_picture(dir_ / "side.png")).width, body_of(one).width);
}

TEST_F(Pictures, SheetShowsEveryRecordWithItsNumberAndName) {
    ASSERT_EQ(tool("sheet -o sheet.png"), 0) << err_;
    const Picture sheet = read_picture(dir_ / "sheet.png");
    // Thirteen records, six to a row: three rows of equal cells.
    ASSERT_EQ(records(), 13u);
    ASSERT_EQ(sheet.width % 6, 0);
    ASSERT_EQ(sheet.height % 3, 0);
    const int cw = sheet.width / 6, ch = sheet.height / 3;
    std::vector<Picture> labels;
    for (int i = 0; i < 13; ++i) {
        SCOPED_TRACE(i);
        Picture cell{cw, ch - 22, {}}, label{cw, 18, {}};
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x) {
                const uint8_t v = sheet.at((i % 6) * cw + x, (i / 6) * ch + y);
                (y < ch - 22 ? cell : label).pixels.push_back(v);
            }
        label.pixels.resize(size_t(cw) * 18);
        ASSERT_EQ(tool("render " + std::to_string(i) + " -o r.png"), 0);
        EXPECT_EQ(body_of(cell).pixels, body_of(read_picture(dir_ / "r.png")).pixels);
        // The label: outline (colour 0) and the title's ramp (16 to 31).
        int outline = 0, ink = 0;
        for (uint8_t v : label.pixels) outline += v == 0, ink += v >= 16 && v < 32;
        EXPECT_GT(outline, 50);
        EXPECT_GT(ink, 50);
        for (const Picture& other : labels) EXPECT_NE(other.pixels, label.pixels);
        labels.push_back(label);
    }
    // The last row's other cells are empty.
    for (int y = 0; y < ch; ++y)
        for (int x = cw; x < 6 * cw; ++x) ASSERT_EQ(sheet.at(x, 2 * ch + y), BG);
}

// A big library is drawn page by page, 120 records to a page, all in one
// frame; --range picks records.
TEST_F(Pictures, SheetsOfBigLibrariesAndRangesComeInPages) {
    Bytes big;
    for (int copy = 0; copy < 25; ++copy) big.insert(big.end(), library_.begin(), library_.end());  // 325 records
    write_bytes(dir_ / "BIG.DAT", big);
    ASSERT_EQ(tool("sheet BIG.DAT -o big.png"), 0) << err_;
    EXPECT_EQ(out_, "big-1.png: records 0 to 119\nbig-2.png: records 120 to 239\nbig-3.png: records 240 to 324\n");
    EXPECT_FALSE(fs::exists(dir_ / "big.png"));
    // Records 240 to 324 hold every pose of the library, so a sheet of them
    // alone has the frame and the cells of the whole: it is the third page.
    ASSERT_EQ(tool("sheet BIG.DAT --range 240-324 -o range.png"), 0) << err_;
    EXPECT_EQ(out_, "");
    EXPECT_EQ(read_bytes(dir_ / "range.png"), read_bytes(dir_ / "big-3.png"));
    ASSERT_EQ(tool("sheet BIG.DAT --range 0-12 -o first.png"), 0) << err_;
    ASSERT_EQ(tool("sheet -o sample.png"), 0) << err_;
    EXPECT_EQ(read_bytes(dir_ / "first.png"), read_bytes(dir_ / "sample.png"));
    const Refusal cases[] = {
        {"sheet --range 3 -o x.png", 2, "--range wants A-B"},
        {"sheet --range 5-2 -o x.png", 2, "--range 5-2 runs backwards"},
        {"sheet --range 0-13 -o x.png", 1, "POSE_NEW.DAT: no record 13"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        expect_refused(c);
        EXPECT_FALSE(fs::exists(dir_ / "x.png"));
    }
}

// A command that needs one record reads only that one, so a library longer
// than the editor can number still renders and exports; one that reads the
// whole library stops at twice what the editor can load (records 0 to 32767),
// so that one grown past that can still be listed and mended.
TEST_F(Pictures, OneRecordIsReadAloneFromALibraryOfAnySize) {
    write_bytes(dir_ / "HUGE.DAT", library_);
    fs::resize_file(dir_ / "HUGE.DAT", 65537 * RECORD);
    ASSERT_EQ(tool("render 3 --lib HUGE.DAT -o x.png"), 0) << err_;
    ASSERT_EQ(tool("render 3 -o y.png"), 0) << err_;
    EXPECT_EQ(read_bytes(dir_ / "x.png"), read_bytes(dir_ / "y.png"));
    EXPECT_EQ(tool("export 3 --lib HUGE.DAT --rig -o x.glb"), 0) << err_;
    EXPECT_EQ(tool("list HUGE.DAT"), 1);
    EXPECT_NE(err_.find("HUGE.DAT is larger than 260181889 bytes (65536 records, twice what the editor can load)"),
              std::string::npos)
        << err_;
    fs::resize_file(dir_ / "HUGE.DAT", 32769 * RECORD);
    EXPECT_EQ(tool("list HUGE.DAT"), 0) << err_;
}

TEST_F(Pictures, TextSheetDrawsTheEditorsTextsAndTheEverydaySyllables) {
    ASSERT_EQ(tool("text-sheet -o t"), 0) << err_;
    const Picture first = read_picture(dir_ / "t-1.png");
    EXPECT_EQ(first.width, 960);  // the page three times enlarged
    EXPECT_EQ(first.height, 600);
    EXPECT_TRUE(fs::exists(dir_ / "t-everyday-1.png"));
    EXPECT_TRUE(fs::exists(dir_ / "t-everyday-off.png"));
    fs::resize_file(dir_ / "HANGUL.FNT", 100);
    EXPECT_EQ(tool("text-sheet . -o u"), 1);
    EXPECT_NE(err_.find("./HANGUL.FNT (the editor's font)"), std::string::npos) << err_;
    EXPECT_FALSE(fs::exists(dir_ / "u-1.png"));
}

Bytes sequence(std::initializer_list<int32_t> entries) {
    Bytes out(40, 0);
    size_t i = 0;
    for (int32_t e : entries) std::memcpy(&out[4 * i++], &e, 4);
    return out;
}

TEST_F(Pictures, OnionDrawsTheLaterPosesOverTheFainterEarlierOnes) {
    const Bytes pal = read_bytes(dir_ / "PALETTE.DAT");
    auto rgb = [&](int index, int c) { return int((pal[3 * index + c] << 2) | (pal[3 * index + c] >> 4)); };
    // One pose: exactly its render, in colour.
    write_bytes(dir_ / "ONE.SEQ", sequence({10, -1}));
    ASSERT_EQ(tool("onion --sequence ONE.SEQ -o one.png"), 0) << err_;
    ASSERT_EQ(tool("render 10 -o r.png"), 0);
    const Picture r = read_picture(dir_ / "r.png");
    RgbImage one;
    ASSERT_TRUE(read_png_rgb((dir_ / "one.png").string(), one));
    ASSERT_EQ(one.width, r.width);
    ASSERT_EQ(one.height, r.height);
    for (size_t p = 0; p < r.pixels.size(); ++p)
        for (int c = 0; c < 3; ++c) ASSERT_EQ(one.rgb[3 * p + c], rgb(r.pixels[p], c)) << p;

    // The stance, then the kick on top: the kick's pixels keep their full
    // colour, the stance shows a quarter of its colour over the background.
    write_bytes(dir_ / "TWO.SEQ", sequence({0, 10, -1}));
    ASSERT_EQ(tool("onion --sequence TWO.SEQ -o two.png"), 0) << err_;
    RgbImage two;
    ASSERT_TRUE(read_png_rgb((dir_ / "two.png").string(), two));
    size_t full = 0, faint = 0, other = 0;
    std::set<std::array<int, 3>> full_colours, faint_colours;
    for (int i = 0; i < 256; ++i) {
        full_colours.insert({rgb(i, 0), rgb(i, 1), rgb(i, 2)});
        std::array<int, 3> f;
        for (int c = 0; c < 3; ++c) f[c] = int(rgb(BG, c) + 0.25 * (rgb(i, c) - rgb(BG, c)) + 0.5);
        faint_colours.insert(f);
    }
    for (size_t p = 0; p < two.rgb.size() / 3; ++p) {
        const std::array<int, 3> v{two.rgb[3 * p], two.rgb[3 * p + 1], two.rgb[3 * p + 2]};
        if (v == std::array<int, 3>{rgb(BG, 0), rgb(BG, 1), rgb(BG, 2)}) continue;
        if (full_colours.count(v))
            ++full;
        else if (faint_colours.count(v))
            ++faint;
        else
            ++other;
    }
    size_t kick = 0;
    for (uint8_t v : r.pixels) kick += v != BG;
    EXPECT_EQ(full, kick);
    EXPECT_GT(faint, 300u);
    EXPECT_EQ(other, 0u);
}

TEST_F(Pictures, BadRequestsWriteNothing) {
    write_bytes(dir_ / "FAR.SEQ", sequence({1, 99, -1}));
    write_bytes(dir_ / "EMPTY.SEQ", sequence({-1}));
    const Refusal cases[] = {
        {"render 0", 2, "wants one record number and -o FILE.png"},
        {"render 13 -o x.png", 1, "POSE_NEW.DAT: no record 13"},
        {"render 0 --view 10 -o x.png", 2, "--view wants AZIMUTH,POLAR"},
        {"render 0 --zoom 0 -o x.png", 2, "--zoom wants a number above 0"},
        {"render 0 --scale 17 -o x.png", 2, "--scale wants a whole number from 1 to 16"},
        {"render 0 --lib NONE.DAT -o x.png", 1, "cannot open NONE.DAT"},
        {"sheet NONE.DAT -o x.png", 1, "cannot open NONE.DAT"},
        {"onion --sequence FAR.SEQ -o x.png", 1, "FAR.SEQ: entry 1 names pose 99, which POSE_NEW.DAT does not hold"},
        {"onion --sequence EMPTY.SEQ -o x.png", 1, "EMPTY.SEQ holds no pose"},
        {"onion --sequence NONE.SEQ -o x.png", 1, "cannot read NONE.SEQ"},
        {"onion -o x.png", 2, "wants --sequence FILE.SEQ"},
        {"render 0 -o POSE_NEW.DAT", 1, "will not write over POSE_NEW.DAT, which it reads"},
        {"onion --sequence WALK.SEQ -o ./WALK.SEQ", 1, "will not write over ./WALK.SEQ"},
        {"sheet -o ENGLISH.FNT", 1, "will not write over ENGLISH.FNT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        expect_refused(c);
        EXPECT_FALSE(fs::exists(dir_ / "x.png"));
    }
    for (const char* f : {"POSE_NEW.DAT", "WALK.SEQ", "ENGLISH.FNT"})
        EXPECT_EQ(read_bytes(dir_ / f), read_bytes(fs::path(POSE_DATA_DIR) / f)) << f;
    fs::remove(dir_ / "ENGLISH.FNT");
    EXPECT_EQ(tool("sheet -o x.png"), 1);
    EXPECT_NE(err_.find("ENGLISH.FNT (the editor's font)"), std::string::npos) << err_;
    fs::resize_file(dir_ / "PALETTE.DAT", 700);
    EXPECT_EQ(tool("render 0 -o x.png"), 1);
    EXPECT_NE(err_.find("PALETTE.DAT holds 700 bytes, not 768"), std::string::npos) << err_;
    EXPECT_FALSE(fs::exists(dir_ / "x.png"));
}

}  // namespace
