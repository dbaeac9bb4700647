#include "poses/motion_recover.h"

#include <cmath>
#include <cstdio>

#include "body/skeleton.h"
#include "geometry/body_layout.h"
#include "geometry/store.h"

namespace {

using Positions = std::vector<PosePosition>;

// The vertices of a part about their centroid: the records are stored
// relative to the pelvis apex and the sole corner, so only the shape and the
// turn of a part count, not where it lies.
Positions centred(const Positions& all, int part) {
    Positions out(all.begin() + body_parts[part].first, all.begin() + body_parts[part].last + 1);
    double cx = 0, cy = 0, cz = 0;
    for (const PosePosition& p : out) cx += p.x, cy += p.y, cz += p.z;
    const double n = static_cast<double>(out.size());
    for (PosePosition& p : out)
        p = {static_cast<float>(p.x - cx / n), static_cast<float>(p.y - cy / n), static_cast<float>(p.z - cz / n)};
    return out;
}

double squares(const Positions& a, const Positions& b) {
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const double dx = double(a[i].x) - b[i].x, dy = double(a[i].y) - b[i].y, dz = double(a[i].z) - b[i].z;
        sum += dx * dx + dy * dy + dz * dz;
    }
    return sum;
}

// The body posed by `turns`, as a save stores it: relative to the pelvis apex
// (x, y) and the sole corner (z).
Positions posed(const PoseRecord& base, const JointTurns& turns) {
    pose_turns(base, turns);
    Positions out(BODY_VERTICES);
    const Vertex* apex = vertex_slot(PP + PELVIS_APEX);
    const Vertex* sole = vertex_slot(PP + LAST_BODY_VERTEX);
    for (int i = 0; i < BODY_VERTICES; ++i) {
        const Vertex* v = vertex_slot(PP + i);
        if (v == nullptr || apex == nullptr || sole == nullptr) return out;
        out[i] = {static_cast<float>(double(v->x) - apex->x), static_cast<float>(double(v->y) - apex->y),
                  static_cast<float>(double(v->z) - sole->z)};
    }
    return out;
}

double largest_distance(const Positions& a, const Positions& b) {
    double worst = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const double dx = double(a[i].x) - b[i].x, dy = double(a[i].y) - b[i].y, dz = double(a[i].z) - b[i].z;
        worst = std::max(worst, std::sqrt(dx * dx + dy * dy + dz * dz));
    }
    return worst;
}

// The joints searched: the two whole-hand joints only repeat the single
// fingers, and move_side_player needs the opponent's body to turn about.
bool searched(int j) {
    const std::string name = joint_list[j].name;
    return name != "right_finger" && name != "left_finger" && name != "move_side_player";
}

int depth_of(int part) {
    int d = 0;
    for (int p = part_parent[part]; p >= 0; p = part_parent[p]) ++d;
    return d;
}

}  // namespace

// Part by part from the pelvis outwards: a part's own joints (those that bend
// it against its parent) are searched with the parent already in place,
// against the part's own vertices, so that no joint makes up for another's
// error elsewhere in the body.
Recovery recover_turns(const PoseRecord& base, const PoseRecord& target) {
    Positions want;
    for (int i = 0; i < BODY_VERTICES; ++i) want.push_back(record_position(target, i));
    std::vector<int> order;
    for (int depth = 0; static_cast<int>(order.size()) < PART_COUNT; ++depth)
        for (int p = 0; p < PART_COUNT; ++p)
            if (depth_of(p) == depth) order.push_back(p);

    Recovery r;
    bool placed[JOINT_COUNT] = {};
    for (const int part : order) {
        std::vector<int> joints;
        for (const JointRow& row : joint_rows)
            if (own_row(row, part) && searched(row.joint) && !placed[row.joint]) {
                placed[row.joint] = true;
                joints.push_back(row.joint);
            }
        if (joints.empty()) continue;
        const Positions aim = centred(want, part);
        double best = squares(centred(posed(base, r.turns), part), aim);
        for (int round = 0; round < 6; ++round) {
            bool moved = false;
            for (const int j : joints) {
                int16_t pick = r.turns[j];
                auto consider = [&](int v) {
                    if (v < -180 || v > 180 || v == pick) return;
                    r.turns[j] = static_cast<int16_t>(v);
                    const double d = squares(centred(posed(base, r.turns), part), aim);
                    if (d < best) best = d, pick = static_cast<int16_t>(v), moved = true;
                    r.turns[j] = pick;
                };
                for (int v = -180; v <= 180; v += 10) consider(v);
                const int coarse = pick;
                for (int v = coarse - 9; v <= coarse + 9; ++v) consider(v);
            }
            if (!moved) break;
        }
    }
    r.deviation = largest_distance(posed(base, r.turns), want);
    r.found = r.deviation <= RECOVERY_TOLERANCE;
    return r;
}

Motion motion_from_records(const std::string& name, const std::vector<int>& numbers, const MotionRecords& records,
                           int base, int hold, int move, std::vector<std::string>& notes) {
    Motion m;
    m.name = name;
    m.base = base;
    for (const int n : numbers) {
        MotionKey key;
        key.hold = hold;
        key.move = move;
        if (n != base) {
            const Recovery r = recover_turns(records.at(base), records.at(n));
            char note[160];
            if (r.found) {
                key.turns = r.turns;
            } else {
                key.record = n;
                std::snprintf(note, sizeof note,
                              "record %d is no turn of record %d by the joints (%.3g units off at best): kept as a cut",
                              n, base, r.deviation);
                notes.push_back(note);
            }
        }
        m.keys.push_back(key);
    }
    if (!m.keys.empty()) m.keys.back().move = 0;
    return m;
}
