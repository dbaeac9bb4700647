// Our own sample fighter: the 330 vertex positions of the default stance.
#pragma once
#include <array>

#include "body/mesh.h"

struct BodyPoint {
    float x, y, z;
};

using BodyPositions = std::array<BodyPoint, BODY_VERTICES>;

// The fighter in its fighting stance, in vertex-index order and already
// relative as the pose library stores a record: vertex 37 (the lower pelvis
// apex) at x = y = 0 and vertex 329 (a sole corner of the left foot) at z = 0.
// z is up, the fighter faces +x and its right side is towards -y.
BodyPositions sample_body();
