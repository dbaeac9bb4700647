// pose-tool export, checked by tools we did not write: assimp loads the OBJ and
// the glTF files with the body's vertices and faces, and the Khronos glTF
// validator finds nothing wrong with them.
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "pose_tool_fixture.h"

using namespace pose_tool_test;

namespace {

const std::string VALIDATOR = POSE_SOURCE_DIR "/build/tools/node_modules/gltf-validator";

using Export = ToolFolder;

// What a command printed on its standard output (and error).
std::string output_of(const std::string& cmd) {
    std::string out;
    if (std::FILE* p = ::popen((cmd + " 2>&1").c_str(), "r")) {
        char buf[4096];
        size_t got;
        while ((got = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, got);
        ::pclose(p);
    }
    return out;
}

// `assimp info` of a file (raw: as the file holds it, without assimp's
// triangulation and merging); count() is the value of a "Name: value" line, or -1.
struct Assimp {
    std::string text;
    explicit Assimp(const fs::path& file, bool raw) {
        text = output_of("assimp info '" + file.string() + "'" + (raw ? " -r" : ""));
    }
    long count(const std::string& field) const {
        const size_t at = text.find("\n" + field + ":");
        return at == std::string::npos ? -1 : std::atol(text.c_str() + at + field.size() + 2);
    }
    // [vertices / bones / faces] of every mesh listed.
    std::vector<std::pair<long, long>> meshes() const {
        std::vector<std::pair<long, long>> out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            long vertices, bones, faces;
            const size_t open = line.find("): [");
            if (open != std::string::npos &&
                std::sscanf(line.c_str() + open, "): [%ld / %ld / %ld |", &vertices, &bones, &faces) == 3)
                out.push_back({vertices, faces});
        }
        return out;
    }
    // The corners of the bounding box assimp reports ("Minimum point (x y z)").
    std::array<double, 3> point(const std::string& which) const {
        std::array<double, 3> p{-1e9, -1e9, -1e9};
        const size_t at = text.find(which + " point");
        if (at != std::string::npos)
            std::sscanf(text.c_str() + text.find('(', at), "(%lf %lf %lf)", &p[0], &p[1], &p[2]);
        return p;
    }
};

// The height of record n of the sample library, in model units.
double height_of(const Bytes& library, size_t n) {
    float lo = 1e30f, hi = -1e30f;
    for (int v = 0; v < 330; ++v) {
        float z;
        std::memcpy(&z, &library[n * RECORD + 10 + 12 * v + 8], 4);
        lo = std::min(lo, z), hi = std::max(hi, z);
    }
    return double(hi) - lo;
}

// The validator's counts ("errors=0 warnings=0 ... triangles=560 ...") and messages.
std::string validate(const fs::path& glb) {
    return output_of("node '" POSE_SOURCE_DIR "/tests/gltf_validate.js' '" + VALIDATOR + "' '" + glb.string() + "'");
}

// What a viewer shows of a glb, read by tests/gltf_probe.js: the base pose,
// base + each morph target (by name), and the animation's keys "TIME:TARGET".
struct Shown {
    std::vector<std::pair<std::string, std::vector<double>>> poses;
    std::string keys;
};

Shown probe(const fs::path& glb) {
    Shown shown;
    std::istringstream in(output_of("node '" POSE_SOURCE_DIR "/tests/gltf_probe.js' '" + glb.string() + "'"));
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("keys ", 0) == 0) shown.keys = line.substr(5);
        if (line.rfind("pose ", 0) != 0) continue;
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        const std::string name = line.substr(5, tab - 5);
        std::istringstream fields(line.substr(tab + 1));
        std::vector<double> values;
        for (double v; fields >> v;) values.push_back(v);
        shown.poses.push_back({name, values});
    }
    return shown;
}

// Record n's vertices in the export's axes: (y, z, x) / 61, y up, metres.
std::vector<double> exported_points(const Bytes& library, size_t n) {
    std::vector<double> out;
    for (int v = 0; v < 330; ++v) {
        float p[3];
        std::memcpy(p, &library[n * RECORD + 10 + 12 * v], 12);
        for (const float c : {p[1], p[2], p[0]}) out.push_back(c / 61.0);
    }
    return out;
}

void expect_points(const std::vector<double>& shown, const std::vector<double>& expected) {
    ASSERT_EQ(shown.size(), expected.size());
    for (size_t i = 0; i < shown.size(); ++i) ASSERT_NEAR(shown[i], expected[i], 1e-6) << "coordinate " << i;
}

// Each outside tool a test uses, "" when it is there, so that a test skips
// only for a tool it needs.
std::string missing_assimp() {
    return output_of("assimp version").find("Version") == std::string::npos
               ? "assimp is missing: install assimp-utils (./test.sh does)"
               : "";
}
std::string missing_validator() {
    if (output_of("node --version").rfind("v", 0) != 0) return "node is missing: install nodejs (./test.sh does)";
    return fs::exists(VALIDATOR + "/package.json")
               ? ""
               : "the glTF validator is missing: run .ci/install-gltf-validator (./test.sh does)";
}
std::string missing_both() {
    const std::string a = missing_assimp(), v = missing_validator();
    return a.empty() || v.empty() ? a + v : a + "; " + v;
}

long lines_starting(const std::string& text, const std::string& start) {
    long n = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) n += line.rfind(start, 0) == 0;
    return n;
}

TEST_F(Export, ObjHoldsTheBodysVerticesFacesAndColours) {
    SKIP_IF_MISSING(missing_assimp());
    ASSERT_EQ(tool("export 0 -o body.obj"), 0) << err_;
    const std::string obj = read_text(dir_ / "body.obj"), mtl = read_text(dir_ / "body.mtl");
    EXPECT_EQ(lines_starting(obj, "v "), 330);
    EXPECT_EQ(lines_starting(obj, "f "), 288);
    EXPECT_EQ(lines_starting(obj, "usemtl "), 17);  // the runs of one colour in face order
    EXPECT_NE(obj.find("mtllib body.mtl\n"), std::string::npos);
    // The first face is the head's crown 0 1 2 3, the last the left sole,
    // both run the other way round so that they face out of the body (every
    // face's winding is checked in test_pose_tool_rig).
    EXPECT_NE(obj.find("\nf 1 4 3 2\n"), std::string::npos);
    EXPECT_NE(obj.find("\nf 325 330 329 328 327 326\n"), std::string::npos);
    // Materials: the full-light end of each ramp of PALETTE.DAT, in the
    // linear values renderers read (the shirt's screen 134 174 255 would
    // otherwise show as about 192 215 255).
    const Bytes pal = read_bytes(dir_ / "PALETTE.DAT");
    for (int ramp : {16, 48, 64}) {
        const int c = ramp + 15;
        char kd[96];
        auto eight = [&](int k) {
            const double screen = ((pal[3 * c + k] << 2) | (pal[3 * c + k] >> 4)) / 255.0;
            return screen <= 0.04045 ? screen / 12.92 : std::pow((screen + 0.055) / 1.055, 2.4);
        };
        std::snprintf(kd, sizeof kd, "newmtl colour_%d\nKd %.6f %.6f %.6f\n", c, eight(0), eight(1), eight(2));
        EXPECT_NE(mtl.find(kd), std::string::npos) << kd << mtl;
    }

    // As the file holds them: 288 polygons of 1136 corners in all (OBJ
    // vertices are not shared in assimp's reading); triangulated: 560
    // triangles on 336 vertices, the 330 body vertices and one more wherever
    // faces of two colours meet.
    const Assimp raw(dir_ / "body.obj", true), cooked(dir_ / "body.obj", false);
    EXPECT_EQ(raw.count("Faces"), 288) << raw.text;
    EXPECT_EQ(raw.count("Vertices"), 1136) << raw.text;
    EXPECT_EQ(cooked.count("Faces"), 560) << cooked.text;
    EXPECT_EQ(cooked.count("Vertices"), 336) << cooked.text;
    EXPECT_EQ(cooked.count("Materials"), 3) << cooked.text;
    // y is up, in metres: the standing fighter about 1.8 m tall.
    const double metres = cooked.point("Maximum")[1] - cooked.point("Minimum")[1];
    EXPECT_NEAR(metres, height_of(library_, 0) / 61.0, 1e-5) << cooked.text;
    EXPECT_NEAR(metres, 1.8, 0.05);
}

TEST_F(Export, GlbPassesTheValidatorAndLoadsInAssimp) {
    SKIP_IF_MISSING(missing_both());
    for (int n : {0, 3, 10}) {
        SCOPED_TRACE(n);
        ASSERT_EQ(tool("export " + std::to_string(n) + " -o body.glb"), 0) << err_;
        // One draw per colour, each over the body's 330 vertices: 3 x 330;
        // 560 triangles in all.
        const std::string report = validate(dir_ / "body.glb");
        EXPECT_EQ(report.rfind("errors=0 warnings=0 infos=0 vertices=990 triangles=560 drawcalls=3 materials=3 "
                               "animations=0 morph=false\n",
                               0),
                  0u)
            << report;
        const Assimp raw(dir_ / "body.glb", true), cooked(dir_ / "body.glb", false);
        const auto meshes = raw.meshes();
        ASSERT_EQ(meshes.size(), 3u) << raw.text;
        long faces = 0;
        for (const auto& [vertices, f] : meshes) {
            EXPECT_EQ(vertices, 330);
            faces += f;
        }
        EXPECT_EQ(faces, 560);
        EXPECT_EQ(cooked.count("Faces"), 560) << cooked.text;
        EXPECT_EQ(cooked.count("Vertices"), 336) << cooked.text;
    }
    // What a viewer shows is the record, in metres, y up; nothing moves.
    ASSERT_EQ(tool("export 3 -o body.glb"), 0);
    const Shown shown = probe(dir_ / "body.glb");
    ASSERT_EQ(shown.poses.size(), 1u);
    expect_points(shown.poses[0].second, exported_points(library_, 3));
    EXPECT_EQ(shown.keys, "");

    // The standing fighter about 1.8 m tall, y up.
    ASSERT_EQ(tool("export 0 -o body.glb"), 0);
    const Assimp cooked(dir_ / "body.glb", false);
    EXPECT_NEAR(cooked.point("Maximum")[1] - cooked.point("Minimum")[1], height_of(library_, 0) / 61.0, 1e-5);
}

TEST_F(Export, ASequenceIsAnAnimationOfMorphTargets) {
    SKIP_IF_MISSING(missing_both());
    for (const char* seq : {"WALK.SEQ", "FIGHT.SEQ"}) {
        SCOPED_TRACE(seq);
        ASSERT_EQ(tool(std::string("export --sequence ") + seq + " --fps 8 -o seq.glb"), 0) << err_;
        const std::string report = validate(dir_ / "seq.glb");
        EXPECT_EQ(report.rfind("errors=0 warnings=0 infos=0 vertices=990 triangles=560 drawcalls=3 materials=3 "
                               "animations=1 morph=true\n",
                               0),
                  0u)
            << report;
        const Assimp cooked(dir_ / "seq.glb", false);
        EXPECT_EQ(cooked.count("Animations"), 1) << cooked.text;
        EXPECT_EQ(cooked.count("Faces"), 560) << cooked.text;
    }
    // FIGHT.SEQ is 1 8 9 10 1: the first pose is the base, the three others
    // targets, each at full weight showing its record, keyed in order at 8
    // per second and back to the base (-1: no target).
    const Shown shown = probe(dir_ / "seq.glb");
    ASSERT_EQ(shown.poses.size(), 4u);
    const struct {
        const char* name;
        size_t record;
    } poses[] = {{"base", 1}, {"8 l_punch", 8}, {"9 r_punch", 9}, {"10 kick", 10}};
    for (size_t k = 0; k < std::size(poses); ++k) {
        SCOPED_TRACE(poses[k].name);
        EXPECT_EQ(shown.poses[k].first, poses[k].name);
        expect_points(shown.poses[k].second, exported_points(library_, poses[k].record));
    }
    EXPECT_EQ(shown.keys, "0:-1 0.125:0 0.25:1 0.375:2 0.5:-1 0.625:-1");
}

TEST_F(Export, RefusesWhatItCannotWrite) {
    const Refusal cases[] = {
        {"export 0 -o x.stl", 2, "writes .obj or .glb files, not \".stl\""},
        {"export 0", 2, "wants -o FILE.obj or -o FILE.glb"},
        {"export 0 --fps 5 -o x.glb", 2, "--fps goes with --sequence"},
        {"export --sequence WALK.SEQ -o x.obj", 2, "writes a sequence, a library or a rig only as .glb"},
        {"export 0 --rig -o x.obj", 2, "writes a sequence, a library or a rig only as .glb"},
        {"export --all -o x.glb", 2, "--all goes with --rig"},
        {"export 0 --rest 1 -o x.glb", 2, "--rest goes with --rig"},
        {"export 0 --rig --step -o x.glb", 2, "--step goes with --rig --sequence"},
        {"export --all --sequence WALK.SEQ --rig -o x.glb", 2, "takes --sequence or --all, not both"},
        {"export 0 --rig --rig -o x.glb", 2, "--rig given twice"},
        {"export 0 --rig --rest 13 -o x.glb", 1, "POSE_NEW.DAT: no record 13"},
        {"export --sequence WALK.SEQ --fps 0 -o x.glb", 2, "--fps wants a number above 0"},
        {"export 3 --sequence WALK.SEQ -o x.glb", 2, "takes no record number with --sequence"},
        {"export 13 -o x.glb", 1, "POSE_NEW.DAT: no record 13"},
        {"export 0 --rig --rest x_pose -o x.glb", 1, "POSE_NEW.DAT holds no record named \"x_pose\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        expect_refused(c);
        for (const char* f : {"x.stl", "x.glb", "x.obj", "x.mtl"}) EXPECT_FALSE(fs::exists(dir_ / f)) << f;
    }
}

// The rest record by name: the sample library's T and A poses, or any other.
TEST_F(Export, TheRestRecordIsNamedOrNumbered) {
    for (const auto& [name, number] : {std::pair{"t_pose", "11"}, std::pair{"a_pose", "12"}, std::pair{"kick", "10"}}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(tool(std::string("export 8 --rig --rest ") + name + " -o named.glb"), 0) << err_;
        ASSERT_EQ(tool(std::string("export 8 --rig --rest ") + number + " -o numbered.glb"), 0) << err_;
        EXPECT_EQ(read_bytes(dir_ / "named.glb"), read_bytes(dir_ / "numbered.glb"));
    }
}

}  // namespace
