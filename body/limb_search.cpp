/*
 * Scores whole-degree turns by performing them on the acting body and asking the caller's cost
 * function what the result is worth. search_turns collects starting points, refines each and keeps
 * the best, while settle_turns only walks from its start through neighbours one degree away. Both
 * share the acting body with the cost function: trials overwrite it, cost has to measure it as it
 * then stands, and the pose saved on entry is put back before returning. Bounds limit each joint
 * on its own; guards penalise a shoulder or hip that points out of range.
 */
#include "body/limb_search.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "body/acting_body.h"
#include "body/joint_bends.h"
#include "body/joint_limits.h"
#include "body/joints.h"
#include "geometry/arith.h"

namespace {

constexpr int SWEEP_SAMPLES = 12;  // per joint
constexpr int SEEDS = 6;           // best sweep points searched further

// A shoulder or hip that the joints turn, and how far past its range it may
// be: as far as it already was, else not at all.
struct Guard {
    int ball;
    double allowed;
};

// Above any cost the callers measure, so that a trial outside a ball joint's
// range loses to every trial inside; the farther out, the more it loses.
constexpr double OUTSIDE = 1e9;

struct Trial {
    const BodyPositions& pose;
    std::span<const int> joints;
    const std::function<double()>& cost;
    std::vector<Guard> guards;

    double operator()(const std::vector<int>& d) const {
        // The turns of the previous trial are still on the body, so without this reset they would
        // pile up.
        set_acting_body(pose);
        for (size_t k = 0; k < joints.size(); ++k)
            if (d[k] != 0) joint_list[joints[k]].perform(deg_to_rad(d[k]));
        double outside = 0;
        if (!guards.empty()) {
            const BodyPositions now = acting_body();
            for (const Guard& g : guards) {
                const double past = degrees_past_direction(g.ball, ball_direction(now, g.ball));
                // With nothing allowed, 5 degrees past adds 1000000005 and 3 degrees 1000000003,
                // so even among outside trials the search is led back in.
                if (past > g.allowed) outside += OUTSIDE + past;
            }
        }
        return cost() + outside;
    }
};

std::vector<Guard> guards_for(const BodyPositions& pose, std::span<const int> joints) {
    std::vector<Guard> guards;
    for (int b = 0; b < BALL_COUNT; ++b) {
        bool turned = false;
        for (int j : joints) turned |= ball_of(j) == b;
        // The slack of 1e-9 keeps rounding from penalising a limb that stays exactly where it was.
        if (turned) guards.push_back({b, degrees_past_direction(b, ball_direction(pose, b)) + 1e-9});
    }
    return guards;
}

int total(const std::vector<int>& d) {
    int sum = 0;
    for (int x : d) sum += std::abs(x);
    return sum;
}

// Costs within 1e-9 count as equal, and then the smaller sum of absolute turns wins: {10, -5} with
// total 15 beats {20, 0}.
bool better(double cost, const std::vector<int>& d, double best_cost, const std::vector<int>& best) {
    if (cost < best_cost - 1e-9) return true;
    return cost <= best_cost + 1e-9 && total(d) < total(best);
}

// Takes d inside the bounds with cost already measured at d, and updates the two together.
void refine(const Trial& trial, std::span<const SearchBounds> bounds, std::vector<int>& d, double& cost) {
    const size_t n = d.size();
    // Each step size repeats until no joint gains by it. A gain is taken at once, so the next
    // joint is tried from the new point.
    for (int step : {16, 8, 4, 2, 1}) {
        for (bool moved = true; moved;) {
            moved = false;
            for (size_t k = 0; k < n; ++k)
                for (int sign : {-1, 1}) {
                    std::vector<int> e = d;
                    // At 10 with highest 20, a step of 16 tries 20 instead of 26; a joint already
                    // on its bound yields the same point and is skipped.
                    e[k] = std::clamp(e[k] + sign * step, bounds[k].lowest, bounds[k].highest);
                    if (e[k] == d[k]) continue;
                    const double c = trial(e);
                    if (better(c, e, cost, d)) d = e, cost = c, moved = true;
                }
        }
    }
    // Seven offsets per joint make 343 trials a pass for three joints, but would make 2401 for
    // four.
    if (n > 3) return;
    // Coupled joints can stall the axis-by-axis walk a few degrees short: every
    // point of the box around it, again from wherever it improves.
    constexpr int BOX = 3, SIDE = 2 * BOX + 1;
    for (bool moved = true; moved;) {
        moved = false;
        int combos = 1;
        for (size_t k = 0; k < n; ++k) combos *= SIDE;
        const std::vector<int> centre = d;
        for (int c = 0; c < combos; ++c) {
            std::vector<int> e = centre;
            int code = c;
            // The base-7 digits of c are the offsets plus 3: c = 0 is -3 everywhere, and for three
            // joints c = 171 (3 + 21 + 147) is the centre itself.
            for (size_t k = 0; k < n; ++k, code /= SIDE)
                e[k] = std::clamp(e[k] + code % SIDE - BOX, bounds[k].lowest, bounds[k].highest);
            if (e == d) continue;
            const double cc = trial(e);
            if (better(cc, e, cost, d)) d = e, cost = cc, moved = true;
        }
    }
}

}  // namespace

SearchBounds turn_bounds(int joint, double bend) {
    if (joint_limits[joint].free || joint_limits[joint].by_direction) return {-180, 180};
    // For a range of -10 to 90 and a bend of 25.4 the bounds are -35 and 64, rounded inwards. The
    // 1e-6 keeps a whole degree that rounding noise in the bend would otherwise cost.
    const int lowest = static_cast<int>(std::ceil(lowest_bend(joint) - bend - 1e-6));
    const int highest = static_cast<int>(std::floor(highest_bend(joint) - bend + 1e-6));
    // Zero stays allowed even from outside the range: at a bend of 95 with highest 90 the upper
    // bound would be -5, and becomes 0.
    return {std::min(lowest, 0), std::max(highest, 0)};
}

SearchResult search_turns(std::span<const int> joints, std::span<const SearchBounds> bounds,
                          const std::function<double()>& cost, std::span<const int> start, bool sweep) {
    const BodyPositions pose = acting_body();
    const Trial trial{pose, joints, cost, guards_for(pose, joints)};
    const size_t n = joints.size();

    std::vector<std::pair<double, std::vector<int>>> seeds;
    std::vector<int> origin(n, 0);
    // A start of any other length is ignored, leaving the search to begin from no turn.
    if (start.size() == n) origin.assign(start.begin(), start.end());
    for (size_t k = 0; k < n; ++k) origin[k] = std::clamp(origin[k], bounds[k].lowest, bounds[k].highest);
    seeds.push_back({trial(origin), origin});

    if (sweep) {
        std::vector<int> step(n), d(n);
        size_t points = 1;
        for (size_t k = 0; k < n; ++k) {
            const int span = bounds[k].highest - bounds[k].lowest;
            // Rounded up, so a span of 360 gives steps of 30 and 13 points. A span of 100 gives
            // steps of 9 whose last point is 99, and the final degree is left to refine.
            step[k] = std::max(1, (span + SWEEP_SAMPLES - 1) / SWEEP_SAMPLES);
            points *= static_cast<size_t>(span / step[k] + 1);
        }
        std::vector<std::pair<double, std::vector<int>>> swept;
        swept.reserve(points);
        for (size_t p = 0; p < points; ++p) {
            // p is a mixed-radix number with one digit per joint, the first joint changing
            // fastest.
            size_t code = p;
            for (size_t k = 0; k < n; ++k) {
                const size_t count = static_cast<size_t>((bounds[k].highest - bounds[k].lowest) / step[k] + 1);
                d[k] = bounds[k].lowest + static_cast<int>(code % count) * step[k];
                code /= count;
            }
            swept.push_back({trial(d), d});
        }
        const size_t keep = std::min<size_t>(SEEDS, swept.size());
        std::partial_sort(swept.begin(), swept.begin() + static_cast<long>(keep), swept.end(),
                          [](const auto& a, const auto& b) { return a.first < b.first; });
        seeds.insert(seeds.end(), swept.begin(), swept.begin() + static_cast<long>(keep));
    }

    SearchResult best{origin, seeds.front().first};
    bool first = true;
    for (auto& [c, d] : seeds) {
        refine(trial, bounds, d, c);
        // The first refined seed replaces the initial value unconditionally, since that still
        // holds the unrefined origin.
        if (first || better(c, d, best.cost, best.degrees)) best = {d, c};
        first = false;
    }
    set_acting_body(pose);
    return best;
}

// Needs one start value per joint, inside the bounds, as start is measured unclamped. A pass makes
// up to 3^n trials, 243 for five joints, so the cost grows quickly with more.
SearchResult settle_turns(std::span<const int> joints, std::span<const SearchBounds> bounds,
                          const std::function<double()>& cost, std::span<const int> start) {
    const BodyPositions pose = acting_body();
    const Trial trial{pose, joints, cost, guards_for(pose, joints)};
    const size_t n = joints.size();
    std::vector<int> d(start.begin(), start.end());
    double best = trial(d);
    int combos = 1;
    for (size_t k = 0; k < n; ++k) combos *= 3;
    for (bool moved = true; moved;) {
        moved = false;
        // The neighbours of one pass all surround this point, even after d has moved; the next
        // pass is centred on the new d.
        const std::vector<int> centre = d;
        for (int c = 0; c < combos; ++c) {
            std::vector<int> e = centre;
            int code = c;
            for (size_t k = 0; k < n; ++k, code /= 3)
                e[k] = std::clamp(e[k] + code % 3 - 1, bounds[k].lowest, bounds[k].highest);
            if (e == d) continue;
            const double cc = trial(e);
            if (better(cc, e, best, d)) d = e, best = cc, moved = true;
        }
    }
    set_acting_body(pose);
    return {d, best};
}

// Keeps the order of joints, because turns performed in another order can end in a different pose.
std::vector<JointTurn> turns_of(std::span<const int> joints, const SearchResult& result) {
    std::vector<JointTurn> turns;
    for (size_t k = 0; k < joints.size(); ++k)
        if (result.degrees[k] != 0) turns.push_back({joints[k], result.degrees[k]});
    return turns;
}
