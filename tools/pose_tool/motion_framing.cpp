#include "tools/pose_tool/motion_framing.h"

#include <algorithm>
#include <cmath>

#include "display/320x200.h"
#include "geometry/body_layout.h"
#include "geometry/projection.h"

namespace {

constexpr int MARGIN = 6;  // page pixels kept round the fighters when cropping
constexpr int SCENE_VERTICES = 2 * BODY_VERTICES;

struct Extent {
    int left = PAGE_WIDTH, top = PAGE_HEIGHT, right = -1, bottom = -1;  // inclusive
    void add(int x, int y) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
    }
};

Extent projected_extent(const std::vector<SceneFrame>& frames) {
    Extent box;
    for (const SceneFrame& f : frames) {
        scene_restore(f.bodies);
        set_zoom();
        for (int i = 0; i < SCENE_VERTICES; ++i)
            box.add(static_cast<int>(v_address[i]->screen_x), static_cast<int>(v_address[i]->screen_y));
    }
    return box;
}

}  // namespace

// The eye on the fighters' -y side, a little above them, so the line between
// them runs across the picture; zoom and screen origin are then chosen so
// that every frame of the motion fits the page with a margin.
PageBox frame_camera(const std::vector<SceneFrame>& frames) {
    set_start_camera();
    view_angle_values(-90, st, ct);
    view_angle_values(70, sp, cp);
    zoom = 10;
    tx = PAGE_WIDTH / 2;
    ty = PAGE_HEIGHT / 2;
    const Extent trial = projected_extent(frames);
    const float fit_x = (PAGE_WIDTH - 2.0f * MARGIN) / std::max(1, trial.right - trial.left + 1);
    const float fit_y = (PAGE_HEIGHT - 2.0f * MARGIN) / std::max(1, trial.bottom - trial.top + 1);
    zoom = std::floor(10 * std::min(fit_x, fit_y) * 0.95f);
    const Extent sized = projected_extent(frames);
    tx += PAGE_WIDTH / 2 - (sized.left + sized.right) / 2;
    ty += PAGE_HEIGHT / 2 - (sized.top + sized.bottom) / 2;
    const Extent crop = projected_extent(frames);
    return {std::max(0, crop.left - MARGIN), std::max(0, crop.top - MARGIN),
            std::min(PAGE_WIDTH - 1, crop.right + MARGIN), std::min(PAGE_HEIGHT - 1, crop.bottom + MARGIN)};
}
