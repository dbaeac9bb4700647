// The body's left/right mirror. The left limbs are laid out as the right ones
// (arms 104 apart, legs 42 apart, in the same vertex order), and the head,
// torso and pelvis rings have their side corners paired across the middle (the
// joints turn the head and the body about those side pairs), so mirroring a
// pose is a reflection plus a fixed exchange of vertex indices.
#pragma once
#include "body/sample_body.h"

// The vertex that sits at the mirror place of `vertex` (0..329): the same
// vertex of the other limb, the opposite side corner of a middle ring, or
// the vertex itself on the middle line. Its own inverse.
int mirror_partner(int vertex);

// The pose reflected across the stored mid-plane y = 0 (the vertical plane
// through the pelvis apex 37 along the facing direction +x) with left and right
// exchanged. Negating a float is exact, so mirrored(mirrored(p)) is p bit for bit.
BodyPositions mirrored(const BodyPositions& pose);
