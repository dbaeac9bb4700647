// pose-tool export: the posed fighter as OBJ (with its .mtl) or glTF binary:
// one record, a rig of bones posed and played by the library's records, or a
// sequence as morph targets.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/pose_tool/commands.h"
#include "tools/pose_tool/common.h"
#include "tools/pose_tool/export_motion.h"
#include "tools/pose_tool/gltf_write.h"
#include "tools/pose_tool/mesh_files.h"
#include "tools/pose_tool/names.h"
#include "tools/pose_tool/winding.h"

namespace {

// Both the usage text and the check of --fps use this, but the check's message spells out 1000, so
// the two change together.
constexpr float MAX_FPS = 1000;

// Goes to stdout when help was asked for and to stderr after a usage error. The text is a printf
// format with two %g, filled in order by the units to the metre and the highest rate; a percent
// sign added to it has to be doubled.
void usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: pose-tool export N [--lib LIB] [--ground] -o FILE.obj\n"
                 "       pose-tool export N [--lib LIB] [--ground] [--rig RIG...] -o FILE.glb\n"
                 "       pose-tool export --sequence FILE.SEQ [--lib LIB] [--fps F] [--ground]\n"
                 "                        [--rig RIG... [--step]] -o FILE.glb\n"
                 "       pose-tool export --all --rig RIG... [--fps F] [--lib LIB] [--ground] -o FILE.glb\n"
                 "       pose-tool export --motion FILE.motion [--lib LIB] [--rig [--rest M]] -o FILE.glb\n"
                 "  RIG: [--rest M|NAME] [--rotations-only] [--names ours|humanoid]\n\n"
                 "Writes record N of the pose library (default ./POSE_NEW.DAT) for other 3D tools,\n"
                 "in metres (%g model units to the metre, so the fighter stands about 1.8 m),\n"
                 "y up, the fighter's front towards +z, every face wound to face outward,\n"
                 "coloured as each face shows at full light in PALETTE.DAT (read from beside\n"
                 "the library):\n"
                 "  FILE.obj  the 330 vertices and the 288 faces, and FILE.mtl beside it with\n"
                 "            one material per face colour (in linear colour, as renderers read it)\n"
                 "  FILE.glb  glTF 2.0 binary: the 330 vertices, one primitive per colour\n"
                 "--rig       a skeleton of one bone per body part (head, torso, pelvis, upper\n"
                 "            arm, forearm, hand, the fingers' two segments, thigh, shin, foot),\n"
                 "            every vertex on its part's bone. Each bone starts on the hinge its\n"
                 "            joints turn it about, its x axis along that hinge, its y axis\n"
                 "            along the part to a tip inside it; an end bone marks the tip of\n"
                 "            the head, each foot and each finger, and a root on the floor under\n"
                 "            the pelvis follows it along the floor. The mesh is bound in record\n"
                 "            M (default 0), or in the first record named NAME (the sample\n"
                 "            library's t_pose and a_pose), and the bones pose it as record N.\n"
                 "            Each record's parts are fitted as rigid pieces; a record whose part\n"
                 "            has changed shape is refused. The nodes' extras hold each bone's\n"
                 "            name, length and hinges (the joint and its line in the bone's axes),\n"
                 "            the clips' extras the frame rate (and with --motion each frame's\n"
                 "            joint counters, whole degrees by joint name, and the record each\n"
                 "            frame starts from), which import --motion-out reads back\n"
                 "--rotations-only  every bone but the root only turns: the root takes all of\n"
                 "            the pelvis's travel, and what is left of each bone's move from its\n"
                 "            rest place is dropped; the largest distance that puts a vertex from\n"
                 "            its place is printed (a joint the editor has turned off its hinge,\n"
                 "            as the sample punches and kick have, adds its move)\n"
                 "--names humanoid  the bones named as retargeting tools look for them (Hips,\n"
                 "            Spine, Head, LeftArm, LeftForeArm, LeftHand, LeftHandIndex1,\n"
                 "            LeftUpLeg, LeftLeg, LeftFoot, ..., Root); ours stay in the extras\n"
                 "--sequence  the sequence's poses (entries up to the first negative one) in\n"
                 "            order, F per second (above 0, at most %g; default 8), and back to\n"
                 "            the first: with --rig one animation of the bones, blended between\n"
                 "            poses (--step holds each pose, as the editor plays it); without,\n"
                 "            morph targets\n"
                 "--all       every record as its own clip, named after the record, holding its\n"
                 "            pose for one frame at F per second\n"
                 "--motion    a motion file (see the README) as one animation in the game's\n"
                 "            timing: a key per game frame at the file's fps, each held until\n"
                 "            the next; with --rig the bones, without morph targets\n"
                 "--ground    puts the lowest point of each pose on the floor\n"
                 "Names are written as UTF-8 (a name the editor's files hold in Johab as its\n"
                 "Hangul); the file's objects are named after the record, the sequence file or\n"
                 "the library.\n",
                 UNITS_PER_METRE, MAX_FPS);
}

// Keeps the dot and the letter case, so ".GLB" does not match ".glb" in the checks below. A file
// called just ".glb" has no extension at all.
std::string extension(const std::string& path) { return std::filesystem::path(path).extension().string(); }
std::string stem(const std::string& path) { return std::filesystem::path(path).stem().string(); }

// The record's points in exchange axes; with `ground`, lifted or lowered so
// that the lowest one is on the floor.
std::vector<Point3> points_of(const PoseRecord& record, bool ground) {
    // Needs a record that refuse_unfinite has passed, since a NaN would spoil the search for the
    // lowest point. Index 1 is the height. The lowest value is found before any point moves, and
    // taking it away leaves that point at exactly 0: heights of -0.25 and 1.5 become 0 and 1.75.
    std::vector<Point3> out;
    for (const BodyPoint& p : record_positions(record)) out.push_back(exchange_axes(p));
    if (ground) {
        float low = out[0][1];
        for (const Point3& p : out) low = std::min(low, p[1]);
        for (Point3& p : out) p[1] = static_cast<float>(double(p[1]) - low);
    }
    return out;
}

// A record with a coordinate that is not a finite number cannot be drawn or
// fitted: 0, or the status after naming the record and its first such vertex.
int refuse_unfinite(const char* sub, const std::string& lib, const PoseRecord& record, int n) {
    // Looks at the positions as stored, before any change of axes or grounding, and stops at the
    // first bad vertex.
    const BodyPositions points = record_positions(record);
    for (int v = 0; v < BODY_VERTICES; ++v)
        if (!std::isfinite(points[v].x) || !std::isfinite(points[v].y) || !std::isfinite(points[v].z))
            return report(EXIT_PROBLEM, sub, "%s: record %d, vertex %d is not a finite position; nothing written",
                          lib.c_str(), n, v);
    return 0;
}

// A record without a name is called by its number, such as "pose 7", so meshes, clips and morph
// targets still get a label.
std::string shown_name(const PoseRecord& record, int n) {
    const std::string name = utf8_name(record_name(record));
    return name.empty() ? "pose " + std::to_string(n) : name;
}

}  // namespace

// Checks the whole command line first, then loads the records and the palette, then takes one of
// three ways: OBJ text, a plain glTF mesh (with morph targets for a sequence), or a rig. The
// output is built in memory and written last, so a refused record or a failed fit leaves no
// half-made file. `numbers` holds the records to show, in order and with repeats; `records` and
// `library` hold their data, reached through record_of.
int cmd_export(int argc, char** argv) {
    const char* sub = "export";
    const Args args = parse_args(argc, argv, {"--lib", "--sequence", "--fps", "-o", "--rest", "--motion", "--names"},
                                 {"--rig", "--all", "--step", "--ground", "--rotations-only"});
    // Help comes before any complaint about the line, and the comma lets a void call share the
    // return.
    if (args.help) return usage(stdout), 0;
    // A motion export has rules of its own, so it leaves before the checks below, taking the
    // parsed arguments with it.
    if (args.has("--motion")) return export_motion(args);
    const bool sequence = args.has("--sequence"), all = args.has("--all"), rigged = args.has("--rig");
    const bool ground = args.has("--ground");
    const std::string out = args.get("-o");
    const std::string ext = extension(out);
    std::string problem = args.error;
    // Keeps the first problem only, starting with a parse error, so the order of the calls decides
    // which message is shown. Without -o the extension is empty and would fail its check as well,
    // but the missing -o is what gets named. The conditions themselves are all evaluated, even
    // after a problem is found.
    auto unless = [&](bool fine, const std::string& why) {
        if (problem.empty() && !fine) problem = why;
    };
    unless(args.has("-o"), "wants -o FILE.obj or -o FILE.glb");
    unless(!(sequence && all), "takes --sequence or --all, not both");
    // A single record is the one form that takes a positional argument; a sequence or the whole
    // library already says which records are meant.
    unless(args.positional.size() == (sequence || all ? 0u : 1u),
           sequence || all ? "takes no record number with --sequence or --all" : "wants one record number");
    unless(ext == ".glb" || (ext == ".obj" && !sequence && !all && !rigged),
           sequence || all || rigged ? "writes a sequence, a library or a rig only as .glb"
                                     : "writes .obj or .glb files, not \"" + ext + "\"");
    unless(!args.has("--fps") || sequence || all, "--fps goes with --sequence or --all");
    unless(!all || rigged, "--all goes with --rig");
    unless(!args.has("--rest") || rigged, "--rest goes with --rig");
    unless(!args.has("--step") || (rigged && sequence), "--step goes with --rig --sequence");
    unless(!args.has("--rotations-only") || rigged, "--rotations-only goes with --rig");
    unless(!args.has("--names") || rigged, "--names goes with --rig");
    unless(!args.has("--names") || args.get("--names") == "ours" || args.get("--names") == "humanoid",
           "--names wants ours or humanoid");
    float fps = 8;
    // parse_float writes straight into fps, and runs only when --fps was given, so the default of
    // 8 stays otherwise.
    unless(!args.has("--fps") || (parse_float(args.get("--fps"), fps) && fps > 0 && fps <= MAX_FPS),
           "--fps wants a number above 0 and at most 1000");
    if (!problem.empty()) {
        report(EXIT_USAGE, sub, "%s", problem.c_str());
        return usage(stderr), EXIT_USAGE;
    }

    // The records the export uses, by number: a single record (and the rest
    // record) read alone, a sequence's or every record from the whole library.
    const std::string lib = args.get("--lib", "POSE_NEW.DAT");
    // A name is looked up here and becomes a number; a number comes back unchecked and is tested
    // when the record is picked or read. Without --rig the "0" is a filler that nothing reads, so
    // a library is not searched for it.
    const std::string rest_text = rigged ? number_or_name(sub, lib, args.get("--rest", "0")) : "0";
    // Empty means the reason has already been printed.
    if (rest_text.empty()) return EXIT_PROBLEM;
    std::map<int, PoseRecord> records;
    std::vector<int> numbers;
    uint8_t palette[768];
    int rest = 0;
    // --all reads its records where the library holds them.
    PoseLibrary library;
    if (sequence || all) {
        if (!open_library(sub, lib, library)) return EXIT_PROBLEM;
        // Fills `numbers` in playing order, repeats included, and has checked each against the
        // library, so the indexing below stays in range.
        if (sequence && !open_sequence(sub, args.get("--sequence"), lib, library, numbers)) return EXIT_PROBLEM;
        if (all)
            for (int n = 0; n < static_cast<int>(library.records.size()); ++n) numbers.push_back(n);
        if (numbers.empty()) return report(EXIT_PROBLEM, sub, "%s holds no whole record", lib.c_str());
        if (sequence)
            for (const int n : numbers) records[n] = library.records[n];
        // A sequence that uses record 0, with no --rest given, needs no check: rest stays 0 and
        // the record is already in the map. With --all the map is still empty at this point, so
        // the check runs.
        if (rigged && (args.has("--rest") || !records.count(0)))
            if (const int rc = pick_record(sub, lib, library, rest_text, rest)) return rc;
        // The rest record may lie outside the sequence, so it is added to the map but not to
        // `numbers`, which would play it.
        if (rigged) records[rest] = library.records[rest];
    } else {
        std::vector<std::string> wanted{args.positional[0]};
        if (rigged) wanted.push_back(rest_text);
        if (const int rc = open_records(sub, lib, wanted, numbers, records)) return rc;
        // The texts were N and the rest record, so for 12 and 0 `numbers` comes back as 12, 0. The
        // second is taken off to leave only what is to be posed.
        if (rigged) rest = numbers[1], numbers.pop_back();
    }
    for (const auto& [n, record] : records)
        if (const int rc = refuse_unfinite(sub, lib, record, n)) return rc;
    // With --all the map holds just the rest record, so the library's own records have to be gone
    // through as well.
    if (all)
        for (const int n : numbers)
            if (const int rc = refuse_unfinite(sub, lib, library.records[n], n)) return rc;
    // Gives a reference into the library or the map without copying a record, so neither may be
    // changed while one is in use. Outside --all a number missing from the map throws, which the
    // loading above rules out.
    const auto record_of = [&](int n) -> const PoseRecord& {
        return all && !records.count(n) ? library.records[n] : records.at(n);
    };
    if (!open_palette(sub, beside(lib, "PALETTE.DAT"), palette)) return EXIT_PROBLEM;

    // `numbers` cannot be empty here: a sequence without poses and a library without records were
    // refused, and a single export holds exactly one. The first record therefore stands for the
    // whole file in the faces and, for a single record, in the name.
    pose_body(record_positions(record_of(numbers[0])));
    const std::vector<BodyFace> drawn = body_faces();
    const std::string name = sequence ? stem(args.get("--sequence"))
                             : all    ? stem(lib)
                                      : shown_name(record_of(numbers[0]), numbers[0]);

    if (ext == ".obj") {
        const MeshPose pose{name, points_of(record_of(numbers[0]), ground)};
        // The .mtl takes the .obj's path with the ending changed, so "out/a.obj" goes with
        // "out/a.mtl". Inside the .obj only "a.mtl" is written, so the pair can be moved to
        // another folder together.
        const std::string mtl = std::filesystem::path(out).replace_extension(".mtl").string();
        const std::string obj =
            obj_text(pose, outward_faces(drawn, pose.points), std::filesystem::path(mtl).filename().string(),
                     "pose-tool export: record " + std::to_string(numbers[0]) + " of " + lib);
        const std::string materials = mtl_text(drawn, palette);
        // Both checked before either is written, then the .obj first: a
        // failed write after it leaves an .obj whose colours are missing,
        // never new colours beside an old .obj.
        const bool ok = may_write(sub, out) && may_write(sub, mtl) && write_whole(sub, out, {obj.begin(), obj.end()}) &&
                        write_whole(sub, mtl, {materials.begin(), materials.end()});
        return ok ? 0 : EXIT_PROBLEM;
    }

    if (!rigged) {
        const MeshPose base{name, points_of(record_of(numbers[0]), ground)};
        // The winding is worked out on the base pose after grounding, and the morph targets below
        // share these faces.
        const std::vector<BodyFace> faces = outward_faces(drawn, base.points);
        if (!sequence) return write_whole(sub, out, glb_bytes(name, base, faces, palette, nullptr, nullptr)) ? 0 : 1;
        // One morph target per pose other than the first, keyed in the
        // sequence's order (-1: the base itself).
        GlbMorphs morphs;
        morphs.fps = fps;
        morphs.animation = name;
        // Maps a record to its target, so a repeated pose is stored once. The sequence 4, 2, 4, 7
        // makes targets 0 for record 2 and 1 for record 7, and the keys -1, 0, -1, 1, followed by
        // the closing -1.
        std::map<int, int> target_of;
        for (const int n : numbers) {
            if (n != numbers[0] && !target_of.count(n)) {
                target_of[n] = static_cast<int>(morphs.targets.size());
                morphs.targets.push_back(
                    {std::to_string(n) + " " + shown_name(record_of(n), n), points_of(record_of(n), ground)});
                // One set of faces serves every target: a pose mirrored
                // against the first has its limbs' faces the other way round.
                const std::vector<BodyFace> own = outward_faces(drawn, morphs.targets.back().points);
                size_t inward = 0;
                // Both lists come from `drawn` in the same order, so face f is the same face in
                // each and differing corners mean that its winding was turned.
                for (size_t f = 0; f < own.size(); ++f) inward += own[f].corners != faces[f].corners;
                // Only a warning: the status of 0 is dropped and the export goes on.
                if (inward > 0)
                    report(0, sub, "record %d (a mirror of record %d?) shows %zu faces inward as a morph target", n,
                           numbers[0], inward);
            }
            morphs.keys.push_back(n == numbers[0] ? -1 : target_of[n]);
        }
        // Brings the animation back to the first pose, so a sequence of n entries has n + 1 keys.
        morphs.keys.push_back(-1);
        return write_whole(sub, out, glb_bytes(name, base, faces, palette, nullptr, &morphs)) ? 0 : EXIT_PROBLEM;
    }

    // The rig: bound in the rest record, each record a rigid motion per part.
    const std::vector<Point3> rest_points = points_of(record_of(rest), ground);
    GlbRig rig;
    rig.skeleton = build_skeleton(rest_points);
    rig.rotations_only = args.has("--rotations-only");
    rig.humanoid_names = args.get("--names") == "humanoid";
    rig.fps = fps;
    // Both are in metres, like the points, and are multiplied by 1000 where they are printed as
    // millimetres.
    double worst = 0, error = 0;
    int worst_record = rest, worst_part = 0, error_record = rest;
    size_t posed_records = 0;
    // The joints' transforms for record n, or the status after saying why not.
    const auto pose = [&](int n, std::vector<Rigid>& local) {
        // Finds the motion that carries each part from the rest pose to the record. The residual
        // is how far the worst part is from keeping its shape; beyond the tolerance bones could
        // not reproduce the record, so the export ends before writing.
        const PosedRig posed = pose_rig(rest_points, points_of(record_of(n), ground));
        if (posed.residual > RIGID_TOLERANCE)
            return report(EXIT_PROBLEM, sub,
                          "%s: record %d is not the rest record %d moved part by part: its %s is %.3g mm out of "
                          "shape (more than %.3g); nothing written",
                          lib.c_str(), n, rest, body_parts[posed.worst_part].name, posed.residual * 1000,
                          RIGID_TOLERANCE * 1000);
        // With >= a record that fits perfectly still replaces the starting values, so the summary
        // names a record that was really posed. Among equal residuals the last one is named.
        if (posed.residual >= worst) worst = posed.residual, worst_record = n, worst_part = posed.worst_part;
        PosedJoints joints = posed_joints(rig.skeleton, rest_points, posed.motion, rig.rotations_only);
        // How far the joints put a vertex from its place, kept apart from the residual because it
        // is printed only with --rotations-only.
        if (joints.error >= error) error = joints.error, error_record = n;
        local = std::move(joints.local);
        ++posed_records;
        return 0;
    };
    const MeshPose bind{name, rest_points};
    // Wound on the rest pose, since that is the shape the mesh is bound in; the bones then carry
    // the faces along.
    const std::vector<BodyFace> faces = outward_faces(drawn, rest_points);
    std::vector<uint8_t> bytes;
    if (all) {
        // Clip by clip into the file as it is made: nothing per record stays.
        rig.shown = posed_joints(rig.skeleton, rest_points, {}, false).local;
        // The writer is given the rig's address, so the rig, its shown pose included, is filled in
        // first.
        GlbWriter writer(name, bind, faces, palette, &rig, nullptr);
        for (const int n : numbers) {
            // One key at time 0, with one empty set of joint transforms that pose() fills in on
            // the next line.
            GlbClip clip{shown_name(record_of(n), n), {0.0}, {{}}, false, {}, {}};
            // A record that does not fit ends the whole export, and the clips already added are
            // dropped with the writer, as nothing is on disk yet.
            if (const int rc = pose(n, clip.locals[0])) return rc;
            writer.add_clip(clip);
        }
        bytes = writer.bytes();
    } else {
        // Kept by record number, so a pose that a sequence repeats is fitted once and counted once
        // in the summary.
        std::map<int, std::vector<Rigid>> locals;
        for (const int n : numbers)
            if (!locals.count(n))
                if (const int rc = pose(n, locals[n])) return rc;
        if (sequence) {
            GlbClip clip{name, {}, {}, args.has("--step"), {}, {}};
            // Runs one step past the end, and the remainder wraps that step to the first pose.
            // Three poses at 8 per second get keys at 0, 0.125, 0.25 and 0.375 seconds, the last
            // equal to the first, so the third pose also gets its full time.
            for (size_t k = 0; k <= numbers.size(); ++k) {
                clip.times.push_back(double(k) / fps);
                clip.locals.push_back(locals[numbers[k % numbers.size()]]);
            }
            rig.clips.push_back(clip);
        }
        // A viewer that plays no animation shows the first pose. For a single record this is the
        // whole result, as no clip is added.
        rig.shown = locals[numbers[0]];
        bytes = glb_bytes(name, bind, faces, palette, &rig, nullptr);
    }
    // The summary is printed only once the file is in place, so its appearing on stdout means the
    // export succeeded.
    if (!write_whole(sub, out, bytes)) return EXIT_PROBLEM;
    std::printf("%s: %zu record%s as rigid parts; largest residual %.3g mm (record %d, %s)", out.c_str(), posed_records,
                posed_records == 1 ? "" : "s", worst * 1000, worst_record, body_parts[worst_part].name);
    if (rig.rotations_only)
        std::printf("; turns alone put a vertex at most %.3g mm from its place (record %d)", error * 1000,
                    error_record);
    std::printf("\n");
    return 0;
}
