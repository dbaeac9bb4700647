// pose-tool import: a pose made in another tool, back as a record of the pose
// library. It takes a rig of our skeleton (the bones as the file poses them,
// or as one of its clips has them at a moment) or a mesh of our 330 vertices
// in our order, from glTF (binary or text) or OBJ, and appends it the way the
// editor saves: whole or not at all.
// The file is read and checked by import_read.h and fitted onto the body by
// import_fit.h; this is the command around them.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/write_file.h"
#include "poses/file_format.h"
#include "tools/pose_tool/commands.h"
#include "tools/pose_tool/common.h"
#include "tools/pose_tool/import_fit.h"
#include "tools/pose_tool/import_motion.h"
#include "tools/pose_tool/names.h"

namespace {

// Turns a pose from another tool's file into one record appended to the pose library. The command
// line is checked first; then an OBJ or glTF reader yields points in exchange axes and metres plus
// a suggested name. Those points are range-checked, turned into model axes and units, shifted onto
// the body's own reference vertices and packed into a record with the name. The append comes last,
// so a refusal at an earlier step leaves the library as it was. With --motion-out, control passes
// to import_motion before the library path is even chosen.
void usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: pose-tool import FILE [--lib LIB] [--name NAME] [--rest M] [--clip NAME [--time T]]\n"
                 "       pose-tool import FILE.glb --motion-out OUT.motion [--clip NAME]\n\n"
                 "Appends to the pose library LIB (default ./POSE_NEW.DAT) the pose FILE holds:\n"
                 "  a rig of our skeleton (as pose-tool export --rig writes it, or another tool\n"
                 "  saves it back), posed by its bones' transforms, or with --clip by that\n"
                 "  animation at T seconds (default 0, at most the clip's end); the rig must\n"
                 "  be bound in record M of LIB (default 0; or the first record named M), as\n"
                 "  it was exported, its bones named as ours or with ours in their extras\n"
                 "  (export --names humanoid); its bones must only turn and move (a scaled\n"
                 "  or sheared bone is refused), and where its armature stands in the scene\n"
                 "  does not count;\n"
                 "  or a mesh of exactly the body's 330 vertices in the body's order (with\n"
                 "  --clip, its morph targets weighed as the clip has them at T).\n"
                 "FILE is .glb, .gltf or .obj, in pose-tool export's axes and metres. The record\n"
                 "is named NAME, or after the clip, the armature, the mesh's object or the\n"
                 "file: ASCII and Hangul (UTF-8), stored in the editor's Johab and cut to its\n"
                 "10 bytes; a name with another character is refused.\n"
                 "The pose is stored as the editor saves one, re-grounded: moved so that the\n"
                 "pelvis apex (vertex 37) stands on the vertical axis and the left sole's\n"
                 "corner (vertex 329) at height 0; where the file placed the body is not kept.\n"
                 "A file whose skeleton or vertex count does not match is refused with the\n"
                 "reason, and nothing is written.\n\n"
                 "With --motion-out, FILE's clip (the one named NAME, or the one carrying joint\n"
                 "counters) is written as the motion file OUT instead, no pose appended: the\n"
                 "frame rate, the record each frame starts from and each frame's 39 joint\n"
                 "counters as pose-tool export --motion --rig keeps them in the clip's extras,\n"
                 "each run of equal frames one held key. A clip without those extras (Blender\n"
                 "3.4 drops a clip's extras on its round trip), or with extras that do not match\n"
                 "it (another joint count, a counter that is no whole number, a frame rate\n"
                 "that is not a positive whole number, a length other than the clip's), is\n"
                 "refused with the reason, and nothing is written.\n");
}

}  // namespace

// Returns 0 on success or help, EXIT_USAGE for a bad command line and EXIT_PROBLEM for a refused
// file, name or library. The codes of import_motion and open_records are passed on unchanged.
int cmd_import(int argc, char** argv) {
    const char* sub = "import";
    const Args args = parse_args(argc, argv, {"--lib", "--name", "--clip", "--time", "--rest", "--motion-out"});
    // Help is answered before args.error is looked at, so it prints to stdout and returns 0 even
    // beside a faulty option.
    if (args.help) return usage(stdout), 0;
    // Holds the first complaint found: each later test runs only while it is empty. That order
    // also guards positional[0] below, which is read only once exactly one file is known to be
    // there.
    std::string problem = args.error;
    if (problem.empty() && args.positional.size() != 1) problem = "wants one file to import";
    float time = 0;
    if (problem.empty() && args.has("--time") && !args.has("--clip")) problem = "--time goes with --clip";
    if (problem.empty() && args.has("--time") && (!parse_float(args.get("--time"), time) || time < 0))
        problem = "--time wants seconds, 0 or more";
    const std::string file = problem.empty() ? args.positional[0] : "";
    std::string ext = std::filesystem::path(file).extension().string();
    // The cast to unsigned char matters: tolower is undefined for a negative char, which a
    // non-ASCII byte of the name may be. "Body.GLB" gives ".glb" here.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (problem.empty() && ext != ".glb" && ext != ".gltf" && ext != ".obj")
        problem = "reads .glb, .gltf or .obj files, not \"" + ext + "\"";
    if (!problem.empty()) {
        report(EXIT_USAGE, sub, "%s", problem.c_str());
        return usage(stderr), EXIT_USAGE;
    }
    remember_input(file);
    if (args.has("--motion-out")) return import_motion(args, file);
    const std::string lib = args.get("--lib", "POSE_NEW.DAT");

    ImportedPose read;
    try {
        if (ext == ".obj") {
            ObjMesh obj = read_obj(file);
            read.points = std::move(obj.points);
            read.name = std::move(obj.name);
        } else {
            Gltf g = read_gltf(file);
            // The rest record, for a rig: read alone, and only if the file
            // has a skin.
            std::vector<Point3> rest;
            int rest_number = 0;
            bool have_rest = false;
            LibraryShape shape;
            // A library that does not load is no error at this point. The rest stays absent, and
            // pose_of_skin refuses only if the skin has our bones; a skin of some other skeleton
            // still falls through to the mesh.
            if (has_skin(g) && library_shape(lib, shape) == LoadResult::loaded) {
                if (args.has("--rest")) {
                    std::vector<int> numbers;
                    std::map<int, PoseRecord> records;
                    const std::string rest_text = number_or_name(sub, lib, args.get("--rest"));
                    if (rest_text.empty()) return EXIT_PROBLEM;
                    // Used only to settle which record is meant; its positions are read again
                    // below, on the same path as the default record 0.
                    if (const int rc = open_records(sub, lib, {rest_text}, numbers, records)) return rc;
                    rest_number = numbers[0];
                }
                PoseRecord record;
                // The bound covers the default too: in a library of no records, 0 < 0 fails and
                // the rig has no rest.
                if (rest_number < shape.records && read_library_record(lib, rest_number, record)) {
                    for (const BodyPoint& p : record_positions(record)) rest.push_back(exchange_axes(p));
                    have_rest = true;
                }
            }
            // The null pointer, not an empty vector, is what says there is no rest record. The
            // text after it only names that record in refusals.
            read = pose_from_gltf(g, args.get("--clip"), time, have_rest ? &rest : nullptr,
                                  "record " + std::to_string(rest_number) + " of " + lib);
        }
    } catch (const ImportProblem& p) {
        return report(EXIT_PROBLEM, sub, "%s: %s; nothing written", file.c_str(), p.why.c_str());
    } catch (const std::exception& e) {
        // A check missed: still a refusal, never a crash.
        return report(EXIT_PROBLEM, sub, "%s: its glTF is not what it should be (%s); nothing written", file.c_str(),
                      e.what());
    }
    // Applies to both readers, before the values are narrowed to float. The isfinite test is
    // needed beside the limit because a NaN compares false with 1e6 and would pass it.
    for (size_t v = 0; v < read.points.size(); ++v)
        for (const double c : read.points[v])
            if (!std::isfinite(c) || std::fabs(c) > 1e6)
                return report(EXIT_PROBLEM, sub, "%s: vertex %zu is not a usable position; nothing written",
                              file.c_str(), v);

    // Back to model axes and units, then stored as the editor's save stores
    // a pose: relative to the pelvis apex across and the sole corner in height.
    BodyPositions model;
    // Relies on the reader having delivered BODY_VERTICES points; pose_from_gltf pushes exactly
    // that many for a rig and for a mesh.
    for (int v = 0; v < BODY_VERTICES; ++v) {
        const Vec3& p = read.points[v];
        auto units = [](double metres) { return static_cast<float>(metres * UNITS_PER_METRE); };
        // Undoes exchange_axes: the file's y is up and becomes the model's z, its z becomes x and
        // its x becomes y. A point at (1, 2, 3) metres lands at (3, 1, 2) times UNITS_PER_METRE.
        model[v] = {units(p[2]), units(p[0]), units(p[1])};
    }
    // Copied out before the loop, which moves these two vertices as well. Read inside it, the apex
    // would already be 0 for the vertices after it, and they would stay unshifted. With the apex
    // at x = 5, a vertex at x = 7 ends at 2.
    const double rx = model[PELVIS_APEX].x, ry = model[PELVIS_APEX].y, rz = model[LAST_BODY_VERTEX].z;
    for (BodyPoint& p : model)
        p = {static_cast<float>(p.x - rx), static_cast<float>(p.y - ry), static_cast<float>(p.z - rz)};
    std::string name = args.has("--name") ? args.get("--name") : read.name;
    // Reached also when --name is given but empty: the file's stem is used then, not the clip's or
    // mesh's name. "walk.glb" gives "walk".
    if (name.empty()) name = std::filesystem::path(file).stem().string();
    // Stored as the editor reads names, in Johab, cut to the record's 10 bytes.
    std::string johab, refused;
    // Called for its verdict and for the characters it refuses; the bytes stored come from
    // record_name_bytes below.
    if (!johab_name(utf8_name(name), johab, refused))
        return report(EXIT_PROBLEM, sub,
                      "%s: the name %s holds %s, which the editor cannot store (its names are ASCII and Hangul, in "
                      "Johab); give one with --name; nothing written",
                      file.c_str(), quoted_name(utf8_name(name)).c_str(), quoted_name(refused).c_str());
    // The braces zero the record, so a byte that neither setter fills is written as 0 and not as
    // leftover memory.
    PoseRecord record{};
    set_record_name(record, record_name_bytes(utf8_name(name)));
    set_record_positions(record, model);
    // The library is the one editor file a pose may go into.
    std::string base = std::filesystem::path(lib).filename().string();
    for (char& c : base) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The name is compared in capitals, so "pose_new.dat" passes as well. A library that
    // is_protected_file does not flag may have any name.
    if (is_protected_file(lib.c_str()) && base != "POSE_NEW.DAT")
        return report(EXIT_PROBLEM, sub, "will not append a pose to %s, which is no pose library; nothing written",
                      lib.c_str());
    std::error_code ec;
    // Compares the files themselves, so two spellings of one path or a link are caught. With ec
    // given it does not throw; a failed comparison, such as for a missing file, counts as
    // different and the append goes ahead.
    if (std::filesystem::equivalent(lib, file, ec) && !ec)
        return report(EXIT_PROBLEM, sub, "will not write over %s, which it reads; nothing written", lib.c_str());
    if (!report_save(sub, lib,
                     append_whole(lib.c_str(), record.data(), record.size(), POSE_RECORD_SIZE, MAX_POSE_RECORDS)))
        return EXIT_PROBLEM;
    // The name is read back from the record, so the message shows it as stored, after the cut to
    // 10 bytes.
    std::printf("%s: appended %s from %s\n", lib.c_str(), quoted(record_name(record)).c_str(), file.c_str());
    return 0;
}
