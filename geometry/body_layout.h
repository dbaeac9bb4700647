// Where a body sits in the vertex table. A body is 330 vertices from its first
// index; the joints and the motion library act on the one that starts at PP,
// and a two-body scene holds the other one from 330 - PP. The geometry below
// the body code needs these too (the store's pools, the collision test), so
// they live here rather than with the mesh builders.
#pragma once

constexpr int BODY_VERTICES = 330;
constexpr int BODY_FACES = 288;
// The last vertex: a sole corner of the left foot, the height reference of a
// stored pose.
constexpr int LAST_BODY_VERTEX = BODY_VERTICES - 1;
// The lower apex of the pelvis: a body turns about the vertical through it, and
// a stored pose has it at x = y = 0.
constexpr int PELVIS_APEX = 37;

// The first vertex of the body that is not the acting one.
int other_body_base();
// Whether the vertex table holds that other body whole. The editor builds one
// body: then contact, circling the opponent and pushes are left out.
bool other_body_present();
