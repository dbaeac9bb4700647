// Whether a pose could stand: the body's centre of mass against the area its
// lowest points cover on the ground. Each block of the mesh weighs its volume
// (the mesh's own faces, taken as a solid around the block's middle) times the
// density of the body segment it stands for; the ground is the height of the
// body's lowest vertex, and whatever lies within CONTACT_HEIGHT of it bears
// weight (a foot, a knee, a hand).
#pragma once
#include <vector>

#include "body/sample_body.h"

constexpr float CONTACT_HEIGHT = 1.0f;

struct Balance {
    BodyPoint centre;                // of mass
    float ground;                    // the lowest vertex's height
    std::vector<BodyPoint> support;  // the contact area's outline on the ground, anticlockwise seen from above
    double margin;  // how far the centre's ground point lies inside the outline; negative: outside by that much
    bool stands() const { return margin >= 0; }
};

// Of the acting body and its faces in the store.
Balance balance_now();
