// The rigged exports and the import, checked by reading the files ourselves
// and by tools we did not write: the Khronos validator, assimp, and Blender,
// which evaluates the skin and the animation itself.
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "body/joints.h"
#include "body/skeleton.h"
#include "geometry/arith.h"
#include "geometry/store.h"
#include "pose_tool_fixture.h"
#include "poses/file_format.h"
#include "poses/motion_file.h"
#include "poses/motion_timeline.h"
#include "poses/pose_file.h"
#include "text/johab.h"

using namespace pose_tool_test;
using nlohmann::json;

namespace {

const std::string VALIDATOR = POSE_SOURCE_DIR "/build/tools/node_modules/gltf-validator";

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

using Point = std::array<double, 3>;

double distance(const Point& a, const Point& b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

// Record n of library bytes in model units.
std::vector<Point> model_points(const Bytes& library, size_t n) {
    std::vector<Point> out;
    for (int v = 0; v < BODY_VERTICES; ++v) {
        const uint8_t* p = &library[n * RECORD + POSE_NAME_SIZE + POSE_POSITION_BYTES * v];
        out.push_back({get_le_float(p), get_le_float(p + 4), get_le_float(p + 8)});
    }
    return out;
}

// The same in the export's axes and metres.
std::vector<Point> exported(const std::vector<Point>& model) {
    std::vector<Point> out;
    for (const Point& p : model) out.push_back({p[1] / 61.0, p[2] / 61.0, p[0] / 61.0});
    return out;
}

std::string name_of(const Bytes& library, size_t n) {
    const char* p = reinterpret_cast<const char*>(&library[n * RECORD]);
    return std::string(p, strnlen(p, POSE_NAME_SIZE));
}

// A glb's JSON and binary chunk, and its accessors read as numbers.
struct Glb {
    json doc;
    Bytes bin;
    explicit Glb(const Bytes& bytes) {
        const uint32_t length = get_le32(&bytes[12]);
        doc = json::parse(std::string(bytes.begin() + 20, bytes.begin() + 20 + length));
        bin.assign(bytes.begin() + 28 + length, bytes.end());
    }
    std::vector<double> numbers(int accessor) const {
        const json& a = doc["accessors"][accessor];
        const json& v = doc["bufferViews"][a["bufferView"].get<int>()];
        const size_t at = v.value("byteOffset", 0) + a.value("byteOffset", 0);
        const int width =
            std::map<std::string, int>{{"SCALAR", 1}, {"VEC3", 3}, {"VEC4", 4}, {"MAT4", 16}}.at(a["type"]);
        std::vector<double> out;
        for (size_t i = 0; i < a["count"].get<size_t>() * width; ++i) {
            const int type = a["componentType"];
            out.push_back(type == 5126   ? get_le_float(&bin[at + 4 * i])
                          : type == 5123 ? get_le16(&bin[at + 2 * i])
                                         : bin[at + i]);
        }
        return out;
    }
};

// Every edge of the faces is run once each way, and each block (the faces
// joined by edges) encloses a positive volume: every face faces outward.
void expect_outward(const std::vector<std::vector<int>>& faces, const std::vector<Point>& points) {
    std::map<std::pair<int, int>, int> runs;
    for (const auto& f : faces)
        for (size_t k = 0; k < f.size(); ++k) ++runs[{f[k], f[(k + 1) % f.size()]}];
    for (const auto& [edge, n] : runs) {
        ASSERT_EQ(n, 1) << "edge " << edge.first << "-" << edge.second << " run " << n << " times one way";
        ASSERT_EQ(runs.count({edge.second, edge.first}), 1u) << "edge " << edge.first << "-" << edge.second;
    }
    // Each part's faces (those that start at one of its vertices) close a
    // solid of positive volume.
    for (const BodyPart& part : body_parts) {
        double volume = 0;
        for (const auto& f : faces) {
            if (f[0] < part.first || f[0] > part.last) continue;
            for (size_t k = 1; k + 1 < f.size(); ++k) {
                const Point &a = points[f[0]], &b = points[f[k]], &c = points[f[k + 1]];
                volume += a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                          a[2] * (b[0] * c[1] - b[1] * c[0]);
            }
        }
        EXPECT_GT(volume, 0) << part.name;
    }
}

class Rig : public ToolFolder {
protected:
    std::string validate(const std::string& glb) {
        return output_of("node '" POSE_SOURCE_DIR "/tests/gltf_validate.js' '" + VALIDATOR + "' '" +
                         (dir_ / glb).string() + "'");
    }
    // The record appended last.
    std::vector<Point> last_record() {
        const Bytes now = lib();
        return model_points(now, now.size() / RECORD - 1);
    }
    void expect_record(const std::vector<Point>& got, const std::vector<Point>& want, double within,
                       const std::string& what) {
        ASSERT_EQ(got.size(), want.size());
        double worst = 0;
        int at = 0;
        for (size_t v = 0; v < got.size(); ++v)
            if (distance(got[v], want[v]) > worst) worst = distance(got[v], want[v]), at = int(v);
        EXPECT_LT(worst, within) << what << ": vertex " << at;
    }
};

TEST_F(Rig, EveryKindOfGlbPassesTheValidator) {
    SKIP_IF_MISSING(fs::exists(VALIDATOR + "/package.json")
                        ? ""
                        : "the glTF validator is missing: run .ci/install-gltf-validator (./test.sh does)");
    const struct {
        const char* args;
        const char* counts;
    } cases[] = {
        {"export 3", "animations=0 morph=false"},
        {"export 3 --ground", "animations=0 morph=false"},
        {"export 3 --rig", "animations=0 morph=false"},
        {"export 3 --rig --rest 1", "animations=0 morph=false"},
        {"export --sequence WALK.SEQ --rig", "animations=1 morph=false"},
        {"export --sequence FIGHT.SEQ --rig --step --fps 4", "animations=1 morph=false"},
        {"export --all --rig --ground", "animations=13 morph=false"},
        {"export --sequence FIGHT.SEQ", "animations=1 morph=true"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        ASSERT_EQ(tool(std::string(c.args) + " -o x.glb"), 0) << err_;
        const std::string report = validate("x.glb");
        EXPECT_EQ(report.rfind(std::string("errors=0 warnings=0 infos=0 vertices=990 triangles=560 drawcalls=3 "
                                           "materials=3 ") +
                                   c.counts + "\n",
                               0),
                  0u)
            << report;
    }
}

TEST_F(Rig, TheSkinIsABonePerPartAndEveryVertexOnItsPart) {
    SKIP_IF_MISSING(output_of("assimp version").find("Version") != std::string::npos
                        ? ""
                        : "assimp is missing: install assimp-utils (./test.sh does)");
    ASSERT_EQ(tool("export 8 --rig -o x.glb"), 0) << err_;
    EXPECT_NE(out_.find("x.glb: 1 record as rigid parts; largest residual"), std::string::npos) << out_;
    const Glb glb(read_bytes(dir_ / "x.glb"));
    const json& skin = glb.doc["skins"][0];
    // A joint per part, the root, and an end at each of the 13 tips (the
    // head's top, the toes, the fingers' ends).
    ASSERT_EQ(skin["joints"].size(), size_t(PART_COUNT + 1 + 13));
    const json& nodes = glb.doc["nodes"];
    for (int p = 0; p < PART_COUNT; ++p) {
        const json& node = nodes[skin["joints"][p].get<int>()];
        EXPECT_EQ(node["name"], body_parts[p].name);
        // Parents as the skeleton nests them; the ends hang from their parts.
        for (const json& child : node.value("children", json::array())) {
            const int c = child.get<int>();
            if (c < PART_COUNT)
                EXPECT_EQ(part_parent[c], p) << body_parts[c].name;
            else
                EXPECT_EQ(nodes[c]["name"], std::string(body_parts[p].name) + "_end");
        }
    }
    EXPECT_EQ(skin["skeleton"], PART_COUNT);
    EXPECT_EQ(nodes[PART_COUNT]["name"], "root");
    EXPECT_EQ(nodes[PART_COUNT]["children"], json({2}));  // the pelvis
    EXPECT_EQ(glb.doc["scenes"][0]["nodes"], json({PART_COUNT + 14, PART_COUNT}));
    const json& primitive = glb.doc["meshes"][0]["primitives"][0];
    const std::vector<double> joints = glb.numbers(primitive["attributes"]["JOINTS_0"]);
    const std::vector<double> weights = glb.numbers(primitive["attributes"]["WEIGHTS_0"]);
    for (int v = 0; v < BODY_VERTICES; ++v) {
        EXPECT_EQ(joints[4 * v], part_of_vertex(v)) << v;
        EXPECT_EQ(weights[4 * v], 1.0) << v;
        EXPECT_EQ(weights[4 * v + 1] + weights[4 * v + 2] + weights[4 * v + 3], 0.0) << v;
    }
    // No material needs both sides: the faces face out.
    for (const json& m : glb.doc["materials"]) EXPECT_FALSE(m.value("doubleSided", false));

    // assimp reads 49 bones on each of the three meshes, nested 10 deep under
    // the scene's root (root, pelvis, torso, upper arm, forearm, hand, two
    // finger segments, the finger's end).
    const std::string info = output_of("assimp info '" + (dir_ / "x.glb").string() + "' -r");
    EXPECT_NE(info.find("Bones:              147"), std::string::npos) << info;
    EXPECT_NE(info.find("Maximum depth       10"), std::string::npos) << info;
    EXPECT_NE(info.find("[330 / 49 / "), std::string::npos) << info;
    // assimp's own dump of the first mesh: each bone weighs its part's
    // vertices, every one at 1.
    ASSERT_NE(output_of("assimp dump '" + (dir_ / "x.glb").string() + "' '" + (dir_ / "x.xml").string() + "'"), "");
    std::istringstream dump(read_text(dir_ / "x.xml"));
    std::map<std::string, int> weighed;
    std::string bone;
    int ones = 0, listed = 0;
    for (std::string line; std::getline(dump, line) && line.find("</Mesh>") == std::string::npos;) {
        char name[64];
        int n;
        if (std::sscanf(line.c_str(), " <Bone name=\"%63[^\"]\">", name) == 1) bone = name;
        if (std::sscanf(line.c_str(), " <WeightList num=\"%d\">", &n) == 1) weighed[bone] = n, listed += n;
        const size_t at = line.find_first_not_of(" \t");
        ones += at != std::string::npos && line.substr(at) == "1.000000";  // a weight's own line
    }
    ASSERT_EQ(weighed.size(), size_t(PART_COUNT + 14));
    for (const BodyPart& part : body_parts) EXPECT_EQ(weighed[part.name], part.last - part.first + 1) << part.name;
    // The root and the ends weigh no vertex (assimp lists one weight of 0
    // for such a bone): every vertex weighs 1 on its part's bone alone.
    EXPECT_LE(weighed["root"], 1);
    EXPECT_LE(weighed["head_end"], 1);
    EXPECT_EQ(ones, BODY_VERTICES);
    EXPECT_LE(listed, BODY_VERTICES + 14);
}

// A joint's frame at rest: the inverse of its inverse bind matrix, as its
// origin and its three axes (exchange axes, metres).
struct Frame {
    Point origin, x, y, z;
};
Frame bind_frame(const std::vector<double>& ibm, int joint) {
    const double* m = &ibm[16 * size_t(joint)];
    // The inverse of a turn and a move: the transposed turn, and the move
    // turned back.
    const Point x{m[0], m[4], m[8]}, y{m[1], m[5], m[9]}, z{m[2], m[6], m[10]};
    const Point t{m[12], m[13], m[14]};
    Point origin;
    for (int r = 0; r < 3; ++r) origin[r] = -(m[4 * r] * t[0] + m[4 * r + 1] * t[1] + m[4 * r + 2] * t[2]);
    return {origin, x, y, z};
}
double dot(const Point& a, const Point& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Bound in the T-pose, every bone starts on its hinge with x along it, runs
// along its part to a tip inside it, and the root stands on the floor under
// the pelvis; the names and the hinges are in each joint's extras.
TEST_F(Rig, BonesLieAlongTheirPartsOnTheirHinges) {
    ASSERT_EQ(tool("export 0 --rig --rest t_pose -o x.glb"), 0) << err_;
    const Glb glb(read_bytes(dir_ / "x.glb"));
    const std::vector<Point> rest = exported(model_points(library_, 11));
    const std::vector<double> ibm = glb.numbers(glb.doc["skins"][0]["inverseBindMatrices"]);
    const json& nodes = glb.doc["nodes"];
    for (int p = 0; p < PART_COUNT; ++p) {
        SCOPED_TRACE(body_parts[p].name);
        const Frame f = bind_frame(ibm, p);
        EXPECT_NEAR(dot(f.x, f.x), 1, 1e-6);
        EXPECT_NEAR(dot(f.x, f.y), 0, 1e-6);
        const json& extras = nodes[p]["extras"];
        EXPECT_EQ(extras["name"], body_parts[p].name);
        // The tip: inside the box of the part's vertices, towards the far end.
        const double length = extras["length"];
        const Point tip{f.origin[0] + length * f.y[0], f.origin[1] + length * f.y[1], f.origin[2] + length * f.y[2]};
        Point lo = rest[body_parts[p].first], hi = lo;
        for (int v = body_parts[p].first; v <= body_parts[p].last; ++v)
            for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], rest[v][k]), hi[k] = std::max(hi[k], rest[v][k]);
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(tip[k], lo[k] - 1e-6) << k;
            EXPECT_LE(tip[k], hi[k] + 1e-6) << k;
        }
        EXPECT_GT(length, 0.01);
        // Each own hinge is listed in the bone's frame; one across the limb is x.
        bool across = false;
        for (const json& h : extras["hinges"]) {
            const Point a{h["axis"][0], h["axis"][1], h["axis"][2]};
            EXPECT_NEAR(dot(a, a), 1, 1e-6);
            across |= std::fabs(a[0] - 1) < 1e-6;
        }
        const bool twist_only = p == 5 || p == 18;  // a hand turns only about its length
        EXPECT_TRUE(extras["hinges"].empty() || across || twist_only) << extras.dump();
    }
    // The root: the world's axes on the floor under the pelvis.
    const Frame root = bind_frame(ibm, PART_COUNT), pelvis = bind_frame(ibm, 2);
    EXPECT_NEAR(root.origin[1], 0, 1e-6);
    EXPECT_NEAR(root.origin[0], pelvis.origin[0], 1e-6);
    EXPECT_NEAR(root.origin[2], pelvis.origin[2], 1e-6);
    EXPECT_EQ(root.x, (Point{1, 0, 0}));
    EXPECT_EQ(nodes[0]["extras"]["hinges"][1]["joint"], "pitch_head");
}

// The root carries the body's travel, the pelvis its height and turn; with
// --rotations-only nothing but the root moves, and the error it makes is
// printed: a hundredth of a millimetre for the T-pose's own hinges, more
// where the editor's turns have moved a joint off its hinge (the cross).
TEST_F(Rig, TheRootTravelsAndRotationsOnlyClipsSayTheirError) {
    const auto translated = [&](const std::string& args) {
        EXPECT_EQ(tool(args + " -o x.glb"), 0) << err_;
        const Glb glb(read_bytes(dir_ / "x.glb"));
        std::set<int> nodes;
        for (const json& c : glb.doc["animations"][0]["channels"])
            if (c["target"]["path"] == "translation") nodes.insert(c["target"]["node"].get<int>());
        return nodes;
    };
    const std::set<int> moving = translated("export --sequence FIGHT.SEQ --rig --rest t_pose");
    EXPECT_EQ(moving.count(PART_COUNT), 1u);
    EXPECT_EQ(moving.size(), size_t(PART_COUNT + 1));  // every joint but the ends
    EXPECT_EQ(translated("export --sequence FIGHT.SEQ --rig --rest t_pose --rotations-only"),
              std::set<int>{PART_COUNT});
    double error;
    const std::string said = "turns alone put a vertex at most %lf mm from its place";
    ASSERT_EQ(tool("export 12 --rig --rest t_pose --rotations-only -o x.glb"), 0) << err_;
    ASSERT_EQ(std::sscanf(out_.substr(out_.find("turns")).c_str(), said.c_str() + 0, &error), 1) << out_;
    EXPECT_LT(error, 0.01);
    ASSERT_EQ(tool("export 9 --rig --rest t_pose --rotations-only -o x.glb"), 0) << err_;
    ASSERT_EQ(std::sscanf(out_.substr(out_.find("turns")).c_str(), said.c_str(), &error), 1) << out_;
    EXPECT_GT(error, 50);
}

// --names humanoid names the joints as retargeting tools look for them and
// keeps ours in the extras; a clip of one key lasts a frame; each kind of
// data is in one buffer view.
TEST_F(Rig, HumanoidNamesOneKeyClipsAndOneViewPerKind) {
    ASSERT_EQ(tool("export --all --rig --rest t_pose --names humanoid --fps 10 -o x.glb"), 0) << err_;
    const Glb glb(read_bytes(dir_ / "x.glb"));
    const json& nodes = glb.doc["nodes"];
    const std::map<int, std::string> named{{0, "Head"},        {1, "Spine"},        {2, "Hips"},
                                           {3, "RightArm"},    {17, "LeftForeArm"}, {21, "LeftHandIndex1"},
                                           {29, "RightUpLeg"}, {34, "LeftFoot"},    {PART_COUNT, "Root"}};
    for (const auto& [node, name] : named) EXPECT_EQ(nodes[node]["name"], name);
    EXPECT_EQ(nodes[21]["extras"]["name"], "l_finger2_base");
    std::set<std::string> ends;
    for (size_t n = PART_COUNT + 1; n < PART_COUNT + 14u; ++n) ends.insert(nodes[n]["name"]);
    EXPECT_EQ(ends.count("HeadTop_End") + ends.count("LeftToe_End") + ends.count("RightHandPinky3"), 3u);
    ASSERT_EQ(glb.doc["animations"].size(), records());
    for (const json& clip : glb.doc["animations"]) {
        const json& input = glb.doc["accessors"][clip["samplers"][0]["input"].get<int>()];
        EXPECT_NEAR(input["max"][0].get<double>(), 0.1, 1e-7) << clip["name"];
        EXPECT_EQ(clip["extras"]["fps"], 10);
    }
    EXPECT_LE(glb.doc["bufferViews"].size(), 8u);  // positions, joints, weights, indices, binds, times, moves, turns
    // A motion file's frames are the game's own: its clip carries each
    // frame's counters (the jab's left elbow -80 at its sixth frame).
    ASSERT_EQ(tool("export --motion jab.motion --rig -o jab.glb"), 0) << err_;
    const Glb jab(read_bytes(dir_ / "jab.glb"));
    const json& counters = jab.doc["animations"][0]["extras"]["counters"];
    EXPECT_EQ(counters.size(), size_t(JOINT_COUNT));
    EXPECT_EQ(counters["l_elbow"][5], -80);
    EXPECT_EQ(counters["pitch_r_arm"][0], 50);
    EXPECT_EQ(counters["l_elbow"].size(), jab.numbers(jab.doc["animations"][0]["samplers"][0]["input"]).size());
    // Import finds our bones by the names in the extras.
    ASSERT_EQ(tool("import x.glb --clip kick --rest t_pose"), 0) << err_;
    expect_record(last_record(), model_points(library_, 10), 1e-4, "the humanoid kick");
}

// Every record comes back from each kind of file within 1e-4 model units,
// named as it was.
TEST_F(Rig, ExportAndImportGiveEveryRecordBack) {
    const size_t n = records();
    for (size_t r = 0; r < n; ++r) {
        const std::vector<Point> want = model_points(library_, r);
        for (const std::string& kind : {std::string("x.obj"), std::string("x.glb"), std::string("x.glb --rig")}) {
            SCOPED_TRACE(std::to_string(r) + " " + kind);
            ASSERT_EQ(tool("export " + std::to_string(r) + " -o " + kind), 0) << err_;
            ASSERT_EQ(tool(std::string("import ") + kind.substr(0, 5)), 0) << err_;
            expect_record(last_record(), want, 1e-4, kind);
            EXPECT_EQ(name_of(lib(), lib().size() / RECORD - 1), name_of(library_, r));
        }
    }
    // glTF as text with its buffer beside it, as other tools save it.
    ASSERT_EQ(tool("export 9 --rig -o x.glb"), 0) << err_;
    const Glb glb(read_bytes(dir_ / "x.glb"));
    json text = glb.doc;
    text["buffers"][0]["uri"] = "x data.bin";
    write_bytes(dir_ / "x data.bin", glb.bin);
    const std::string dumped = text.dump(1);
    write_bytes(dir_ / "x.gltf", Bytes(dumped.begin(), dumped.end()));
    ASSERT_EQ(tool("import x.gltf"), 0) << err_;
    expect_record(last_record(), model_points(library_, 9), 1e-4, "x.gltf");

    // Every clip of --all by name, and a sequence's keys by time.
    ASSERT_EQ(tool("export --all --rig -o all.glb"), 0) << err_;
    for (const size_t r : {size_t(2), size_t(10)}) {
        ASSERT_EQ(tool("import all.glb --clip " + name_of(library_, r)), 0) << err_;
        expect_record(last_record(), model_points(library_, r), 1e-4, "clip " + name_of(library_, r));
    }
    ASSERT_EQ(tool("export --sequence FIGHT.SEQ --rig --fps 4 -o fight.glb"), 0) << err_;
    const struct {
        const char* time;
        size_t record;
    } keys[] = {{"0", 1}, {"0.25", 8}, {"0.75", 10}, {"1", 1}};
    // The same from the morph targets of a sequence without the rig.
    ASSERT_EQ(tool("export --sequence FIGHT.SEQ --fps 4 -o morph.glb"), 0) << err_;
    for (const char* file : {"fight.glb", "morph.glb"})
        for (const auto& k : keys) {
            ASSERT_EQ(tool(std::string("import ") + file + " --clip FIGHT --time " + k.time + " --name k"), 0) << err_;
            expect_record(last_record(), model_points(library_, k.record), 1e-4, std::string(file) + " " + k.time);
            EXPECT_EQ(name_of(lib(), lib().size() / RECORD - 1), "k");
        }
}

TEST_F(Rig, RecordsThatAreNotRigidOrNotFiniteAreRefused) {
    Bytes edited = library_;
    // Records 4's left shin and 8's right hand stretched: a vertex pulled
    // 1 unit down, and one 0.01 units (0.16 mm) aside.
    uint8_t* z = &edited[4 * RECORD + POSE_NAME_SIZE + POSE_POSITION_BYTES * 306 + 8];
    put_le_float(z, get_le_float(z) - 1.0f);
    uint8_t* y = &edited[8 * RECORD + POSE_NAME_SIZE + POSE_POSITION_BYTES * 66 + 4];
    put_le_float(y, get_le_float(y) + 0.01f);
    // Record 2's vertex 100 is not a number.
    put_le_float(&edited[2 * RECORD + POSE_NAME_SIZE + POSE_POSITION_BYTES * 100], NAN);
    write_bytes(dir_ / "POSE_NEW.DAT", edited);
    const Refusal cases[] = {
        {"export --sequence WALK.SEQ --rig -o x.glb", 1,
         "record 4 is not the rest record 0 moved part by part: its l_shin"},
        {"export 4 --rig --rest 5 -o x.glb", 1, "record 4 is not the rest record 5 moved part by part: its l_shin"},
        {"export 2 -o x.obj", 1, "record 2, vertex 100 is not a finite position; nothing written"},
        {"export --all --rig -o x.glb", 1, "record 2, vertex 100 is not a finite position"},
        {"export 3 --rig --rest 2 -o x.glb", 1, "record 2, vertex 100 is not a finite position"},
        {"export --sequence FIGHT.SEQ --rig -o x.glb", 1, "record 8 is not the rest record 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        expect_refused(c);
        for (const char* f : {"x.glb", "x.obj", "x.mtl"}) EXPECT_FALSE(fs::exists(dir_ / f)) << f;
    }
    // Without the rig, the edited record is just a mesh.
    EXPECT_EQ(tool("export 4 -o x.glb"), 0) << err_;
}

TEST_F(Rig, ImportRefusesWithTheReasonAndWritesNothing) {
    ASSERT_EQ(tool("export 3 --rig -o rig.glb"), 0) << err_;
    ASSERT_EQ(tool("export 3 -o mesh.obj"), 0) << err_;
    // A rig missing a bone: the left foot renamed.
    Bytes rig = read_bytes(dir_ / "rig.glb");
    const std::string from = "\"l_foot\"", to = "\"l_feet\"";
    const std::string text(rig.begin(), rig.end());
    ASSERT_NE(text.find(from), std::string::npos);
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1))
        std::copy(to.begin(), to.end(), rig.begin() + long(at));  // its name and the name in its extras
    write_bytes(dir_ / "renamed.glb", rig);
    // An OBJ a vertex short.
    std::string obj = read_text(dir_ / "mesh.obj");
    obj.erase(obj.find("\nv "), obj.find('\n', obj.find("\nv ") + 1) - obj.find("\nv "));
    write_bytes(dir_ / "short.obj", Bytes(obj.begin(), obj.end()));
    write_bytes(dir_ / "junk.gltf", Bytes{'{', 'x'});
    const Refusal cases[] = {
        {"import renamed.glb", 1, "its skeleton is not the body's: it has no bone l_foot; nothing written"},
        {"import short.obj", 1, "it holds 329 vertices, not the body's 330; nothing written"},
        {"import rig.glb --clip walk", 1, "it has no clip named \"walk\""},
        {"import rig.glb --rest 2", 1, "from where record 2 of POSE_NEW.DAT puts it"},
        {"import junk.gltf", 1, "is not glTF"},
        {"import missing.glb", 1, "cannot read missing.glb"},
        {"import mesh.stl", 2, "reads .glb, .gltf or .obj files"},
        {"import rig.glb --time 1", 2, "--time goes with --clip"},
        {"import mesh.obj --lib PALETTE.DAT", 1, "will not append a pose to PALETTE.DAT, which is no pose library"},
        {"import mesh.obj --name héros", 1, "the name \"héros\" holds \"é\", which the editor cannot store"},
    };
    const Bytes palette = read_bytes(dir_ / "PALETTE.DAT");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        expect_refused(c);
        EXPECT_EQ(lib(), library_);
        EXPECT_EQ(read_bytes(dir_ / "PALETTE.DAT"), palette);
    }
}

TEST_F(Rig, FacesFaceOutwardInEveryFileAndMirroredPoses) {
    // Records 13 and 14: r_punch and the rest pose mirrored. A mirrored pose
    // is no rigid motion of the rest record (the limbs' rings run the other
    // way round), but it is one of the mirrored rest.
    ASSERT_EQ(tool("mirror 9"), 0) << err_;
    ASSERT_EQ(tool("mirror 0"), 0) << err_;
    const Bytes now = lib();
    // A morph sequence of a pose and a mirrored one cannot face out in both:
    // export says so.
    write_bytes(dir_ / "MIXED.SEQ", {9, 0, 0, 0, 13, 0, 0, 0, 0xff, 0xff, 0xff, 0xff});
    ASSERT_EQ(tool("export --sequence MIXED.SEQ -o mixed.glb"), 0) << err_;
    EXPECT_EQ(err_, "pose-tool export: record 13 (a mirror of record 9?) shows 48 faces inward as a morph target\n");
    ASSERT_EQ(tool("export --sequence FIGHT.SEQ -o fight.glb"), 0) << err_;
    EXPECT_EQ(err_, "");
    for (const size_t r : {size_t(0), size_t(9), size_t(10), size_t(11), size_t(13)}) {
        const size_t rest = r == 13 ? 14 : 0;
        SCOPED_TRACE(r);
        const std::vector<Point> points = exported(model_points(now, r));
        ASSERT_EQ(tool("export " + std::to_string(r) + " -o x.obj"), 0) << err_;
        std::vector<std::vector<int>> faces;
        std::istringstream in(read_text(dir_ / "x.obj"));
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("f ", 0) != 0) continue;
            std::istringstream f(line.substr(2));
            faces.emplace_back();
            for (int v; f >> v;) faces.back().push_back(v - 1);
        }
        ASSERT_EQ(faces.size(), size_t(BODY_FACES));
        expect_outward(faces, points);
        for (const std::string& rig : std::vector<std::string>{"", " --rig --rest " + std::to_string(rest)}) {
            ASSERT_EQ(tool("export " + std::to_string(r) + rig + " -o x.glb"), 0) << err_;
            const Glb glb(read_bytes(dir_ / "x.glb"));
            std::vector<std::vector<int>> triangles;
            for (const json& p : glb.doc["meshes"][0]["primitives"]) {
                const std::vector<double> i = glb.numbers(p["indices"]);
                for (size_t k = 0; k + 2 < i.size(); k += 3)
                    triangles.push_back({int(i[k]), int(i[k + 1]), int(i[k + 2])});
            }
            // A rig is wound for its rest pose, which the bones move rigidly.
            expect_outward(triangles, rig.empty() ? points : exported(model_points(now, rest)));
        }
    }
}

TEST_F(Rig, NamesAreUtf8AndObjectsAreNamedAfterTheirFile) {
    Bytes named = library_;
    // Record 2 named in Johab, as the editor's texts are: 한글.
    const uint16_t han = johab_of_syllable(U'한'), geul = johab_of_syllable(U'글');
    std::memset(&named[2 * RECORD], 0, POSE_NAME_SIZE);
    named[2 * RECORD] = uint8_t(han >> 8), named[2 * RECORD + 1] = uint8_t(han);
    named[2 * RECORD + 2] = uint8_t(geul >> 8), named[2 * RECORD + 3] = uint8_t(geul);
    // Record 3 named in UTF-8, as pose-tool wrote names before it wrote Johab.
    std::memset(&named[3 * RECORD], 0, POSE_NAME_SIZE);
    std::memcpy(&named[3 * RECORD], "h\xc3\xa9ros", 6);
    write_bytes(dir_ / "POSE_NEW.DAT", named);
    const struct {
        const char* args;
        const char* name;
    } cases[] = {{"export 2", "한글"},
                 {"export 3", "héros"},
                 {"export 3 --rig", "héros"},
                 {"export --sequence WALK.SEQ --rig", "WALK"},
                 {"export --sequence FIGHT.SEQ", "FIGHT"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        ASSERT_EQ(tool(std::string(c.args) + " -o x.glb"), 0) << err_;
        const Glb glb(read_bytes(dir_ / "x.glb"));
        EXPECT_EQ(glb.doc["meshes"][0]["name"], c.name);
        EXPECT_EQ(glb.doc["scenes"][0]["name"], c.name);
    }
    // The morph sequence: FIGHT is 1 8 9 10 1, so the base is record 1 and
    // the targets are the three others, none of them the base again.
    const Glb glb(read_bytes(dir_ / "x.glb"));
    EXPECT_EQ(glb.doc["meshes"][0]["extras"]["targetNames"], json({"8 l_punch", "9 r_punch", "10 kick"}));
    EXPECT_EQ(glb.doc["animations"][0]["name"], "FIGHT");
    // --all names each clip after its record; a UTF-8 name comes back as given.
    ASSERT_EQ(tool("export --all --rig -o x.glb"), 0) << err_;
    const Glb all(read_bytes(dir_ / "x.glb"));
    EXPECT_EQ(all.doc["animations"][2]["name"], "한글");
    EXPECT_EQ(all.doc["animations"][3]["name"], "héros");
    ASSERT_EQ(tool("export 2 -o x.obj"), 0) << err_;
    EXPECT_NE(read_text(dir_ / "x.obj").find("\no 한글\n"), std::string::npos);
    // Imported, the name is the editor's Johab again, measured in its bytes.
    ASSERT_EQ(tool("import x.glb --clip 한글 --name 앉기자세앉"), 0) << err_;
    EXPECT_EQ(name_of(lib(), lib().size() / RECORD - 1), "\xb4\x66\x8b\xa1\xb8\x61\xad\x41\xb4\x66");
    ASSERT_EQ(tool("import x.glb --clip 한글"), 0) << err_;
    EXPECT_EQ(name_of(lib(), lib().size() / RECORD - 1), name_of(named, 2));
}

TEST_F(Rig, GroundPutsEachPosesLowestPointOnTheFloor) {
    // Record 10 (kick) reaches 16 units below its sole corner.
    for (const char* args : {"export 10 --ground -o x.glb", "export 10 --ground --rig -o x.glb"}) {
        ASSERT_EQ(tool(args), 0) << err_;
        const Glb glb(read_bytes(dir_ / "x.glb"));
        const json& position =
            glb.doc["accessors"][glb.doc["meshes"][0]["primitives"][0]["attributes"]["POSITION"].get<int>()];
        if (std::string(args).find("--rig") == std::string::npos) {
            EXPECT_EQ(position["min"][1], 0.0) << args;
        }
    }
    ASSERT_EQ(tool("export 10 --ground -o x.obj"), 0) << err_;
    double low = 1e9;
    std::istringstream in(read_text(dir_ / "x.obj"));
    for (std::string line; std::getline(in, line);) {
        double x, y, z;
        if (std::sscanf(line.c_str(), "v %lf %lf %lf", &x, &y, &z) == 3) low = std::min(low, y);
    }
    EXPECT_EQ(low, 0.0);
}

// ---- Blender ----------------------------------------------------------------

struct BlenderVertex {
    std::string bone;
    Point rest, posed;
};

// Where Blender's bones' heads are at each time.
std::map<std::string, std::map<std::string, Point>> blender_joints;

// What Blender's skinning makes of a rig at the given times.
std::map<std::string, std::vector<BlenderVertex>> blender_shapes(const fs::path& glb, const std::string& times) {
    blender_joints.clear();
    std::map<std::string, std::vector<BlenderVertex>> out;
    std::istringstream in(output_of("blender -b --factory-startup -noaudio --python '" POSE_SOURCE_DIR
                                    "/tests/blender_rig.py' -- shapes '" +
                                    glb.string() + "' " + times));
    std::string at;
    for (std::string line; std::getline(in, line);) {
        std::istringstream f(line);
        std::string tag;
        f >> tag;
        if (tag == "at") f >> at;
        std::string bone;
        Point head;
        if (tag == "J" && f >> bone >> head[0] >> head[1] >> head[2]) blender_joints[at][bone] = head;
        BlenderVertex v;
        if (tag == "V" && f >> v.bone >> v.rest[0] >> v.rest[1] >> v.rest[2] >> v.posed[0] >> v.posed[1] >> v.posed[2])
            out[at].push_back(v);
    }
    return out;
}

// The body vertex a Blender vertex is: its part's vertex nearest at rest.
int body_vertex(const BlenderVertex& v, const std::vector<Point>& rest) {
    int part = -1;
    for (int p = 0; p < PART_COUNT; ++p)
        if (v.bone == body_parts[p].name) part = p;
    if (part < 0) return -1;
    int best = body_parts[part].first;
    for (int i = body_parts[part].first; i <= body_parts[part].last; ++i)
        if (distance(rest[i], v.rest) < distance(rest[best], v.rest)) best = i;
    return distance(rest[best], v.rest) < 1e-5 ? best : -1;
}

TEST_F(Rig, BlenderPlaysTheRigShowsThePaletteAndTurnsABoneAsTheEditorDoes) {
    SKIP_IF_MISSING(output_of("blender --version").find("Blender") != std::string::npos
                        ? ""
                        : "Blender is missing: install blender and python3-numpy (./test.sh does)");
    const std::vector<Point> rest = exported(model_points(library_, 0));

    // FIGHT (1 8 9 10 1) at 4 per second: at the keys Blender shows the
    // records (within 0.1 mm: it keeps a bone as its ends and a roll, worked
    // out in single precision), and half way between two keys every part
    // keeps its shape.
    ASSERT_EQ(tool("export --sequence FIGHT.SEQ --rig --fps 4 -o fight.glb"), 0) << err_;
    const auto shapes = blender_shapes(dir_ / "fight.glb", "0.25,0.375,0.75");
    ASSERT_EQ(shapes.size(), 3u);
    for (const auto& [time, record] : {std::pair{"0.25", 8}, std::pair{"0.75", 10}}) {
        const std::vector<Point> want = exported(model_points(library_, record));
        const auto& shown = shapes.at(time);
        ASSERT_GE(shown.size(), size_t(BODY_VERTICES)) << time;
        double worst = 0;
        for (const BlenderVertex& v : shown) {
            const int b = body_vertex(v, rest);
            ASSERT_GE(b, 0) << v.bone;
            worst = std::max(worst, distance(v.posed, want[b]));
        }
        EXPECT_LT(worst, 1e-4) << "at " << time;
    }
    std::vector<Point> between(BODY_VERTICES, Point{NAN, NAN, NAN});
    for (const BlenderVertex& v : shapes.at("0.375")) between[body_vertex(v, rest)] = v.posed;
    double stretch = 0;
    for (const BodyPart& part : body_parts)
        for (int a = part.first; a <= part.last; ++a)
            for (int b = part.first; b < a; ++b)
                stretch = std::max(stretch, std::fabs(distance(between[a], between[b]) - distance(rest[a], rest[b])));
    EXPECT_LT(stretch, 1e-5);

    // Blender shows the palette's colours from both files (it holds them
    // linear, as both files write them), and keeps the OBJ's one vertex per
    // body vertex; glTF has a vertex per colour where faces of two colours
    // meet (336).
    const Bytes palette = read_bytes(dir_ / "PALETTE.DAT");
    ASSERT_EQ(tool("export 0 -o c.obj"), 0) << err_;
    ASSERT_EQ(tool("export 0 --rig -o rest.glb"), 0) << err_;
    for (const auto& [file, vertices] : {std::pair{"c.obj", 330}, std::pair{"rest.glb", 336}}) {
        std::istringstream in(output_of("blender -b --factory-startup -noaudio --python '" POSE_SOURCE_DIR
                                        "/tests/blender_rig.py' -- colours '" +
                                        (dir_ / file).string() + "'"));
        int materials = 0;
        for (std::string line; std::getline(in, line);) {
            int v, f, colour;
            double rgb[3];
            if (std::sscanf(line.c_str(), "mesh %d %d", &v, &f) == 2) {
                EXPECT_EQ(v, vertices) << file;
            }
            if (std::sscanf(line.c_str(), "material colour_%d %lf %lf %lf", &colour, &rgb[0], &rgb[1], &rgb[2]) != 4)
                continue;
            ++materials;
            for (int k = 0; k < 3; ++k) {
                const double screen = ((palette[3 * colour + k] << 2) | (palette[3 * colour + k] >> 4)) / 255.0;
                const double linear = screen <= 0.04045 ? screen / 12.92 : std::pow((screen + 0.055) / 1.055, 2.4);
                EXPECT_NEAR(rgb[k], linear, 1e-5) << file << " colour " << colour;
            }
        }
        EXPECT_EQ(materials, 3) << file;
    }

    // r_elbow by 40 degrees in Blender, as a turn of the forearm's bone about
    // the joint's line, saved by Blender and imported: the editor's pose.
    PP = 0;
    reset_store();
    const std::vector<Point> model = model_points(library_, 0);
    for (const Point& p : model) new_vertex(float(p[0]), float(p[1]), float(p[2]));
    set_vertex_address();
    const JointRow& row = rows_of(J_r_elbow)[0];
    // The editor turns about the line with its height part taken as upwards.
    const Point from = model[row.from], to = model[row.to];
    const Point axis{to[0] - from[0], to[1] - from[1], std::fabs(to[2] - from[2])};
    r_elbow(deg_to_rad(40));
    std::vector<Point> editor;
    for (int v = 0; v < BODY_VERTICES; ++v) editor.push_back({v_address[v]->x, v_address[v]->y, v_address[v]->z});
    char command[512];
    std::snprintf(command, sizeof command, " turn '%s' r_forearm %.9g %.9g %.9g %.9g %.9g %.9g 40 '%s'",
                  (dir_ / "rest.glb").c_str(), from[1] / 61, from[2] / 61, from[0] / 61, axis[1], axis[2], axis[0],
                  (dir_ / "turned.glb").c_str());
    output_of("blender -b --factory-startup -noaudio --python '" POSE_SOURCE_DIR "/tests/blender_rig.py' --" +
              std::string(command));
    ASSERT_TRUE(fs::exists(dir_ / "turned.glb"));
    ASSERT_EQ(tool("import turned.glb --name turned"), 0) << err_;
    // Stored as the editor stores it: relative to the pelvis apex and sole.
    std::vector<Point> want = editor;
    for (Point& p : want)
        p = {p[0] - editor[PELVIS_APEX][0], p[1] - editor[PELVIS_APEX][1], p[2] - editor[LAST_BODY_VERTEX][2]};
    expect_record(last_record(), want, 2e-3, "turned in Blender");
}

// Bound in the T-pose, Blender's bones start where ours do and end inside
// their parts (the pelvis, whose children sit around it, Blender points down
// at them 4 cm long); the root stays on the floor under the pelvis as it
// travels; a clip of turns alone deforms within the error export printed.
// An armature moved and turned as an object in Blender holds the pose it
// held: import takes the object's placement out (it once said the rig "was
// bound in another rest record").
TEST_F(Rig, AnArmaturePlacedInBlenderImportsAsThePoseItHolds) {
    SKIP_IF_MISSING(output_of("blender --version").find("Blender") != std::string::npos
                        ? ""
                        : "Blender is missing: install blender and python3-numpy (./test.sh does)");
    ASSERT_EQ(tool("export 3 --rig -o rig.glb"), 0) << err_;
    output_of("blender -b --factory-startup -noaudio --python '" POSE_SOURCE_DIR "/tests/blender_rig.py' -- place '" +
              (dir_ / "rig.glb").string() + "' 1 0.5 -2 90 '" + (dir_ / "placed.glb").string() + "'");
    ASSERT_TRUE(fs::exists(dir_ / "placed.glb"));
    ASSERT_EQ(tool("import placed.glb --name placed"), 0) << err_;
    expect_record(last_record(), model_points(library_, 3), 2e-3, "placed in Blender");
}

TEST_F(Rig, BlenderBindsTheTPoseWithBonesAlongTheLimbs) {
    SKIP_IF_MISSING(output_of("blender --version").find("Blender") != std::string::npos
                        ? ""
                        : "Blender is missing: install blender and python3-numpy (./test.sh does)");
    ASSERT_EQ(tool("export --sequence FIGHT.SEQ --rig --rest t_pose --fps 4 -o fight.glb"), 0) << err_;
    const std::vector<Point> rest = exported(model_points(library_, 11));
    std::istringstream in(output_of("blender -b --factory-startup -noaudio --python '" POSE_SOURCE_DIR
                                    "/tests/blender_rig.py' -- bones '" +
                                    (dir_ / "fight.glb").string() + "'"));
    const Glb glb(read_bytes(dir_ / "fight.glb"));
    const std::vector<double> ibm = glb.numbers(glb.doc["skins"][0]["inverseBindMatrices"]);
    int seen = 0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream f(line);
        std::string tag, name;
        Point head, tail;
        if (!(f >> tag >> name >> head[0] >> head[1] >> head[2] >> tail[0] >> tail[1] >> tail[2]) || tag != "B")
            continue;
        int p = -1;
        for (int q = 0; q < PART_COUNT; ++q)
            if (name == body_parts[q].name) p = q;
        if (p < 0) continue;
        ++seen;
        SCOPED_TRACE(name);
        EXPECT_LT(distance(head, bind_frame(ibm, p).origin), 1e-5);
        if (p == 2) continue;
        Point lo = rest[body_parts[p].first], hi = lo;
        for (int v = body_parts[p].first; v <= body_parts[p].last; ++v)
            for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], rest[v][k]), hi[k] = std::max(hi[k], rest[v][k]);
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(tail[k], lo[k] - 1e-3) << k;
            EXPECT_LE(tail[k], hi[k] + 1e-3) << k;
        }
    }
    EXPECT_EQ(seen, PART_COUNT);

    // The kick (at 0.75 s) turns the body about its pelvis: the root follows
    // under the pelvis, on the floor.
    blender_shapes(dir_ / "fight.glb", "0.0,0.75");
    for (const char* at : {"0.0", "0.75"}) {
        const Point root = blender_joints[at]["root"], pelvis = blender_joints[at]["pelvis"];
        EXPECT_NEAR(root[1], 0, 1e-5) << at;
        EXPECT_NEAR(root[0], pelvis[0], 1e-5) << at;
        EXPECT_NEAR(root[2], pelvis[2], 1e-5) << at;
    }
    EXPECT_GT(distance(blender_joints["0.0"]["pelvis"], blender_joints["0.75"]["pelvis"]), 0.01);

    // The walk as turns alone, bound in the T-pose: within the error said.
    ASSERT_EQ(tool("export --sequence WALK.SEQ --rig --rest t_pose --rotations-only --fps 4 -o walk.glb"), 0) << err_;
    double error = 0;
    ASSERT_EQ(std::sscanf(out_.substr(out_.find("turns alone")).c_str(),
                          "turns alone put a vertex at most %lf mm from its place", &error),
              1)
        << out_;
    const auto shapes = blender_shapes(dir_ / "walk.glb", "0.0,0.25,0.5,0.75");
    const std::vector<Point> t_rest = exported(model_points(library_, 11));
    for (const auto& [time, record] :
         {std::pair{"0.0", 4}, std::pair{"0.25", 5}, std::pair{"0.5", 6}, std::pair{"0.75", 7}}) {
        const std::vector<Point> want = exported(model_points(library_, record));
        double worst = 0;
        for (const BlenderVertex& v : shapes.at(time)) {
            const int b = body_vertex(v, t_rest);
            ASSERT_GE(b, 0) << v.bone;
            worst = std::max(worst, distance(v.posed, want[b]));
        }
        EXPECT_LT(worst * 1000, error + 0.1) << "at " << time;
    }
}

// three.js (Debian's libjs-three) loads the humanoid-named rig with its own
// loader, finds its bones by those names and plays the clip: at the keys its
// skinning shows the records.
TEST_F(Rig, ThreeJsPlaysTheHumanoidNamedRig) {
    const std::string three = "/usr/share/javascript/three";
    SKIP_IF_MISSING(fs::exists(three + "/examples/js/loaders/GLTFLoader.js")
                        ? ""
                        : "three.js is missing: install libjs-three (./test.sh does)");
    ASSERT_EQ(tool("export --sequence FIGHT.SEQ --rig --rest t_pose --names humanoid --fps 4 -o fight.glb"), 0) << err_;
    for (const auto& [time, record] : {std::pair{"0.25", 8}, std::pair{"0.75", 10}}) {
        SCOPED_TRACE(time);
        std::istringstream in(output_of("node '" POSE_SOURCE_DIR "/tests/three_play.js' '" + three + "' '" +
                                        (dir_ / "fight.glb").string() + "' FIGHT " + time));
        std::set<std::string> bones;
        std::vector<Point> shown;
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("bone ", 0) == 0) bones.insert(line.substr(5));
            Point p;
            if (std::sscanf(line.c_str(), "V %lf %lf %lf", &p[0], &p[1], &p[2]) == 3) shown.push_back(p);
        }
        for (const char* name : {"Hips", "Spine", "Head", "LeftArm", "RightForeArm", "LeftUpLeg", "RightFoot", "Root"})
            EXPECT_EQ(bones.count(name), 1u) << name;
        ASSERT_EQ(shown.size(), size_t(BODY_VERTICES));
        expect_record(shown, exported(model_points(library_, size_t(record))), 1e-5, "three.js");
    }
}

// The body of every frame: its record and its 39 counters.
void expect_same_frames(const Motion& got, const Motion& want) {
    ASSERT_EQ(motion_frame_count(got), motion_frame_count(want));
    EXPECT_EQ(got.fps, want.fps);
    for (int f = 0; f < motion_frame_count(want); ++f) {
        EXPECT_EQ(frame_record(got, f), frame_record(want, f)) << "frame " << f + 1;
        EXPECT_EQ(frame_turns(got, f), frame_turns(want, f)) << "frame " << f + 1;
    }
}

// A motion exported with --rig comes back from its clip's extras as the same
// body at every frame: in-betweens, a cut to another record, a run longer than
// one key can hold; equal frames are one key.
TEST_F(Rig, AMotionComesBackFromItsClipsCounters) {
    const std::string cut =
        "motion cut\nfps 30\n"
        "key hold 257 move 0 linear\n  l_elbow -20\n"
        "key hold 10 move 2 linear\n  l_elbow -20\n"
        "key hold 2 move 3 eased record 3\n  r_lap 30\n  pitch_body -400\n"
        "key hold 1\n";
    write_bytes(dir_ / "cut.motion", Bytes(cut.begin(), cut.end()));
    for (const std::string motion : {"jab", "cut"})
        for (const std::string names : {"", " --names humanoid"}) {
            SCOPED_TRACE(motion + names);
            ASSERT_EQ(tool("export --motion " + motion + ".motion --rig" + names + " -o m.glb"), 0) << err_;
            fs::remove(dir_ / "back.motion");
            ASSERT_EQ(tool("import m.glb --motion-out back.motion"), 0) << err_;
            const MotionParse want = read_motion_file((dir_ / (motion + ".motion")).c_str());
            const MotionParse got = read_motion_file((dir_ / "back.motion").c_str());
            ASSERT_TRUE(want.ok && got.ok) << got.reason;
            EXPECT_EQ(got.motion.name, motion);
            expect_same_frames(got.motion, want.motion);
            // The jab's guard held 3, two in-betweens, the fist held 3, four
            // in-betweens, the guard held 4; the cut's first run split at the
            // longest hold, then record 3's frames, then the last key.
            EXPECT_EQ(got.motion.keys.size(), motion == "jab" ? 9u : 4u);
            for (size_t k = 1; k < got.motion.keys.size(); ++k) {
                const MotionKey &a = got.motion.keys[k - 1], &b = got.motion.keys[k];
                EXPECT_TRUE(a.turns != b.turns || a.record != b.record || a.hold == MOTION_MAX_HOLD) << "key " << k;
            }
        }
}

// Extras that are missing or do not match the clip are refused with the
// reason, and no file is written.
TEST_F(Rig, AMotionFromExtrasThatDoNotMatchTheClipIsRefused) {
    ASSERT_EQ(tool("export --motion jab.motion --rig -o jab.glb"), 0) << err_;
    ASSERT_EQ(tool("export 3 --rig -o pose.glb"), 0) << err_;
    ASSERT_EQ(tool("export 3 -o mesh.obj"), 0) << err_;
    const Glb glb(read_bytes(dir_ / "jab.glb"));
    write_bytes(dir_ / "jab.bin", glb.bin);
    const auto edited = [&](const std::string& file, const std::function<void(json&)>& edit) {
        json doc = glb.doc;
        doc["buffers"][0]["uri"] = "jab.bin";
        edit(doc["animations"][0]["extras"]);
        const std::string text = doc.dump();
        write_bytes(dir_ / file, Bytes(text.begin(), text.end()));
    };
    edited("bare.gltf", [](json& e) { e.erase("counters"); });
    edited("short.gltf", [](json& e) { e["counters"].erase("l_elbow"); });
    edited("half.gltf", [](json& e) { e["counters"]["l_elbow"][4] = 12.5; });
    edited("word.gltf", [](json& e) { e["counters"]["r_lap"][0] = "10"; });
    edited("wide.gltf", [](json& e) { e["counters"]["r_lap"][0] = 40000; });
    edited("ragged.gltf", [](json& e) { e["counters"]["l_hand"].erase(3); });
    edited("still.gltf", [](json& e) { e["fps"] = 0; });
    edited("back.gltf", [](json& e) { e["fps"] = -70; });
    edited("slow.gltf", [](json& e) { e["fps"] = 35; });
    edited("records.gltf", [](json& e) { e["records"][2] = -1; });
    edited("whole.gltf", [](json& e) { e["fps"] = 70.0, e["counters"]["l_elbow"][5] = -80.0; });
    const Refusal cases[] = {
        {"import pose.glb --motion-out x.motion", 1, "no clip carries the joint counters in its extras"},
        {"import bare.gltf --motion-out x.motion", 1, "no clip carries the joint counters"},
        {"import short.gltf --motion-out x.motion", 1, "the clip \"jab\"'s counters name 38 joints, not the body's 39"},
        {"import half.gltf --motion-out x.motion", 1,
         "counter of l_elbow at key 5 is no whole number of degrees from -32768 to 32767"},
        {"import word.gltf --motion-out x.motion", 1, "counter of r_lap at key 1 is no whole number"},
        {"import wide.gltf --motion-out x.motion", 1, "counter of r_lap at key 1 is no whole number"},
        {"import ragged.gltf --motion-out x.motion", 1, "has 16 counters of l_hand but 17 of"},
        {"import still.gltf --motion-out x.motion", 1, "frame rate (extras fps) is no whole number"},
        {"import back.gltf --motion-out x.motion", 1, "frame rate (extras fps) is no whole number"},
        {"import slow.gltf --motion-out x.motion", 1, "the counters are not its own"},
        {"import records.gltf --motion-out x.motion", 1, "record at key 3 is no record number"},
        {"import jab.glb --motion-out x.motion --clip walk", 1, "it has no clip named \"walk\""},
        {"import mesh.obj --motion-out x.motion", 2, "reads a glTF clip, not an OBJ file"},
        {"import jab.glb --motion-out x.motion --name jab", 2, "--name goes with a pose, not --motion-out"},
        {"import jab.glb --motion-out jab.glb", 1, "will not write over jab.glb, which it reads"},
        {"import jab.glb --motion-out MOTION.DAT", 1, "will not write over MOTION.DAT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        expect_refused(c);
        EXPECT_FALSE(fs::exists(dir_ / "x.motion"));
        EXPECT_FALSE(fs::exists(dir_ / "MOTION.DAT"));
    }
    // Counters written as floats with no fraction are whole numbers still.
    ASSERT_EQ(tool("import whole.gltf --motion-out x.motion"), 0) << err_;
    expect_same_frames(read_motion_file((dir_ / "x.motion").c_str()).motion,
                       read_motion_file((dir_ / "jab.motion").c_str()).motion);
}

// Through Blender and back: Blender 3.4 keeps a node's extras on its bone but
// drops a clip's (and plays the clip at its own 24 frames a second), so its
// file carries no counters: the import says so and writes nothing. Should a
// Blender keep them, the motion must come back whole.
TEST_F(Rig, AMotionThroughBlenderComesBackOrIsRefusedForItsLostExtras) {
    SKIP_IF_MISSING(output_of("blender --version").find("Blender") != std::string::npos
                        ? ""
                        : "Blender is missing: install blender and python3-numpy (./test.sh does)");
    ASSERT_EQ(tool("export --motion jab.motion --rig --names humanoid -o jab.glb"), 0) << err_;
    const std::string said = output_of("blender -b --factory-startup -noaudio --python '" POSE_SOURCE_DIR
                                       "/tests/blender_rig.py' -- again '" +
                                       (dir_ / "jab.glb").string() + "' '" + (dir_ / "again.glb").string() + "'");
    ASSERT_TRUE(fs::exists(dir_ / "again.glb")) << said;
    const Glb again(read_bytes(dir_ / "again.glb"));
    ASSERT_EQ(again.doc["animations"].size(), 1u);
    const json& clip = again.doc["animations"][0];
    if (!clip.contains("extras") || !clip["extras"].contains("counters")) {
        expect_refused({"import again.glb --motion-out x.motion", 1, "no clip carries the joint counters"});
        EXPECT_FALSE(fs::exists(dir_ / "x.motion"));
        // The refusal is what this Blender allows: the test has done its work.
        return;
    }
    ASSERT_EQ(tool("import again.glb --motion-out x.motion"), 0) << err_;
    expect_same_frames(read_motion_file((dir_ / "x.motion").c_str()).motion,
                       read_motion_file((dir_ / "jab.motion").c_str()).motion);
}

}  // namespace
