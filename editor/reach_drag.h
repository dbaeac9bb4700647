// A hand or a foot dragged to where it should be (reach on, F10): the part
// follows the pointer in the plane it stands in across the view, its limb's
// turns solved live (body/reach.h) and shown without touching the counters;
// the release types the turns, one step of undo. Cancel puts the body back.
#pragma once
#include <vector>

#include "body/joint_turns.h"
#include "body/sample_body.h"
#include "editor/undo.h"

// The limb (body/reach.h) a drag on this part reaches with: a hand or its
// fingers, a foot; -1 for any other part.
int reach_limb_of_part(int part);

void reach_drag_begin(int limb);
void reach_drag_to(int dx, int dy);  // frame pixels from where it began
void reach_drag_to_point(BodyPoint target);
void reach_drag_end();
// How undo names a reach with `limb` ("the reach of r_hand").
UndoWords reach_step_words(int limb);
void reach_drag_cancel();

// For a view that poses the body anew each frame (the timeline): the live
// reach shown again on the body as it began, and the release taken as turns
// (the body put back) for the caller to make its own way.
void reach_drag_show();
std::vector<JointTurn> reach_drag_take();

// The limb being dragged (-1: none) and how far its point is from the pointer's.
int reach_drag_limb();
double reach_drag_shortfall();
