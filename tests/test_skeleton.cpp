// The skeleton data against the joint table it is read from and against the
// joint operations themselves: the parts are what the rows turn, they hang
// from each other as the rows nest, and a joint moves exactly its parts, each
// as one rigid piece.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "body/joints.h"
#include "body/sample_body.h"
#include "body/skeleton.h"
#include "geometry/arith.h"
#include "geometry/store.h"

namespace {

// Checks the tables and lookups of the skeleton in two ways. The first tests compare body_parts,
// part_parent, own_row, rows_of and parts_turned_by with the vertex ranges in joint_rows and with
// lists written out by hand. The last one performs each joint on a sample body and compares the
// vertices that really moved with parts_turned_by. Sets of parts travel as a PartSet, where bit p
// stands for body_parts[p], and the helpers here turn names into such bits and back.
int part_named(const std::string& name) {
    for (int p = 0; p < PART_COUNT; ++p)
        if (name == body_parts[p].name) return p;
    // The failure is recorded but the test goes on, so a valid index is returned to keep the
    // caller's table accesses in range.
    ADD_FAILURE() << "no part " << name;
    return 0;
}

PartSet parts(std::initializer_list<const char*> names) {
    PartSet set = 0;
    // The 1 is a PartSet before it is shifted, so the shift has the width of the set and not that
    // of an int.
    for (const char* n : names) set |= PartSet{1} << part_named(n);
    return set;
}

// Lets a failed comparison print part names instead of a number. The names come in table order, so
// equal sets give equal strings.
std::string names_of(PartSet set) {
    std::string out;
    for (int p = 0; p < PART_COUNT; ++p)
        if (set >> p & 1) out += std::string(out.empty() ? "" : " ") + body_parts[p].name;
    return out;
}

TEST(Skeleton, PartsCoverTheBodyInOrderEachVertexOnce) {
    // next is the first vertex not yet covered. Demanding that each part starts exactly there
    // rules out gaps and overlaps alike, and the last value must be the vertex count.
    int next = 0;
    for (const BodyPart& p : body_parts) {
        EXPECT_EQ(p.first, next) << p.name;
        EXPECT_LE(p.first, p.last) << p.name;
        next = p.last + 1;
    }
    EXPECT_EQ(next, BODY_VERTICES);
    for (int v = 0; v < BODY_VERTICES; ++v) {
        const int p = part_of_vertex(v);
        // Asserted because p is used as an index on the next line, and -1 is the answer for a
        // vertex in no part.
        ASSERT_GE(p, 0) << v;
        EXPECT_TRUE(body_parts[p].first <= v && v <= body_parts[p].last) << v;
    }
    EXPECT_EQ(part_of_vertex(-1), -1);
    EXPECT_EQ(part_of_vertex(BODY_VERTICES), -1);
}

// The ranges of the joint table nest (none overlaps another in part), and
// each part is exactly what one range holds beyond the ranges inside it.
TEST(Skeleton, PartsAreTheRangesLessTheRangesNestedInThem) {
    // A set, because several joints may turn the same range and it should be looked at once.
    std::set<std::pair<int, int>> ranges;
    for (const JointRow& r : joint_rows) ranges.insert({r.first, r.last});
    for (const auto& [f1, l1] : ranges)
        for (const auto& [f2, l2] : ranges) {
            // A range compared with itself counts as nested. Ranges such as 0-9 and 5-14 would be
            // neither apart nor nested, and fail.
            const bool apart = l1 < f2 || l2 < f1, nested = (f1 <= f2 && l2 <= l1) || (f2 <= f1 && l1 <= l2);
            EXPECT_TRUE(apart || nested) << f1 << "-" << l1 << " and " << f2 << "-" << l2;
        }
    std::set<std::pair<int, int>> remainders;
    for (const auto& [first, last] : ranges) {
        // own[v - first] stays true while no smaller range inside this one claims vertex v. The
        // range itself is skipped below, or it would strike out all its own vertices.
        std::vector<bool> own(last - first + 1, true);
        for (const auto& [f, l] : ranges)
            if (first <= f && l <= last && (f != first || l != last))
                for (int v = f; v <= l; ++v) own[v - first] = false;
        int lo = -1, hi = -1;
        for (int v = first; v <= last; ++v)
            if (own[v - first]) {
                if (lo < 0) lo = v;
                // What remains must be one unbroken run. Range 10-20 with 15-20 inside leaves
                // 10-14, which passes; with 13-15 inside it would leave 10-12 and 16-20, and
                // vertex 16 fails because hi is still 12.
                EXPECT_TRUE(hi < 0 || hi == v - 1) << "range " << first << "-" << last << " leaves a gap";
                hi = v;
            }
        // A range wholly covered by smaller ones leaves lo at -1 and stands for no part.
        if (lo >= 0) remainders.insert({lo, hi});
    }
    std::set<std::pair<int, int>> listed;
    for (const BodyPart& p : body_parts) listed.insert({p.first, p.last});
    EXPECT_EQ(remainders, listed);
}

TEST(Skeleton, PartsHangAsTheJointsCarryThem) {
    // A null parent marks the root, for which part_parent must hold -1.
    const std::pair<const char*, const char*> cases[] = {
        {"pelvis", nullptr},
        {"torso", "pelvis"},
        {"head", "torso"},
        {"r_upper_arm", "torso"},
        {"l_upper_arm", "torso"},
        {"r_forearm", "r_upper_arm"},
        {"r_hand", "r_forearm"},
        {"r_finger1_base", "r_hand"},
        {"r_finger1_tip", "r_finger1_base"},
        {"l_finger5_tip", "l_finger5_base"},
        {"l_finger3_base", "l_hand"},
        {"r_thigh", "pelvis"},
        {"l_thigh", "pelvis"},
        {"r_shin", "r_thigh"},
        {"l_foot", "l_shin"},
    };
    for (const auto& [part, parent] : cases)
        EXPECT_EQ(part_parent[part_named(part)], parent ? part_named(parent) : -1) << part;
    // Every part reaches the root, and no parent is ambiguous.
    for (int p = 0; p < PART_COUNT; ++p) {
        int steps = 0;
        // Counts the parts on the way up to the root: r_finger1_tip takes 7, through base, hand,
        // forearm, upper arm, torso and pelvis. The bound on steps ends the walk if the parents
        // form a circle; steps then reaches PART_COUNT + 1 and the check below fails.
        for (int q = p; q >= 0 && steps <= PART_COUNT; q = part_parent[q]) ++steps;
        EXPECT_LE(steps, PART_COUNT) << body_parts[p].name;
        EXPECT_GE(part_parent[p], -1) << body_parts[p].name;
    }
}

TEST(Skeleton, OwnRowsAreTheTurnsThatBendAPartAgainstItsParent) {
    struct Case {
        const char* part;
        std::set<int> joints;
    };
    const Case cases[] = {
        {"pelvis", {J_yaw_player, J_pitch_player, J_roll_player, J_move_side_player, J_rz_player}},
        {"torso", {J_yaw_body, J_pitch_body}},
        {"head", {J_yaw_head, J_pitch_head, J_pitch_body}},
        {"r_upper_arm", {J_pitch_r_arm, J_roll_r_arm}},
        {"l_hand", {J_l_hand}},
        {"r_finger2_base", {J_right_finger2}},
        {"r_finger2_tip", {J_right_finger2}},
        {"r_foot", {J_pitch_r_foot, J_roll_r_foot}},
    };
    for (const Case& c : cases) {
        std::set<int> joints;
        // Rows are counted beside the set of joints, because the set alone would hide a joint that
        // has two own rows for the same part.
        int rows = 0;
        for (const JointRow& r : joint_rows)
            if (own_row(r, part_named(c.part))) joints.insert(r.joint), ++rows;
        EXPECT_EQ(joints, c.joints) << c.part;
        EXPECT_EQ(rows, static_cast<int>(c.joints.size())) << c.part;
    }
}

TEST(Skeleton, RowsAndPartsOfAJoint) {
    EXPECT_EQ(rows_of(J_pitch_body).size(), 3u);
    // This joint has no rows of its own, yet the cases below expect it to turn all ten finger
    // parts of the right hand. parts_turned_by therefore cannot rely on rows_of alone.
    EXPECT_EQ(rows_of(J_right_finger).size(), 0u);
    EXPECT_EQ(rows_of(J_left_finger5).front().first, 232);
    for (int j = 0; j < JOINT_COUNT; ++j)
        for (const JointRow& r : rows_of(j)) EXPECT_EQ(r.joint, j);

    // Sets the lowest PART_COUNT bits, which needs a PartSet with more bits than there are parts.
    const PartSet all = (PartSet{1} << PART_COUNT) - 1;
    const PartSet legs = parts({"r_thigh", "r_shin", "r_foot", "l_thigh", "l_shin", "l_foot"});
    const PartSet r_fingers =
        parts({"r_finger1_base", "r_finger1_tip", "r_finger2_base", "r_finger2_tip", "r_finger3_base", "r_finger3_tip",
               "r_finger4_base", "r_finger4_tip", "r_finger5_base", "r_finger5_tip"});
    struct Case {
        int joint;
        PartSet parts;
    };
    const Case cases[] = {
        {J_pitch_head, parts({"head"})},
        {J_r_elbow, parts({"r_forearm", "r_hand"}) | r_fingers},
        {J_right_finger, r_fingers},
        {J_left_finger1, parts({"l_finger1_base", "l_finger1_tip"})},
        {J_yaw_body, all & ~legs & ~parts({"pelvis"})},
        {J_move_side_player, all},
        {J_l_lap, parts({"l_shin", "l_foot"})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(names_of(parts_turned_by(c.joint)), names_of(c.parts)) << joint_list[c.joint].name;
}

double distance(const Vertex* a, const Vertex* b) {
    // Widened before the subtraction, so that the differences are taken in double and add little
    // rounding of their own to the small tolerance used below.
    const double dx = double(a->x) - b->x, dy = double(a->y) - b->y, dz = double(a->z) - b->z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// On our sample fighter, with the other body beside it so that
// move_side_player turns too: a joint leaves every vertex outside its parts
// exactly where it was, moves each of its parts, and keeps each part's shape.
TEST(Skeleton, AJointMovesExactlyItsPartsEachAsOneRigidPiece) {
    const BodyPositions body = sample_body();
    for (int j = 0; j < JOINT_COUNT; ++j) {
        PP = 0;
        // Every joint starts from a freshly built pair of bodies, since perform changes the
        // vertices in place and turns would otherwise pile up. The addresses are set after the
        // vertices exist, and v_address is read only after that.
        reset_store();
        for (int copy = 0; copy < 2; ++copy)
            for (const BodyPoint& p : body) new_vertex(p.x + 80.0f * copy, p.y, p.z);
        set_vertex_address();
        std::vector<Vertex> before(BODY_VERTICES);
        // Copies the vertex itself, not its address, because the turn overwrites what the address
        // points to.
        for (int v = 0; v < BODY_VERTICES; ++v) before[v] = *v_address[v];
        joint_list[j].perform(deg_to_rad(25));
        const PartSet turned = parts_turned_by(j);
        for (int p = 0; p < PART_COUNT; ++p) {
            const BodyPart& part = body_parts[p];
            bool moved = false;
            double worst = 0;
            for (int a = part.first; a <= part.last; ++a) {
                const Vertex& now = *v_address[a];
                // One changed vertex is enough to mark the part as moved, so a vertex lying on the
                // axis may stay put. For a part outside the set the same flag must stay false,
                // which means that not one coordinate changed, compared exactly.
                moved |= now.x != before[a].x || now.y != before[a].y || now.z != before[a].z;
                // Takes each pair of vertices in the part once. A rigid turn or shift keeps all
                // these distances, so the largest change may be no more than rounding.
                for (int b = part.first; b < a; ++b)
                    worst = std::max(
                        worst, std::fabs(distance(v_address[a], v_address[b]) - distance(&before[a], &before[b])));
            }
            EXPECT_EQ(moved, (turned >> p & 1) != 0) << joint_list[j].name << " " << part.name;
            EXPECT_LT(worst, 1e-4) << joint_list[j].name << " " << part.name;
        }
    }
    PP = 0;
}

}  // namespace
