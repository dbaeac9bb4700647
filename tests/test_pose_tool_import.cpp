// pose-tool import on hostile files: each kind of attack found on the import
// (wrapped counts and offsets, short matrices, references out of range, huge
// counts without data, deep nesting, long node chains, loops, broken mesh
// data, scaled bones), made from our own export, is refused with its reason,
// status 1 and nothing written. And a rig whose armature was moved as an
// object in its scene still comes back as the pose it holds.
#include <cmath>
#include <cstring>
#include <functional>
#include <nlohmann/json.hpp>

#include "pose_tool_fixture.h"
#include "poses/file_format.h"

using namespace pose_tool_test;
using nlohmann::json;

namespace {

// A .glb taken apart so that an edit can change the JSON or the binary data freely; joined() works
// out the lengths again.
struct Glb {
    json doc;
    Bytes bin;
};

// Expects exactly a JSON chunk followed by a binary one. The JSON's length stands at byte 12 and
// its text starts at 20; the binary chunk's own 8-byte header comes next, so JSON of 1000 bytes
// puts the binary data at 1028.
Glb split(const Bytes& bytes) {
    const uint32_t length = get_le32(&bytes[12]);
    return {json::parse(std::string(bytes.begin() + 20, bytes.begin() + 20 + length)),
            Bytes(bytes.begin() + 28 + length, bytes.end())};
}

// The reverse of split(). The JSON is padded with spaces to a multiple of 4, as the format wants
// (1001 bytes become 1004). The binary data gets no padding, so an edit must keep its length a
// multiple of 4.
Bytes joined(const Glb& g) {
    std::string text = g.doc.dump();
    while (text.size() % 4) text += ' ';
    Bytes out(28 + text.size() + g.bin.size());
    put_le32(&out[0], 0x46546C67), put_le32(&out[4], 2), put_le32(&out[8], uint32_t(out.size()));
    put_le32(&out[12], uint32_t(text.size())), put_le32(&out[16], 0x4E4F534A);
    std::memcpy(&out[20], text.data(), text.size());
    put_le32(&out[20 + text.size()], uint32_t(g.bin.size())), put_le32(&out[24 + text.size()], 0x004E4942);
    std::memcpy(&out[28 + text.size()], g.bin.data(), g.bin.size());
    return out;
}

// The index of the first node of that name, since glTF refers to nodes by index, or -1 when there
// is none.
int node_named(const json& doc, const std::string& name) {
    for (size_t i = 0; i < doc["nodes"].size(); ++i)
        if (doc["nodes"][i].value("name", "") == name) return int(i);
    return -1;
}

// Where an accessor's first element lies in the binary chunk.
size_t offset_of(const Glb& g, int accessor) {
    const json& a = g.doc["accessors"][accessor];
    // Both offsets may be left out of the JSON and then count as 0.
    return g.doc["bufferViews"][a["bufferView"].get<int>()].value("byteOffset", size_t(0)) +
           a.value("byteOffset", size_t(0));
}

class Import : public ToolFolder {
protected:
    // A failed export ends the set-up with a fatal failure, and googletest then does not run the
    // test's body.
    void SetUp() override {
        ToolFolder::SetUp();
        ASSERT_EQ(tool("export 3 --rig -o rig.glb"), 0) << err_;
        ASSERT_EQ(tool("export --sequence FIGHT.SEQ --rig -o clip.glb"), 0) << err_;
        rig_ = split(read_bytes(dir_ / "rig.glb"));
        clip_ = split(read_bytes(dir_ / "clip.glb"));
    }
    // The unedited files, one with a single pose and one with an animation; tests edit copies of
    // them.
    Glb rig_, clip_;
};

TEST_F(Import, HostileFilesAreRefusedWithTheirReason) {
    using Edit = std::function<void(Glb&)>;
    // Looked up in rig_ and captured by value, so the cases that use it must be ones made from the
    // rig, not the clip.
    const int shin = node_named(rig_.doc, "l_shin");
    // The wrapping numbers are chosen to look harmless after 64-bit overflow: a count of 2^62 + 1
    // times an element size that is a multiple of 4 comes out as the size of one element, and an
    // offset of 2^64 - 4 steps back 4 bytes. Each message is a piece of the expected error text.
    const struct {
        const char* name;
        bool clip;  // made from the clip's file rather than the one-pose rig
        Edit edit;
        const char* message;
    } cases[] = {
        {"count wraps", false, [](Glb& g) { g.doc["accessors"][0]["count"] = (uint64_t(1) << 62) + 1; },
         "accessor 0's count is not a whole number from 0 to"},
        {"offset wraps", false, [](Glb& g) { g.doc["accessors"][0]["byteOffset"] = uint64_t(0) - 4; },
         "accessor 0's byteOffset is not a whole number"},
        {"view offset wraps", false, [](Glb& g) { g.doc["bufferViews"][0]["byteOffset"] = uint64_t(0) - 4; },
         "buffer view 0's byteOffset is not a whole number"},
        {"count past the view", false, [](Glb& g) { g.doc["accessors"][0]["count"] = 100000; },
         "accessor 0 runs past its buffer view"},
        {"negative count", false, [](Glb& g) { g.doc["accessors"][0]["count"] = -1; }, "accessor 0's count"},
        {"empty matrix", false, [=](Glb& g) { g.doc["nodes"][shin]["matrix"] = json::array(); },
         "'s matrix is not a list of 16 numbers"},
        {"short matrix", false,
         [=](Glb& g) {
             g.doc["nodes"][shin]["matrix"] = {1, 0};
         },
         "'s matrix is not a list of 16 numbers"},
        {"no such buffer", false, [](Glb& g) { g.doc["bufferViews"][0]["buffer"] = 5; },
         "buffer view 0's buffer is not a whole number from 0 to 0"},
        {"child 999", false, [](Glb& g) { g.doc["nodes"][0]["children"].push_back(999); },
         "node 0's child is not a whole number"},
        {"child -1", false, [](Glb& g) { g.doc["nodes"][0]["children"].push_back(-1); },
         "node 0's child is not a whole number"},
        {"channel to node 999", true, [](Glb& g) { g.doc["animations"][0]["channels"][0]["target"]["node"] = 999; },
         "animation 0's channel's node is not a whole number"},
        {"channel to sampler 999", true, [](Glb& g) { g.doc["animations"][0]["channels"][0]["sampler"] = 999; },
         "animation 0's channel's sampler"},
        {"huge count without a view", false,
         [](Glb& g) {
             // Without a buffer view an accessor stands for zeros, so there are no bytes to hold
             // its count against; the count itself has to be limited.
             g.doc["accessors"][0].erase("bufferView");
             g.doc["accessors"][0]["count"] = 100000000;
         },
         "accessor 0's count is not a whole number"},
        {"count without a view beyond the file", false,
         [](Glb& g) {
             // Inverse binds are 4 x 4 matrices, so this asks for 16 x 16,000,000 = 256,000,000
             // numbers. The count is refused for the total it adds up to, not for its own range as
             // in the case above.
             json& a = g.doc["accessors"][g.doc["skins"][0]["inverseBindMatrices"].get<int>()];
             a.erase("bufferView");
             a.erase("byteOffset");
             a["count"] = 16000000;
         },
         "its accessors ask for more numbers than the file holds"},
        {"byteStride 0", false, [](Glb& g) { g.doc["bufferViews"][0]["byteStride"] = 0; },
         "buffer view 0's byteStride is not a multiple of 4 from 4 to 252"},
        {"a loop", false,
         [](Glb& g) {
             const int n = int(g.doc["nodes"].size());
             // In a file of 20 nodes these become 20 and 21, each the other's child.
             g.doc["nodes"].push_back({{"children", {n + 1}}});
             g.doc["nodes"].push_back({{"children", {n}}});
         },
         "its nodes' parents form a loop"},
        {"two parents", false,
         [](Glb& g) {
             // Nodes n and n + 1 both claim n + 2, which is added last so that the index exists
             // and the shared child is all that is wrong.
             const int n = int(g.doc["nodes"].size());
             g.doc["nodes"].push_back({{"children", {n + 2}}});
             g.doc["nodes"].push_back({{"children", {n + 2}}});
             g.doc["nodes"].push_back(json::object());
         },
         "is a child of more than one node"},
        {"40,000 nodes in a chain", false,
         [](Glb& g) {
             for (int i = 0; i < 40000; ++i) {
                 const int n = int(g.doc["nodes"].size());
                 // Each node's child is the one added next; the empty node after the loop ends the
                 // chain, so no index points past the list.
                 g.doc["nodes"].push_back({{"children", {n + 1}}});
             }
             g.doc["nodes"].push_back(json::object());
         },
         "it has more than 4096 nodes"},
        {"joints past the mesh's vertices", false,
         [](Glb& g) {
             const json& attributes = g.doc["meshes"][0]["primitives"][0]["attributes"];
             g.doc["accessors"][attributes["JOINTS_0"].get<int>()]["count"] = 1;
         },
         "'s JOINTS_0 is not one for each of its vertices"},
        {"a corner on no vertex", false,
         [](Glb& g) {
             const int indices = g.doc["meshes"][0]["primitives"][0]["indices"];
             // Overwrites the first index in place. 60000 fits the 16 bits written here and lies
             // far above the body's 330 vertices.
             put_le16(&g.bin[offset_of(g, indices)], 60000);
         },
         "has a corner on vertex 60000, which it lacks"},
        {"no such buffer bytes", false, [](Glb& g) { g.doc["buffers"][0]["byteLength"] = g.bin.size() + 4; },
         "buffer 0 holds"},
        {"a scaled bone", false,
         [=](Glb& g) {
             g.doc["nodes"][shin]["scale"] = {1.5, 1, 1};
         },
         // The bone's frame turns the scale into the body's axes.
         "its bone l_shin is scaled 1.497 x 1 x 1.005 or sheared: import takes bones that only turn and move"},
        {"a sheared bone", false,
         [=](Glb& g) {
             const json& t = g.doc["nodes"][shin]["translation"];
             // The new node is built in full, copying the children and t, before it replaces the
             // old one that t refers to. It holds a matrix alone because glTF does not allow one
             // beside a translation, rotation or scale. In column order the 0.5 moves x by half of
             // y, which makes the second axis about 1.118 long.
             g.doc["nodes"][shin] = {{"name", "l_shin"},
                                     {"children", g.doc["nodes"][shin]["children"]},
                                     {"matrix", {1, 0, 0, 0, 0.5, 1, 0, 0, 0, 0, 1, 0, t[0], t[1], t[2], 1}}};
         },
         "its bone l_shin is scaled 1.005 x 1.117 x 0.9968 or sheared"},
        {"a mirrored bone", false,
         [=](Glb& g) {
             // All three axes keep length 1, so the lengths cannot show this; the handedness does.
             g.doc["nodes"][shin]["scale"] = {-1, 1, 1};
         },
         "its bone l_shin is mirrored"},
        {"a scaled armature", false,
         [](Glb& g) {
             // The skeleton's root becomes the child of a new node, so the scale sits above the
             // bones and the message names the armature instead of a bone.
             const int root = g.doc["skins"][0]["skeleton"];
             g.doc["nodes"].push_back({{"name", "Armature"}, {"scale", {2, 2, 2}}, {"children", {root}}});
         },
         "its armature Armature is scaled 2 x 2 x 2 or sheared"},
        {"not a number", false,
         [](Glb& g) {
             g.doc["nodes"][0]["translation"] = {0, "x", 0};
         },
         "node 0's translation holds something that is no number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so that edits do not add up.
        Glb g = c.clip ? clip_ : rig_;
        c.edit(g);
        write_bytes(dir_ / "bad.glb", joined(g));
        EXPECT_EQ(tool(std::string("import bad.glb") + (c.clip ? " --clip FIGHT" : "")), 1);
        EXPECT_NE(err_.find(c.message), std::string::npos) << err_;
        EXPECT_NE(err_.find("nothing written"), std::string::npos) << err_;
        EXPECT_EQ(lib(), library_);
    }
}

TEST_F(Import, FilesTooDeepOrTooLargeAreRefusedUnread) {
    // The deep file opens 31,457,280 arrays and closes none. The wide one is flat, with 2,097,154
    // zeros. The chunk file's length of 22 is given because its text holds null bytes; its chunk
    // claims 16 bytes and 2 follow.
    const struct {
        const char* file;
        std::string text;
        const char* message;
    } cases[] = {
        {"deep.gltf", std::string(30u << 20, '['), "its JSON nests deeper than 64"},
        {"wide.gltf",
         [] {
             std::string s = "[";
             for (int i = 0; i < (1 << 21) + 1; ++i) s += "0,";
             return s + "0]";
         }(),
         "its JSON holds more than"},
        {"chunk.glb", std::string("glTF\2\0\0\0\0\0\0\0\x10\0\0\0JSON{}", 22),
         "a chunk of chunk.glb runs past its end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        write_bytes(dir_ / c.file, Bytes(c.text.begin(), c.text.end()));
        EXPECT_EQ(tool(std::string("import ") + c.file), 1);
        EXPECT_NE(err_.find(c.message), std::string::npos) << err_;
        EXPECT_EQ(lib(), library_);
    }
    // The file is read as large as it is, and no larger than the limit.
    write_bytes(dir_ / "big.obj", Bytes((64u << 20) + 1, ' '));
    // One byte over the limit of 64 MiB.
    EXPECT_EQ(tool("import big.obj"), 1);
    EXPECT_NE(err_.find("big.obj is larger than 67108864 bytes"), std::string::npos) << err_;
}

// How long a write waits for another program's lock is the user's to say, and
// the refusal names the program that held it.
TEST_F(Import, TheLockWaitCanBeSetAndTheHolderIsNamed) {
    ASSERT_EQ(tool("export 3 -o mesh.obj"), 0) << err_;
    EXPECT_EQ(tool("import mesh.obj --lock-wait soon"), 2);
    EXPECT_NE(err_.find("--lock-wait wants seconds from 0 to 3600, not \"soon\""), std::string::npos) << err_;
    // A shell holding the library's lock for a while.
    const std::string hold =
        "cd '" + dir_.path().string() + "' && exec flock POSE_NEW.DAT.lock sleep 5 >/dev/null 2>&1 & sleep 0.3";
    // flock runs in the background and the shell returns after the 0.3 s sleep, whose status is
    // the one checked here. The lock is held for about 5 s, well beyond the 0.2 s the import
    // waits.
    ASSERT_EQ(std::system(hold.c_str()), 0);
    EXPECT_EQ(tool("import mesh.obj --lock-wait 0.2"), 1);
    EXPECT_NE(err_.find("writing POSE_NEW.DAT failed: another program is writing it (flock, process "),
              std::string::npos)
        << err_;
    EXPECT_EQ(lib(), library_);
}

// A clip's time past its last key is refused, not taken as the last key.
TEST_F(Import, ATimeAfterTheClipsEndIsRefused) {
    // Five entries at 4 per second start at 0, 0.25, 0.5, 0.75 and 1 s, and the last is held until
    // 1.25 s. That time itself is still accepted.
    ASSERT_EQ(tool("export --sequence FIGHT.SEQ --rig --fps 4 -o clip.glb"), 0) << err_;
    EXPECT_EQ(tool("import clip.glb --clip FIGHT --time 1.25"), 0) << err_;
    EXPECT_EQ(tool("import clip.glb --clip FIGHT --time 1.5"), 1);
    EXPECT_NE(err_.find("the time 1.5 s, after the end of its clip \"FIGHT\" at 1.25 s; nothing written"),
              std::string::npos)
        << err_;
}

// An armature moved and turned as an object in its scene (as Blender keeps
// an object's placement apart from its bones) binds its bones where it stands:
// the pose is the same, named after the armature.
TEST_F(Import, AMovedArmatureHoldsTheSamePose) {
    // The pose to compare with, appended before the moved one.
    ASSERT_EQ(tool("import rig.glb --name plain"), 0) << err_;
    Glb g = rig_;
    const int root = g.doc["skins"][0]["skeleton"];
    // A quarter turn about y and a shift.
    const double s = std::sqrt(0.5);
    // Must be the same turn as the node's quaternion (x, y, z, w) below: x goes to -z and z to x.
    const double turn[9] = {0, 0, -1, 0, 1, 0, 1, 0, 0};  // columns
    g.doc["nodes"].push_back(
        {{"name", "Fighter"}, {"translation", {1, 0.5, -2}}, {"rotation", {0, s, 0, s}}, {"children", {root}}});
    // Each inverse bind B becomes inverse(A * B^-1) = B * A^-1.
    const size_t at = offset_of(g, g.doc["skins"][0]["inverseBindMatrices"]);
    const double shift[3] = {1, 0.5, -2};
    // A^-1 (column-major): the turn transposed, and -R^T t.
    double inverse[16] = {};
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) inverse[4 * c + r] = turn[3 * r + c];
    // For this turn and shift the result is (-2, -0.5, -1).
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) inverse[12 + r] -= turn[3 * r + k] * shift[k];
    inverse[15] = 1;
    // Steps 64 bytes per joint, 16 floats, so the matrices must lie packed without gaps.
    for (size_t j = 0; j < g.doc["skins"][0]["joints"].size(); ++j) {
        uint8_t* m = &g.bin[at + 64 * j];
        double b[16];
        // Copied out first, because the product is written over the same bytes.
        for (int i = 0; i < 16; ++i) b[i] = get_le_float(m + 4 * i);
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) {
                double v = 0;
                for (int k = 0; k < 4; ++k) v += b[4 * k + r] * inverse[4 * c + k];
                put_le_float(m + 4 * (4 * c + r), float(v));
            }
    }
    write_bytes(dir_ / "moved.glb", joined(g));
    ASSERT_EQ(tool("import moved.glb"), 0) << err_;
    const Bytes now = lib();
    const size_t n = now.size() / RECORD;
    // A name that fills its field has no null after it, hence the bounded length.
    const char* name = reinterpret_cast<const char*>(&now[(n - 1) * RECORD]);
    EXPECT_EQ(std::string(name, strnlen(name, POSE_NAME_SIZE)), "Fighter");
    for (int v = 0; v < BODY_VERTICES; ++v)
        for (int k = 0; k < 3; ++k) {
            const size_t off = POSE_NAME_SIZE + POSE_POSITION_BYTES * v + 4 * k;
            // The last record is the moved import and the one before it the plain import. The
            // tolerance leaves room for the matrices' rounding to float.
            ASSERT_NEAR(get_le_float(&now[(n - 1) * RECORD + off]), get_le_float(&now[(n - 2) * RECORD + off]), 1e-3)
                << "vertex " << v;
        }
}

}  // namespace
