// The body's parts as the frame shows them now, for the pointer: the part a
// frame pixel shows, its outline, and the joints that bend it.
#pragma once
#include <vector>

#include "platform/show.h"

// The body part drawn at frame pixel (x, y), -1 for none; the joints that
// move that part against the one it hangs from, in menu order.
int part_at(int x, int y);
std::vector<int> joints_of_part(int part);

// The part's outline as the frame shows it now (none for -1).
std::vector<FrameSegment> part_outline(int part);
