// The sample data as a new user gets it: the pose library's records, the
// fighter's size on the start screen, and the two sample sequences.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "body/mesh.h"
#include "body/sample_body.h"
#include "display/320x200.h"
#include "editor/state.h"
#include "geometry/arith.h"
#include "geometry/draw.h"
#include "geometry/projection.h"
#include "geometry/store.h"
#include "poses/pose_file.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

const fs::path DATA = POSE_DATA_DIR;

std::vector<uint8_t> bytes_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

float float_at(const std::vector<uint8_t>& b, size_t offset) {
    uint32_t u = 0;
    for (int k = 0; k < 4; ++k) u |= uint32_t(b[offset + k]) << (8 * k);
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

float coordinate(const std::vector<uint8_t>& lib, int record, int vertex, int axis) {
    return float_at(lib, size_t(record) * POSE_RECORD_SIZE + POSE_NAME_SIZE + 12 * vertex + 4 * axis);
}

TEST(SampleLibrary, HoldsTheStockPosesEachStoredRelative) {
    const char* names[] = {"default", "guard",   "crouch",  "hit",  "walk1",  "walk2", "walk3",
                           "walk4",   "l_punch", "r_punch", "kick", "t_pose", "a_pose"};
    const std::vector<uint8_t> lib = bytes_of(DATA / "POSE_NEW.DAT");
    ASSERT_EQ(lib.size(), std::size(names) * POSE_RECORD_SIZE);
    for (size_t r = 0; r < std::size(names); ++r) {
        const uint8_t* field = lib.data() + r * POSE_RECORD_SIZE;
        const size_t n = std::strlen(names[r]);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(field), n), names[r]) << "record " << r;
        for (size_t k = n; k < POSE_NAME_SIZE; ++k) EXPECT_EQ(field[k], 0) << "record " << r << " byte " << k;
        EXPECT_EQ(coordinate(lib, int(r), 37, 0), 0.0f) << "record " << r;
        EXPECT_EQ(coordinate(lib, int(r), 37, 1), 0.0f) << "record " << r;
        EXPECT_EQ(coordinate(lib, int(r), 329, 2), 0.0f) << "record " << r;
    }
    // Record 0 is our generated fighter, unchanged by the save.
    const BodyPositions body = sample_body();
    for (int v = 0; v < BODY_VERTICES; ++v) {
        EXPECT_EQ(coordinate(lib, 0, v, 0), body[v].x) << v;
        EXPECT_EQ(coordinate(lib, 0, v, 1), body[v].y) << v;
        EXPECT_EQ(coordinate(lib, 0, v, 2), body[v].z) << v;
    }
}

// The rest poses other tools bind in: arms straight out to the sides (a T)
// or 45 degrees down (an A), legs straight down, torso and head upright.
TEST(SampleLibrary, RestPosesStandStraightWithTheirArmsOut) {
    const std::vector<uint8_t> lib = bytes_of(DATA / "POSE_NEW.DAT");
    struct Dir {
        double x, y, z;
    };
    const auto centre = [&](int record, int first, int last) {
        Dir c{0, 0, 0};
        for (int v = first; v <= last; ++v)
            c.x += coordinate(lib, record, v, 0), c.y += coordinate(lib, record, v, 1),
                c.z += coordinate(lib, record, v, 2);
        const double n = last - first + 1;
        return Dir{c.x / n, c.y / n, c.z / n};
    };
    // Degrees between the line from one centre to another and a direction.
    const auto degrees_off = [](Dir from, Dir to, Dir want) {
        const Dir d{to.x - from.x, to.y - from.y, to.z - from.z};
        const double cosine = (d.x * want.x + d.y * want.y + d.z * want.z) /
                              std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) /
                              std::sqrt(want.x * want.x + want.y * want.y + want.z * want.z);
        return std::acos(std::min(1.0, cosine)) * 180 / M_PI;
    };
    for (const auto& [record, down] : {std::pair{11, 0.0}, std::pair{12, 45.0}}) {
        SCOPED_TRACE(record);
        const double k = std::cos(down * M_PI / 180), s = std::sin(down * M_PI / 180);
        for (const auto& [offset, side] : {std::pair{0, -1.0}, std::pair{104, 1.0}}) {
            const Dir out{0, side * k, -s};
            EXPECT_LT(
                degrees_off(centre(record, 38 + offset, 41 + offset), centre(record, 50 + offset, 53 + offset), out), 5)
                << "upper arm " << offset;
            EXPECT_LT(
                degrees_off(centre(record, 54 + offset, 57 + offset), centre(record, 62 + offset, 62 + offset), out),
                10)
                << "forearm " << offset;
        }
        for (const int offset : {0, 42}) {
            EXPECT_LT(degrees_off(centre(record, 246 + offset, 249 + offset),
                                  centre(record, 258 + offset, 261 + offset), {0, 0, -1}),
                      5)
                << "thigh " << offset;
            EXPECT_LT(degrees_off(centre(record, 262 + offset, 265 + offset),
                                  centre(record, 270 + offset, 273 + offset), {0, 0, -1}),
                      5)
                << "shin " << offset;
            for (int v = 282 + offset; v <= 287 + offset; ++v) EXPECT_NEAR(coordinate(lib, record, v, 2), 0, 0.5) << v;
        }
        EXPECT_LT(degrees_off(centre(record, 28, 31), centre(record, 20, 23), {0, 0, 1}), 5) << "torso";
        EXPECT_LT(degrees_off(centre(record, 16, 19), centre(record, 0, 3), {0, 0, 1}), 5) << "head";
    }
}

TEST(SampleLibrary, SequencesArePoseNumbersEndedByMinusOne) {
    struct Case {
        const char* file;
        std::vector<int32_t> poses;
    };
    for (const Case& c : {Case{"WALK.SEQ", {4, 5, 6, 7, -1}}, Case{"FIGHT.SEQ", {1, 8, 9, 10, 1, -1}}}) {
        std::vector<uint8_t> expected(40, 0);
        for (size_t i = 0; i < c.poses.size(); ++i)
            for (int k = 0; k < 4; ++k) expected[4 * i + k] = uint8_t(uint32_t(c.poses[i]) >> (8 * k));
        EXPECT_EQ(bytes_of(DATA / c.file), expected) << c.file;
    }
}

TEST(SampleLibrary, TheMakerWritesTheSameBytesEveryRun) {
    const test_support::ScratchFolder dir("sample-data");
    const std::string maker = std::string(POSE_BINARY_DIR) + "/make-sample-data";
    // Twice into one folder: a second run starts the library afresh.
    for (int run = 0; run < 2; ++run) ASSERT_EQ(std::system((maker + " " + dir.path().string()).c_str()), 0);
    for (const char* file : {"POSE_NEW.DAT", "WALK.SEQ", "FIGHT.SEQ"})
        EXPECT_EQ(bytes_of(dir / file), bytes_of(DATA / file)) << file;
}

struct Point {
    double x, y, z;
};
Point mean(const BodyPositions& b, int first, int count) {
    Point m{0, 0, 0};
    for (int i = first; i < first + count; ++i) m = {m.x + b[i].x / count, m.y + b[i].y / count, m.z + b[i].z / count};
    return m;
}
double bend(Point a, Point joint, Point c) {
    const Point u{joint.x - a.x, joint.y - a.y, joint.z - a.z}, v{c.x - joint.x, c.y - joint.y, c.z - joint.z};
    const double cosine = (u.x * v.x + u.y * v.y + u.z * v.z) /
                          std::sqrt((u.x * u.x + u.y * u.y + u.z * u.z) * (v.x * v.x + v.y * v.y + v.z * v.z));
    return std::acos(cosine) * 180 / 3.14159265358979;
}

TEST(SampleBody, StandsInAFightingStance) {
    const BodyPositions b = sample_body();
    struct Limb {
        const char* name;
        int from, joint, to;  // first vertices of three four-vertex rings
        double degrees;
    };
    // Hip ring to knee ring to ankle ring; shoulder ring to elbow ring to the
    // forearm's last ring.
    for (const Limb& l : {Limb{"right knee", 246, 258, 270, 36}, Limb{"left knee", 288, 300, 312, 20},
                          Limb{"right elbow", 42, 50, 58, 130}, Limb{"left elbow", 146, 154, 162, 100}})
        EXPECT_NEAR(bend(mean(b, l.from, 4), mean(b, l.joint, 4), mean(b, l.to, 4)), l.degrees, 8) << l.name;

    // Lead (left) fist far out in front at chin height, rear fist in front of
    // the belly below the chest; both in front of the middle of the body.
    const Point lead = mean(b, 167, 9), rear = mean(b, 63, 9);
    EXPECT_GT(lead.x, b[24].x + 15);
    EXPECT_GT(lead.z, b[20].z - 8);
    EXPECT_LT(lead.z, b[4].z);
    EXPECT_LT(std::fabs(lead.y), 8);
    EXPECT_GT(rear.x, b[35].x);
    EXPECT_GT(rear.z, b[28].z);
    EXPECT_LT(rear.z, b[24].z);
    EXPECT_LT(rear.y, 0);
    // Fists closed: the last segment of every finger but the thumb points
    // back against the way the hand points.
    for (int hand : {63, 167}) {
        const Point wrist = mean(b, hand, 4), tip = mean(b, hand + 8, 1);
        for (int f = hand + 23; f < hand + 79; f += 14) {
            const Point knuckle = mean(b, f + 6, 2), end = mean(b, f + 10, 4);
            const double along = (tip.x - wrist.x) * (end.x - knuckle.x) + (tip.y - wrist.y) * (end.y - knuckle.y) +
                                 (tip.z - wrist.z) * (end.z - knuckle.z);
            EXPECT_LT(along, 0) << "finger at " << f;
        }
    }
    // Left foot half a step ahead of the right and the feet apart, the rear
    // foot turned out; both flat on the ground.
    const double ahead = mean(b, 312, 4).x - mean(b, 270, 4).x;
    EXPECT_GT(ahead, 8);
    EXPECT_LT(ahead, 30);
    EXPECT_GT(mean(b, 312, 4).y - mean(b, 270, 4).y, 14);
    const double rear_toe = std::atan2(b[277].y - b[274].y, b[277].x - b[274].x) * 180 / 3.14159265358979;
    EXPECT_NEAR(rear_toe, -60, 5);
    for (int sole = 282; sole < 288; ++sole) EXPECT_NEAR(b[sole].z, 0, 1e-3) << sole;
    for (int sole = 324; sole < 330; ++sole) EXPECT_NEAR(b[sole].z, 0, 1e-3) << sole;
}

// The start screen: eye on the +x axis, origin drawn at (90, 150).
struct Extent {
    int top = PAGE_HEIGHT, bottom = -1, left = PAGE_WIDTH, right = -1;
};

class StartView : public ::testing::Test {
protected:
    void SetUp() override {
        reset_store();
        for (const BodyPoint& p : sample_body()) new_vertex(p.x, p.y, p.z);
        set_vertex_address();
        init_face(0, 0);
        set_start_camera();
        scrn1 = page.data();
    }
    Extent drawn() {
        page.fill(8);
        set_zoom();
        draw_face();
        Extent e;
        for (int y = 0; y < PAGE_HEIGHT; ++y)
            for (int x = 0; x < PAGE_WIDTH; ++x)
                if (page[y * PAGE_WIDTH + x] != 8)
                    e = {std::min(e.top, y), std::max(e.bottom, y), std::min(e.left, x), std::max(e.right, x)};
        return e;
    }
    std::array<uint8_t, PAGE_BYTES> page{};
};

}  // namespace

TEST_F(StartView, TheFighterStandsOnRow150ClearOfTheMenuPanel) {
    const Extent e = drawn();
    EXPECT_GE(e.top, 15);
    EXPECT_LE(e.top, 25);
    EXPECT_EQ(e.bottom, 149);  // a face never fills its bottom row: the soles are on row 150
    EXPECT_GT(e.left, 0);
    EXPECT_LT(e.right, 176);
    float lowest = 0;
    for (const Vertex* v = FirstVx; v; v = v->next) lowest = std::max(lowest, v->screen_y);
    EXPECT_EQ(lowest, 150.0f);
}

TEST_F(StartView, EveryStockPoseStaysOnScreenLeftOfThePanel) {
    const fs::path here = fs::current_path();
    fs::current_path(DATA);
    static uint8_t visible[PAGE_BYTES];
    screen = visible;
    for (int record = 1; record < 11; ++record) {
        read_pose_data(0, record, 0, 0, 0);
        const Extent e = drawn();
        EXPECT_GT(e.top, 0) << "record " << record;
        EXPECT_LT(e.bottom, 199) << "record " << record;
        EXPECT_GT(e.left, 0) << "record " << record;
        EXPECT_LT(e.right, 176) << "record " << record;
    }
    fs::current_path(here);
}
