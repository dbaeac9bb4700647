// pose-tool export --motion FILE.motion: a motion of ours as a glTF clip in
// the game's timing, one key per game frame at the motion's frame rate, each
// frame held until the next as the game shows it: morph targets, or with
// --rig the bones of our skeleton turned frame by frame.
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "geometry/store.h"
#include "poses/motion_file.h"
#include "poses/motion_frames.h"
#include "tools/pose_tool/export_motion.h"
#include "tools/pose_tool/gltf_write.h"
#include "tools/pose_tool/mesh_files.h"
#include "tools/pose_tool/winding.h"

namespace {

constexpr const char* SUB = "export";

// The body at PP = 0 now, in exchange axes.
std::vector<Point3> body_points() {
    // Reads the vertices through the global v_address, so the result is whatever pose was set
    // last. It is a copy, in vertex order, and later posing does not change it.
    std::vector<Point3> points;
    for (int i = 0; i < BODY_VERTICES; ++i)
        points.push_back(exchange_axes({v_address[i]->x, v_address[i]->y, v_address[i]->z}));
    return points;
}

}  // namespace

// Checks the options, then loads the motion, its records and the palette, then captures the body
// at each frame, and only then picks the morph or the rig form. The output file is written last,
// so a refusal on the way leaves it untouched.
int export_motion(const Args& args) {
    const std::string path = args.get("--motion"), out = args.get("-o");
    const bool rigged = args.has("--rig");
    std::string problem = args.error;
    // Keeps the first complaint: args.error comes before all the checks below, and a later failed
    // check does not replace an earlier one.
    auto unless = [&](bool fine, const char* why) {
        if (problem.empty() && !fine) problem = why;
    };
    // The size test must come first: for a shorter name, size() - 4 would wrap round and compare
    // would throw. "a.glb" passes, a bare ".glb" does not.
    unless(out.size() > 4 && out.compare(out.size() - 4, 4, ".glb") == 0, "writes a motion only as -o FILE.glb");
    unless(args.positional.empty(), "takes no record number with --motion");
    unless(!args.has("--sequence") && !args.has("--all"), "takes --motion, --sequence or --all, one of them");
    unless(!args.has("--fps"), "takes a motion's frame rate from its file, not from --fps");
    unless(!args.has("--step") && !args.has("--ground"), "--step and --ground go with records, not --motion");
    unless(!args.has("--rest") || rigged, "--rest goes with --rig");
    if (!problem.empty()) return report(EXIT_USAGE, SUB, "%s", problem.c_str());

    remember_input(path);
    const MotionParse parsed = read_motion_file(path.c_str());
    if (!parsed.ok) return report(EXIT_PROBLEM, SUB, "%s", motion_refusal_text(path.c_str(), parsed).c_str());
    const Motion& m = parsed.motion;
    const std::string lib = args.get("--lib", "POSE_NEW.DAT");
    MotionRecords keyed;
    std::string why;
    if (!read_motion_records(m, lib.c_str(), keyed, why)) return report(EXIT_PROBLEM, SUB, "%s", why.c_str());
    std::vector<int> numbers;
    std::map<int, PoseRecord> rest_record;
    // numbers and rest_record are filled just for a rig, with record 0 when --rest is not given;
    // the morph branch must not read them.
    if (rigged)
        if (const int rc = open_records(SUB, lib, {args.get("--rest", "0")}, numbers, rest_record)) return rc;
    uint8_t palette[768];
    if (!open_palette(SUB, beside(lib, "PALETTE.DAT"), palette)) return EXIT_PROBLEM;

    pose_body(record_positions(keyed.at(m.base)));
    const std::vector<BodyFace> drawn = body_faces();
    const int frames = motion_frame_count(m);
    std::vector<std::vector<Point3>> bodies;
    // Each posing overwrites the one body, so its points are copied out before the next frame is
    // posed.
    for (int f = 0; f < frames; ++f) {
        pose_motion_frame(m, keyed, f);
        bodies.push_back(body_points());
    }
    // The last frame stays up for its own frame time too.
    const auto time_of = [&](int k) { return static_cast<double>(k) / m.fps; };

    if (!rigged) {
        const MeshPose first{m.name, bodies[0]};
        GlbMorphs morphs;
        morphs.fps = m.fps;
        morphs.animation = m.name;
        // A target for each run of frames with one body; the first run is the mesh itself.
        for (int f = 0; f < frames; ++f) {
            // Frames are compared with the one before and with the first, not with older targets.
            // Bodies A A B A give keys -1 -1 0 -1 and one target; in A B C B the second B gets a
            // target of its own.
            if (f > 0 && bodies[f] == bodies[f - 1]) {
                morphs.keys.push_back(morphs.keys.back());
                continue;
            }
            if (bodies[f] == bodies[0]) {
                morphs.keys.push_back(-1);
                continue;
            }
            // The index is taken before the push, so it is the number of the target added next.
            morphs.keys.push_back(static_cast<int>(morphs.targets.size()));
            morphs.targets.push_back({m.name + " frame " + std::to_string(f + 1), bodies[f]});
        }
        // Repeats the last key, so that n frames give n + 1 keys and the last frame lasts as long
        // as the others.
        morphs.keys.push_back(morphs.keys.back());
        const std::vector<uint8_t> glb =
            glb_bytes(m.name, first, outward_faces(drawn, first.points), palette, nullptr, &morphs);
        return may_write(SUB, out) && write_whole(SUB, out, glb) ? 0 : EXIT_PROBLEM;
    }

    // The rest shape goes through the same axis change as the frames, since pose_rig compares the
    // two point by point.
    const std::vector<Point3> rest_points = [&] {
        std::vector<Point3> p;
        for (const BodyPoint& b : record_positions(rest_record.at(numbers[0]))) p.push_back(exchange_axes(b));
        return p;
    }();
    GlbRig rig;
    rig.skeleton = build_skeleton(rest_points);
    rig.fps = m.fps;
    GlbClip clip{m.name, {}, {}, true, {}, {}};
    double worst = 0;
    // Runs once more than there are frames, repeating the last one: 3 frames give keys at 0, 1, 2
    // and 3 frame times.
    for (int f = 0; f <= frames; ++f) {
        const PosedRig posed = pose_rig(rest_points, bodies[f < frames ? f : frames - 1]);
        // One frame over the tolerance refuses the whole export, before the output is opened.
        if (posed.residual > RIGID_TOLERANCE)
            return report(EXIT_PROBLEM, SUB,
                          "%s: frame %d is not the rest record %d moved part by part: its %s is %.3g mm out of shape; "
                          "nothing written",
                          path.c_str(), f + 1, numbers[0], body_parts[posed.worst_part].name, posed.residual * 1000);
        worst = std::max(worst, posed.residual);
        clip.times.push_back(time_of(f));
        clip.counters.push_back(frame_turns(m, f < frames ? f : frames - 1));
        clip.records.push_back(frame_record(m, f < frames ? f : frames - 1));
        clip.locals.push_back(posed_joints(rig.skeleton, rest_points, posed.motion, false).local);
    }
    // The nodes stand in the clip's first key, so a viewer that plays no animation shows the first
    // frame and not the rest record.
    rig.shown = clip.locals.front();
    rig.clips.push_back(clip);
    // The skin is bound in the rest shape, the same points the skeleton was built from; binding it
    // in a frame's shape would apply that frame's turns twice.
    const MeshPose bind{m.name, rest_points};
    const std::vector<uint8_t> glb = glb_bytes(m.name, bind, outward_faces(drawn, rest_points), palette, &rig, nullptr);
    if (!may_write(SUB, out) || !write_whole(SUB, out, glb)) return EXIT_PROBLEM;
    std::printf("%s: %d frames at %d a second as rigid parts; largest residual %.3g mm\n", out.c_str(), frames, m.fps,
                worst * 1000);
    return 0;
}
