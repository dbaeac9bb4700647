/*
 * Turns a keyed motion into C text, a chain of functions that each set next_motion for the
 * following frame. Frames are first gathered into runs that show the same body; a run becomes a
 * posing step, plus a hold step when it lasts longer than one frame. The names given per frame and
 * the functions written are numbered from the same runs, so the two agree.
 */
#include "poses/motion_source.h"

#include <cstdio>
#include <cstring>

#include "geometry/arith.h"
#include "geometry/body_layout.h"

namespace {

std::string step_name(const Motion& m, int i) { return i == 0 ? m.name : m.name + "_" + std::to_string(i + 1); }

}  // namespace

std::vector<SourceStep> source_steps(const Motion& m) {
    std::vector<SourceStep> steps;
    const int frames = motion_frame_count(m);
    JointTurns shown{};
    int shown_record = -1;
    for (int f = 0; f < frames; ++f) {
        const JointTurns turns = frame_turns(m, f);
        const int record = frame_record(m, f);
        // The cap splits a long still pose: 300 equal frames become runs of 257 and 43, and the
        // second poses the same body afresh. The empty test comes first, so the starting values of
        // shown never count.
        if (!steps.empty() && turns == shown && record == shown_record && steps.back().frames < MOTION_MAX_HOLD) {
            ++steps.back().frames;
            continue;
        }
        steps.push_back({f, 1});
        shown = turns;
        shown_record = record;
    }
    return steps;
}

std::vector<std::string> frame_step_names(const Motion& m) {
    std::vector<std::string> names;
    int n = 0;
    for (const SourceStep& s : source_steps(m)) {
        names.push_back(step_name(m, n++));
        // Numbers are used up as in motion_source, one for a single frame and two for a longer
        // run: 3 frames give the posing name once and the hold name twice.
        if (s.frames == 1) continue;
        const std::string hold = step_name(m, n++);
        names.insert(names.end(), s.frames - 1, hold);
    }
    return names;
}

std::string radians_literal(int degrees) {
    // Nine significant digits bring every float back exactly.
    char text[40];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(deg_to_rad(degrees)));
    std::string s = text;
    // Zero prints as plain "0", and "0f" is no C literal.
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s + "f";
}

std::string motion_source(const Motion& m) {
    const std::vector<SourceStep> steps = source_steps(m);
    // Each run of more than one frame is a posing step and a hold step.
    std::vector<std::string> names;
    for (const SourceStep& s : steps) {
        names.push_back(step_name(m, static_cast<int>(names.size())));
        if (s.frames > 1) names.push_back(step_name(m, static_cast<int>(names.size())));
    }
    std::string t = "\n/* " + m.name + ": " + std::to_string(m.keys.size()) + " keys, " +
                    std::to_string(motion_frame_count(m)) + " frames at " + std::to_string(m.fps) +
                    " frames a second, from pose record " + std::to_string(m.base) +
                    ". One run of a step per game frame. */\n";
    // The first step needs no prototype, since no step hands on to it; the others are named before
    // they are defined.
    for (size_t i = 1; i < names.size(); ++i) t += "void " + names[i] + "( PLAYER *pp );\n";
    const std::string last = std::to_string(LAST_BODY_VERTEX), apex = std::to_string(PELVIS_APEX);
    size_t n = 0;
    for (const SourceStep& s : steps) {
        const std::string& name = names[n++];
        const std::string after = n < names.size() ? names[n] : "0";
        const JointTurns turns = frame_turns(m, s.frame);
        t += "\nvoid " + name + "( PLAYER *pp ) /* frame " + std::to_string(s.frame + 1) + " */\n{\n";
        t += "     read_pose_data( PP, " + std::to_string(frame_record(m, s.frame)) + ", pp->pos_x, pp->pos_y, 0 );\n";
        t += "     gz_rotation( PP, PP + " + last + ", PP + " + apex + ", pp->heading );\n";
        for (int j = 0; j < JOINT_COUNT; ++j)
            if (turns[j] != 0)
                t += "     " + std::string(joint_list[j].name) + "( " + radians_literal(turns[j]) + " ); /* " +
                     std::to_string(turns[j]) + " degrees */\n";
        // The hold step tests before it counts, so a delay of d gives d + 1 runs: for 5 frames 3
        // is stored and the hold step runs 4 times. At 257 frames it is 255, the most a uint8_t
        // holds.
        if (s.frames > 1) t += "     pp->delay = " + std::to_string(s.frames - 2) + ";\n";
        t += "     pp->next_motion = " + after + ";\n}\n";
        if (s.frames == 1) continue;
        const std::string& hold = names[n++];
        const std::string next = n < names.size() ? names[n] : "0";
        t += "\nvoid " + hold + "( PLAYER *pp ) /* frames " + std::to_string(s.frame + 2) + " to " +
             std::to_string(s.frame + s.frames) + ": held */\n{\n";
        t += "     if ( pp->delay != 0 ) {\n          pp->delay--;\n          pp->next_motion = " + hold +
             ";\n     } else {\n          pp->next_motion = " + next + ";\n     }\n}\n";
    }
    return t;
}
