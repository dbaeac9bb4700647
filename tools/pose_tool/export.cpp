// pose-tool export: the posed fighter as OBJ (with its .mtl) or glTF binary,
// and a sequence as a glTF animation of morph targets.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/pose_tool/commands.h"
#include "tools/pose_tool/common.h"
#include "tools/pose_tool/mesh_files.h"

namespace {

constexpr float MAX_FPS = 1000;

void usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: pose-tool export N [--lib LIB] -o FILE.obj\n"
                 "       pose-tool export N [--lib LIB] -o FILE.glb\n"
                 "       pose-tool export --sequence FILE.SEQ [--lib LIB] [--fps F] -o FILE.glb\n\n"
                 "Writes record N of the pose library (default ./POSE_NEW.DAT) for other 3D tools,\n"
                 "in metres (%g model units to the metre, so the fighter stands about 1.8 m),\n"
                 "y up, the fighter's front towards +z, coloured as each face shows at full\n"
                 "light in PALETTE.DAT (read from beside the library):\n"
                 "  FILE.obj  the 330 vertices and the 288 faces as the body draws them, and\n"
                 "            FILE.mtl beside it with one material per face colour\n"
                 "  FILE.glb  glTF 2.0 binary: the 330 vertices, the faces cut into triangles\n"
                 "            in face order (one primitive per run of faces of one colour)\n"
                 "With --sequence, FILE.glb holds the sequence's poses (entries up to the first\n"
                 "negative one) as morph targets, one per pose, and an animation that shows\n"
                 "them in order, F per second (default 8), and returns to the first.\n",
                 UNITS_PER_METRE);
}

MeshPose mesh_pose(const PoseLibrary& library, int n) {
    MeshPose pose{record_name(library.records[n]), {}};
    for (const BodyPoint& p : record_positions(library.records[n])) pose.points.push_back(exchange_axes(p));
    return pose;
}

std::string extension(const std::string& path) { return std::filesystem::path(path).extension().string(); }

}  // namespace

int cmd_export(int argc, char** argv) {
    const char* sub = "export";
    const Args args = parse_args(argc, argv, {"--lib", "--sequence", "--fps", "-o"});
    if (args.help) return usage(stdout), 0;
    const bool sequence = args.has("--sequence");
    const std::string out = args.get("-o");
    const std::string ext = extension(out);
    std::string problem = args.error;
    if (problem.empty() && !args.has("-o")) problem = "wants -o FILE.obj or -o FILE.glb";
    if (problem.empty() && args.positional.size() != (sequence ? 0u : 1u))
        problem = sequence ? "takes no record number with --sequence" : "wants one record number";
    if (problem.empty() && ext != ".glb" && (sequence || ext != ".obj"))
        problem = sequence ? "writes a sequence only as .glb" : "writes .obj or .glb files, not \"" + ext + "\"";
    if (problem.empty() && args.has("--fps") && !sequence) problem = "--fps goes with --sequence";
    float fps = 8;
    if (problem.empty() && args.has("--fps") && (!parse_float(args.get("--fps"), fps) || fps <= 0 || fps > MAX_FPS))
        problem = "--fps wants a number above 0 and at most 1000";
    if (!problem.empty()) {
        report(EXIT_USAGE, sub, "%s", problem.c_str());
        return usage(stderr), EXIT_USAGE;
    }

    const std::string lib = args.get("--lib", "POSE_NEW.DAT");
    PoseLibrary library;
    uint8_t palette[768];
    if (!open_library(sub, lib, library)) return EXIT_PROBLEM;
    std::vector<int> numbers;
    if (sequence) {
        if (!open_sequence(sub, args.get("--sequence"), lib, library, numbers)) return EXIT_PROBLEM;
    } else {
        int n;
        if (const int rc = pick_record(sub, lib, library, args.positional[0], n)) return rc;
        numbers.push_back(n);
    }
    if (!open_palette(sub, beside(lib, "PALETTE.DAT"), palette)) return EXIT_PROBLEM;

    pose_body(record_positions(library.records[numbers[0]]));
    const std::vector<BodyFace> faces = body_faces();

    if (ext == ".obj") {
        const std::string mtl = std::filesystem::path(out).replace_extension(".mtl").string();
        const std::string obj =
            obj_text(mesh_pose(library, numbers[0]), faces, std::filesystem::path(mtl).filename().string(),
                     "pose-tool export: record " + std::to_string(numbers[0]) + " of " + lib);
        const std::string materials = mtl_text(faces, palette);
        const bool ok = write_whole(sub, mtl, {materials.begin(), materials.end()}) &&
                        write_whole(sub, out, {obj.begin(), obj.end()});
        return ok ? 0 : EXIT_PROBLEM;
    }

    // One morph target per distinct pose, keyed in the sequence's order.
    std::vector<MeshPose> poses;
    std::vector<int> target_of(library.records.size(), -1), keys;
    for (const int n : numbers) {
        if (target_of[n] < 0) {
            target_of[n] = static_cast<int>(poses.size());
            poses.push_back(mesh_pose(library, n));
            poses.back().name = std::to_string(n) + " " + poses.back().name;
        }
        keys.push_back(target_of[n]);
    }
    if (!sequence) {
        keys.clear();
        poses[0].name = record_name(library.records[numbers[0]]);
    } else {
        keys.push_back(keys.front());
    }
    const std::string name = std::filesystem::path(args.get("--sequence")).stem().string();
    return write_whole(sub, out, glb_bytes(poses, faces, palette, keys, fps, name)) ? 0 : EXIT_PROBLEM;
}
