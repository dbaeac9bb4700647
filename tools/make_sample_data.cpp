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

// Every pose bends the joints the way the built-in motions do (positive
// hip angles swing the thigh forward, positive knee angles bend the knee,
// positive foot angles lift the toes), so a leg's sole tilts by its hip
// angle minus its knee angle plus its foot angle, toes up for positive.
//
// The guard, the jab, the cross and the kick are the game's own: the joint
// turns of guard, left_zap, right_zap and upper_kick with upper_kick_2.
constexpr Bend GUARD[] = {
    {pitch_r_arm, 50}, {roll_r_arm, 20}, {pitch_l_arm, 30}, {roll_l_arm, -30}, {pitch_body, -10},
};
// Both knees deep, soles flat, leaning into the guard.
constexpr Bend CROUCH[] = {
    {pitch_r_leg, 55},  {r_lap, 85},       {pitch_r_foot, 30}, {pitch_l_leg, 60}, {l_lap, 95},
    {pitch_l_foot, 35}, {pitch_body, -20}, {pitch_head, 15},   {pitch_r_arm, 30}, {pitch_l_arm, 15},
};
// Reeling back from a blow to the face: upper body and head thrown back and
// turned, arms flung out, weight on the rear leg.
constexpr Bend HIT[] = {
    {pitch_body, 25},  {pitch_head, 20}, {yaw_head, 25},      {yaw_body, -15},  {pitch_r_arm, -30},
    {roll_r_arm, 40},  {r_elbow, -60},   {pitch_l_arm, -40},  {roll_l_arm, 30}, {l_elbow, -50},
    {pitch_l_leg, 15}, {l_lap, 5},       {pitch_l_foot, -10},
};
// Walk: the left heel strikes in front as the right toes push off behind;
// the right leg passes the left; the right heel strikes; the left passes.
constexpr Bend WALK1[] = {
    {pitch_l_leg, 20}, {l_lap, -10},       {pitch_l_foot, -15}, {pitch_r_leg, -20},
    {r_lap, 20},       {pitch_r_foot, 25}, {pitch_r_arm, 15},   {pitch_l_arm, -15},
};
constexpr Bend WALK2[] = {
    {pitch_l_leg, 5}, {l_lap, 5}, {pitch_r_leg, 25}, {r_lap, 50}, {pitch_r_foot, 10},
};
constexpr Bend WALK3[] = {
    {pitch_r_leg, 15}, {r_lap, -20},       {pitch_r_foot, -20}, {pitch_l_leg, -25},
    {l_lap, 20},       {pitch_l_foot, 30}, {pitch_l_arm, 15},   {pitch_r_arm, -15},
};
constexpr Bend WALK4[] = {
    {pitch_r_leg, 5}, {r_lap, 5}, {pitch_l_leg, 25}, {l_lap, 45}, {pitch_l_foot, 10},
};
constexpr Bend L_PUNCH[] = {
    {left_finger1, 60}, {left_finger2, 60}, {left_finger3, 60}, {left_finger4, 60}, {left_finger5, 60},
    {l_hand, 90},       {pitch_l_arm, 40},  {roll_l_arm, 20},   {l_elbow, -80},
};
constexpr Bend R_PUNCH[] = {
    {pitch_l_arm, -100}, {l_elbow, 30},       {yaw_body, 60},      {yaw_head, -60},
    {r_elbow, -90},      {pitch_r_arm, 40},   {roll_r_arm, 90},    {right_finger1, 50},
    {right_finger2, 50}, {right_finger3, 50}, {right_finger4, 50}, {right_finger5, 50},
};
// The kick at full stretch: the wind-up, then the throw.
constexpr Bend KICK[] = {
    {pitch_r_arm, -20}, {pitch_l_leg, 10},   {pitch_l_foot, -10}, {pitch_r_leg, -40},  {roll_r_leg, 30},
    {r_lap, 70},        {pitch_r_foot, -30}, {roll_r_foot, -20},  {pitch_body, 60},    {yaw_body, -60},
    {l_lap, 30},        {pitch_l_leg, -60},  {roll_r_foot, 40},   {pitch_r_foot, -60}, {r_lap, -85},
    {roll_r_leg, -50},  {pitch_r_leg, 110},  {yaw_player, 60},
};

// Rest poses for other 3D tools to bind in, turned in menu order (as a
// motion export replays them): the torso and head upright, arms and legs
// straight and the soles flat, the arms straight out to the sides (a T) or
// 45 degrees down (an A). A joint turns about its line with the line's height
// part upwards, which moves the line off the joint where it points down: the
// turns are chosen so that none does, and every joint stays whole (a rig
// bound in these poses turns about its joints alone). Each shoulder turns a
// second time about its first hinge, as its two hinges alone leave the
// elbow's hinge askew to a straight arm; the fingers stay bent where
// straightening them would part their knuckles.
constexpr Bend T_POSE[] = {
    {pitch_head, 4}, {pitch_r_arm, -89}, {roll_r_arm, 108}, {pitch_r_arm, 31},    {r_elbow, -125},
    {r_hand, -102},  {pitch_l_arm, 90},  {roll_l_arm, 112}, {pitch_l_arm, -36},   {l_elbow, -97},
    {l_hand, 82},    {pitch_r_leg, -19}, {r_lap, -30},      {pitch_r_foot, -11},  {pitch_l_leg, -26},
    {l_lap, -19},    {pitch_l_foot, 7},  {pitch_body, 12},  {right_finger1, -27},
};
constexpr Bend A_POSE[] = {
    {pitch_head, 4},     {pitch_r_arm, -36}, {roll_r_arm, 49},    {pitch_r_arm, 57},   {r_elbow, -125},
    {pitch_l_arm, 90},   {roll_l_arm, 122},  {pitch_l_arm, -80},  {l_elbow, -97},      {l_hand, -98},
    {pitch_r_leg, -19},  {r_lap, -30},       {pitch_r_foot, -11}, {pitch_l_leg, -26},  {l_lap, -19},
    {pitch_l_foot, 7},   {pitch_body, 12},   {left_finger2, -53}, {left_finger3, -54}, {left_finger4, -53},
    {left_finger5, -54},
};

// The rest poses come last, so that the other records keep their numbers.
constexpr StockPose STOCK[] = {
    {"guard", GUARD},     {"crouch", CROUCH}, {"hit", HIT},       {"walk1", WALK1},
    {"walk2", WALK2},     {"walk3", WALK3},   {"walk4", WALK4},   {"l_punch", L_PUNCH},
    {"r_punch", R_PUNCH}, {"kick", KICK},     {"t_pose", T_POSE}, {"a_pose", A_POSE},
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
    static uint8_t visible[PAGE_BYTES];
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
