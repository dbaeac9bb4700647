/*
 * Sets up two bodies from the pose library in the shared vertex store and runs motion steps on
 * either one. build_two_body_scene fills the store and players; run_motion then follows a
 * fighter's next_motion chain, pointing PP at that fighter's vertices for each step.
 */
#include "poses/two_body.h"

#include <cstdio>

#include "body/mesh.h"
#include "geometry/arith.h"
#include "geometry/body_layout.h"
#include "geometry/draw.h"
#include "geometry/store.h"
#include "geometry/transform.h"
#include "platform/read_file.h"
#include "poses/pose_file.h"

PLAYER players[2];

namespace {

// A failed seek or tell counts as 0 records, which the caller refuses; the rewind leaves the file
// at its start.
long whole_records(std::FILE* f) {
    if (std::fseek(f, 0, SEEK_END) != 0) return 0;
    const long size = std::ftell(f);
    std::rewind(f);
    return size < 0 ? 0 : size / POSE_RECORD_SIZE;
}

PLAYER standing_fighter(float x, float heading, float dir_x) {
    PLAYER p{};
    p.heading = heading;
    p.pos_x = x;
    p.pos_y = 0;
    p.dir_x = dir_x;
    p.dir_y = 0;
    p.standing = 1;
    p.energy = 100;
    return p;
}

}  // namespace

bool build_two_body_scene(int records_needed, int opponent_record) {
    std::FILE* f = open_for_reading("POSE_NEW.DAT");
    if (f == nullptr) return false;
    if (opponent_record < 0) opponent_record = 0;
    const long records = whole_records(f);
    // Records count from 0, so opponent record 3 needs four of them. This check comes before
    // reset_store, so a refusal leaves the earlier scene standing.
    if (records < (records_needed < 1 ? 1 : records_needed) || records <= opponent_record) {
        std::fclose(f);
        return false;
    }
    reset_store();
    PP = 0;
    fp_pose = f;
    init_data_from_file(0, 0, 0, 0);
    init_data_from_file(opponent_record, distance, 0, 0);
    fp_pose = nullptr;
    std::fclose(f);
    set_vertex_address();

    // Body 2 turns about its own pelvis apex to face body 1.
    gz_rotation(BODY_VERTICES, BODY_VERTICES + LAST_BODY_VERTEX, BODY_VERTICES + PELVIS_APEX, pi);
    init_face(0, 0);
    init_face(BODY_VERTICES, BODY_FACES);

    players[0] = standing_fighter(0, 0, 1);
    players[1] = standing_fighter(distance, pi, -1);
    // Linked last, because assigning a whole PLAYER above would clear the pointer.
    players[0].opponent = &players[1];
    players[1].opponent = &players[0];
    return true;
}

int run_motion(int who, motion_step first, int max_steps, int guard_hold,
               const std::function<void(int, motion_step)>& after_step) {
    if (who < 0 || who > 1) return 0;
    PLAYER* p = &players[who];
    const int16_t saved_pp = PP;
    int steps = 0;
    int held = 0;
    p->next_motion = first;
    while (p->next_motion != nullptr && steps < max_steps) {
        // Kept in a copy, since the step may change next_motion and after_step must be told which
        // one ran.
        motion_step step = p->next_motion;
        // With guard_hold 2, two guarded runs pass with held at 0 and 1; the third clears guarding
        // just before its step.
        if (step == guard_2 && p->guarding != 0 && held++ >= guard_hold) p->guarding = 0;
        PP = static_cast<int16_t>(BODY_VERTICES * who);
        step(p);
        PP = saved_pp;
        ++steps;
        if (after_step) after_step(steps, step);
    }
    return steps;
}
