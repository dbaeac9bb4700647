// The search the reach and the foot pins share: whole-degree turns of a few
// joints, made in the given order on the acting body with the joints' own
// operations (so a result is exactly what typing it gives), that bring a cost
// the caller measures on the body to its least, each joint kept in its range
// (a shoulder or hip by where its limb points, which the search itself holds
// to: a trial that takes it out, or farther out, loses to every other).
//
// Counters are whole degrees, so the search walks the integer grid itself
// instead of rounding a continuous answer (rounding three coupled angles
// can lose more than the grid step): a coarse sweep of each joint's range,
// then a pattern search from the best few points and from no turn at all,
// down to single degrees and, for up to three joints, every neighbour one
// degree away. Ties go to the smaller total turn.
#pragma once
#include <functional>
#include <span>
#include <vector>

#include "body/joint_turns.h"

struct SearchBounds {
    int lowest, highest;  // turns allowed from the pose, in whole degrees
};

// The turns a joint may still make from the pose whose bend it has: those
// that end inside its range, and any that bring a joint already past it no
// farther out. A shoulder's or hip's hinge may turn all the way round.
SearchBounds turn_bounds(int joint, double bend);

struct SearchResult {
    std::vector<int> degrees;  // one per joint, in the order given
    double cost;
};

// Leaves the acting body as it was. `start` seeds the pattern search beside
// the coarse sweep (empty: no turn); `sweep` false skips the sweep.
SearchResult search_turns(std::span<const int> joints, std::span<const SearchBounds> bounds,
                          const std::function<double()>& cost, std::span<const int> start = {}, bool sweep = true);

// From `start` (one per joint), every point one degree away in any of the
// joints together, again from wherever it is lower, under the same ranges:
// for more joints than the box of the search above takes, where the walk one
// joint at a time stalls while a few together still gain.
SearchResult settle_turns(std::span<const int> joints, std::span<const SearchBounds> bounds,
                          const std::function<double()>& cost, std::span<const int> start);

// The non-zero turns of a result, as typed.
std::vector<JointTurn> turns_of(std::span<const int> joints, const SearchResult& result);
