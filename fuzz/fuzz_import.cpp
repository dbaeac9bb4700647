// pose-tool import's reading of other tools' files: the first byte says what
// the rest is (0: a binary glTF, 1: a text glTF and, after its first zero
// byte, the buffer it names as "b.bin", 2: an OBJ file), read and fitted onto
// the sample body as its rest record. Every input must end in a pose of the
// body's vertices or a refusal with its reason; anything else thrown is a
// check the reading missed.
#include <exception>

#include "fuzz_editor.h"
#include "poses/motion_file.h"
#include "tools/pose_tool/import_fit.h"
#include "tools/pose_tool/import_motion.h"

namespace {

std::vector<Point3> rest_points() {
    std::vector<Point3> rest;
    for (const BodyPoint& p : sample_body()) rest.push_back(exchange_axes(p));
    return rest;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string folder = "/dev/shm/pose-fuzz-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) {
        folder = std::filesystem::temp_directory_path().string() + "/pose-fuzz-XXXXXX";
        if (mkdtemp(folder.data()) == nullptr) std::abort();
    }
    if (chdir(folder.c_str()) != 0) std::abort();
    fuzz::scratch_folder() = folder;
    std::atexit(fuzz::remove_scratch_folder);
    fuzz::remove_scratch_folder_when_this_process_ends();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const std::vector<Point3> rest = rest_points();
    const uint8_t kind = data[0] % 3;
    const uint8_t* body = data + 1;
    size_t length = size - 1;
    const char* file = kind == 0 ? "x.glb" : kind == 1 ? "x.gltf" : "x.obj";
    if (kind == 1) {
        const auto* zero = static_cast<const uint8_t*>(std::memchr(body, 0, length));
        const size_t json = zero ? size_t(zero - body) : length;
        fuzz::write_file("b.bin", zero ? zero + 1 : body, zero ? length - json - 1 : 0);
        length = json;
    }
    fuzz::write_file(file, body, length);
    try {
        ImportedPose pose;
        if (kind == 2) {
            pose.points = read_obj(file).points;
        } else {
            // The clip as a motion file: refused with a reason, or one the
            // motion file's reader takes back.
            try {
                Gltf clip = read_gltf(file);
                FUZZ_CHECK(parse_motion(format_motion(motion_from_gltf(clip, "", "x"))).ok);
            } catch (const ImportProblem& p) {
                FUZZ_CHECK(!p.why.empty());
            }
            Gltf g = read_gltf(file);
            pose = pose_from_gltf(g, "", 0, &rest, "the sample body");
            // Every clip at its start, and at a moment inside its keys.
            Gltf again = read_gltf(file);
            if (again.doc.contains("animations"))
                for (const auto& clip : again.doc["animations"]) {
                    if (!clip.contains("name") || !clip["name"].is_string()) continue;
                    try {
                        pose_from_gltf(again, clip["name"].get<std::string>(), 0.1, &rest, "the sample body");
                    } catch (const ImportProblem&) {}
                }
        }
        FUZZ_CHECK(pose.points.size() == size_t(BODY_VERTICES));
    } catch (const ImportProblem& p) {
        FUZZ_CHECK(!p.why.empty());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "escaped: %s\n", e.what());
        FUZZ_CHECK(false);
    }
    return 0;
}
