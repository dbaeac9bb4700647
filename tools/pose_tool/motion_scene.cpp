/*
 * Plays a motion on the two bodies already in the vertex store and copies both out after each step
 * or frame, with a short text of what happened to the opponent. Both runners move the store's own
 * vertices and leave them in the last pose, so a caller that wants the earlier pose back takes
 * scene_snapshot first and gives it to scene_restore.
 */
#include "tools/pose_tool/motion_scene.h"

#include <cmath>
#include <cstdio>

#include "geometry/body_layout.h"
#include "poses/motion_source.h"
#include "poses/two_body.h"

namespace {

constexpr int SCENE_VERTICES = 2 * BODY_VERTICES;
constexpr int MAX_STEPS = 16;  // every built-in motion the tool offers ends well before this

// A hit hides a push. The push is rounded to tenths: 3.14 becomes 31.4, then 31, and prints as
// "push=3.1".
std::string builtin_result(int hit_kind, float push) {
    char text[48] = "";
    if (hit_kind != 0)
        std::snprintf(text, sizeof text, "hit_kind=%d", hit_kind);
    else if (push != 0)
        std::snprintf(text, sizeof text, "push=%g", std::round(push * 10) / 10);
    return text;
}

}  // namespace

std::vector<Vertex> scene_snapshot() {
    std::vector<Vertex> v;
    for (int i = 0; i < SCENE_VERTICES; ++i) v.push_back(*v_address[i]);
    return v;
}

// Needs a snapshot of both bodies, SCENE_VERTICES long; only the coordinates are put back.
void scene_restore(const std::vector<Vertex>& v) {
    for (int i = 0; i < SCENE_VERTICES; ++i) {
        v_address[i]->x = v[i].x;
        v_address[i]->y = v[i].y;
        v_address[i]->z = v[i].z;
    }
}

// Before each step the opponent's hit_kind is cleared, so what a frame shows
// is what that step did; the push is how far the opponent's pelvis apex went
// back along its own facing.
std::vector<SceneFrame> run_builtin_motion(motion_step first) {
    std::vector<SceneFrame> frames;
    frames.push_back({"start", "", scene_snapshot()});
    PLAYER& opponent = players[1];
    Vertex before = *v_address[BODY_VERTICES + PELVIS_APEX];
    opponent.hit_kind = 0;
    run_motion(0, first, MAX_STEPS, 2, [&](int, motion_step ran) {
        const Vertex& after = *v_address[BODY_VERTICES + PELVIS_APEX];
        // The minus makes backward positive: facing (-1, 0) and moving from x = 100 to 104 gives
        // 4.
        const float back = -((after.x - before.x) * opponent.dir_x + (after.y - before.y) * opponent.dir_y);
        frames.push_back({motion_step_name(ran), builtin_result(opponent.hit_kind, std::fabs(back) > 1e-3f ? back : 0),
                          scene_snapshot()});
        // Moves the reference on, so that each push is one step's and not the sum since the start.
        before = after;
        opponent.hit_kind = 0;
    });
    return frames;
}

std::vector<SceneFrame> run_file_motion(const Motion& m, const MotionRecords& records,
                                        std::vector<FrameContact>& contacts) {
    contacts = motion_contacts(m, records);
    const std::vector<std::string> step_of = frame_step_names(m);
    std::vector<SceneFrame> frames;
    for (size_t f = 0; f < contacts.size(); ++f) {
        // The snapshot below reads the store, so the frame has to be posed first.
        pose_motion_frame(m, records, static_cast<int>(f));
        std::string result;
        if (const int kind = frame_hit_kind(contacts[f]); kind != 0) result = "hit_kind=" + std::to_string(kind) + " ";
        const std::string touch = contact_text(contacts[f]);
        if (!touch.empty()) result += "(" + touch + ")";
        frames.push_back({step_of[f], result, scene_snapshot()});
    }
    return frames;
}
