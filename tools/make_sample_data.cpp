// make-sample-data OUTDIR
// Writes the sample pose library OUTDIR/POSE_NEW.DAT and the sample sequences
// OUTDIR/WALK.SEQ and OUTDIR/FIGHT.SEQ. Record 0 is our fighter in its stance;
// every other record is made from it with the editor's own joints, as a user
// would make it at the joint prompts, and saved with the editor's own save.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <span>

#include "body/joints.h"
#include "body/mesh.h"
#include "body/sample_body.h"
#include "display/320x200.h"
#include "geometry/arith.h"
#include "geometry/store.h"
#include "poses/file_format.h"
#include "poses/pose_file.h"

namespace {

struct Bend {
    void (*joint)(float angle);
    int degrees;
};

struct StockPose {
    const char* name;  // at most 10 characters
    std::span<const Bend> bends;
};

// Leg bends add up about parallel hinges (hip, knee and ankle all run across
// the leg), so each leg's three angles are chosen to set the sole's tilt:
// their sum is the change of the sole's angle, toes down for positive.
constexpr Bend GUARD[] = {
    {pitch_r_arm, 35}, {r_elbow, 15}, {pitch_l_arm, 25}, {l_elbow, 15},
    {right_finger, 50}, {left_finger, 50}, {pitch_head, 10},
};
constexpr Bend CROUCH[] = {
    {pitch_r_leg, -50}, {r_lap, 84}, {pitch_r_foot, -34},
    {pitch_l_leg, -50}, {l_lap, 80}, {pitch_l_foot, -30},
    {pitch_body, 20}, {right_finger, 50}, {left_finger, 50},
};
constexpr Bend HIT[] = {
    {r_elbow, -80}, {pitch_r_arm, -10}, {roll_r_arm, 50},
    {l_elbow, -70}, {pitch_l_arm, 0}, {roll_l_arm, 60},
    {right_finger, -10}, {left_finger, -10},
    {pitch_body, -25}, {yaw_body, 15}, {pitch_head, -30}, {yaw_head, 20},
    {pitch_l_foot, -10},
};
// Walk: left heel strikes in front as the right toes push off behind; the
// right leg passes the left; the right heel strikes; the left leg passes.
constexpr Bend WALK1[] = {
    {pitch_l_leg, -2}, {l_lap, -20}, {pitch_l_foot, 7},
    {pitch_r_leg, 30}, {r_lap, -15}, {pitch_r_foot, 15},
    {pitch_r_arm, 15}, {pitch_l_arm, -15},
};
constexpr Bend WALK2[] = {
    {pitch_l_leg, 26}, {l_lap, -15}, {pitch_l_foot, -11},
    {pitch_r_leg, -10}, {r_lap, 30}, {pitch_r_foot, -10},
};
constexpr Bend WALK3[] = {
    {pitch_l_leg, 46}, {l_lap, -25}, {pitch_l_foot, -21},
    {pitch_r_leg, -23}, {r_lap, -25}, {pitch_r_foot, 33},
    {pitch_l_arm, 15}, {pitch_r_arm, -15},
};
constexpr Bend WALK4[] = {
    {pitch_r_leg, 5}, {r_lap, -15}, {pitch_r_foot, 10},
    {pitch_l_leg, 16}, {l_lap, 5}, {pitch_l_foot, -21},
};
constexpr Bend L_PUNCH[] = {
    {left_finger, 60}, {yaw_body, -20}, {yaw_head, 20},
    {pitch_l_arm, 55}, {l_elbow, -95},
};
constexpr Bend R_PUNCH[] = {
    {yaw_body, 40},    {yaw_head, -40},     {r_elbow, -100}, {pitch_r_arm, 65},
    {right_finger, 60}, {pitch_l_arm, -10}, {l_elbow, 20},
};
// A front kick of the rear leg: thigh level, knee straight, heel first.
constexpr Bend KICK[] = {
    {pitch_r_leg, -90}, {r_lap, -30}, {pitch_r_foot, 30},
    {l_lap, 10},        {pitch_l_foot, -10}, {pitch_body, -15},
    {right_finger, 50}, {left_finger, 50},
};

constexpr StockPose STOCK[] = {
    {"guard", GUARD},   {"crouch", CROUCH}, {"hit", HIT},
    {"walk1", WALK1},   {"walk2", WALK2},   {"walk3", WALK3}, {"walk4", WALK4},
    {"l_punch", L_PUNCH}, {"r_punch", R_PUNCH}, {"kick", KICK},
};

constexpr int32_t WALK_SEQ[] = {4, 5, 6, 7, -1};
constexpr int32_t FIGHT_SEQ[] = {1, 8, 9, 10, 1, -1};

void save(const char* name) {
    char field[POSE_NAME_SIZE + 1] = {};
    std::strncpy(field, name, POSE_NAME_SIZE);
    output_data_to_file(field, 0, LAST_BODY_VERTEX);
}

bool write_sequence(const char* file, std::span<const int32_t> poses) {
    const SequenceBytes bytes = encode_sequence(poses);
    return replace_whole(file, bytes.data(), bytes.size()) == SaveResult::saved;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-sample-data OUTDIR\n");
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(argv[1], ec);
    if (chdir(argv[1]) != 0) {
        std::fprintf(stderr, "make-sample-data: cannot enter %s\n", argv[1]);
        return 1;
    }
    std::filesystem::remove("POSE_NEW.DAT", ec);

    // A pose load draws its messages on the visible screen.
    static uint8_t visible[320 * 200];
    screen = visible;

    for (const BodyPoint& p : sample_body()) new_vertex(p.x, p.y, p.z);
    set_vertex_address();
    init_face(0, 0);
    save("default");

    for (const StockPose& pose : STOCK) {
        read_pose_data(0, 0, 0, 0, 0);
        for (const Bend& b : pose.bends) b.joint(deg_to_rad(b.degrees));
        save(pose.name);
    }

    // The save reports a failed write only on the screen; check the result.
    const auto expected = static_cast<std::uintmax_t>(POSE_RECORD_SIZE) * (1 + std::size(STOCK));
    if (std::filesystem::file_size("POSE_NEW.DAT", ec) != expected || ec) {
        std::fprintf(stderr, "make-sample-data: POSE_NEW.DAT was not written whole\n");
        return 1;
    }
    if (!write_sequence("WALK.SEQ", WALK_SEQ) || !write_sequence("FIGHT.SEQ", FIGHT_SEQ)) {
        std::fprintf(stderr, "make-sample-data: cannot write the sequence files\n");
        return 1;
    }
    return 0;
}
