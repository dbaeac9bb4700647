/*
 * Reads glTF files, as JSON or in the binary form, and OBJ files into memory for the importer,
 * with limits on size, nesting and counts. read_gltf bounds the JSON text, parses it, loads the
 * buffers and then checks views, accessors, meshes, nodes, skins and animations in an order where
 * later checks lean on earlier ones. The functions after it index the document without repeating
 * those checks, so they need a Gltf that came through it. To pose a model, node_transforms gives
 * the resting nodes, play overwrites what a clip moves, and world_matrices combines them down the
 * tree. The Gltf also carries shared state: decoded accessors, a budget of numbers still to
 * decode, and the parents and walk order of the nodes.
 */
#include "tools/pose_tool/import_read.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <sstream>

#include "platform/read_file.h"
#include "poses/file_format.h"
#include "tools/pose_tool/common.h"

using nlohmann::json;

namespace {

// Marked as not returning, so a function such as whole can end in it without giving a value.
[[noreturn]] void refuse(const std::string& why) { throw ImportProblem{why}; }

std::vector<uint8_t> read_bounded(const std::string& path, size_t limit) {
    std::vector<uint8_t> bytes;
    bool longer = false;
    // errno is read straight after the failed call, before anything else can change it. A file
    // over the limit is refused, not used in part.
    if (!read_head(path, limit, bytes, longer)) refuse("cannot read " + path + ": " + file_error_text(errno));
    if (longer) refuse(path + " is larger than " + std::to_string(limit) + " bytes");
    return bytes;
}

// ---- the JSON text --------------------------------------------------------

// Refuses text that would cost far more parsed than it weighs: nesting that
// deep (a file of "[" is one array in the next) or that many values. One
// pass, strings skipped.
void check_json_text(const std::string& text) {
    // Runs before the parser, so the limits hold before any tree is built. Brackets that do not
    // match are left for the parser to refuse.
    if (text.size() > MAX_JSON_BYTES) refuse("its JSON is larger than " + std::to_string(MAX_JSON_BYTES) + " bytes");
    int depth = 0;
    // Starts at 1 for the outermost value, and each opening bracket and comma adds one. "[1,2]"
    // counts 3, the array and its two numbers; an empty array counts one too many, so the count
    // errs on the high side.
    size_t values = 1;
    bool in_string = false, escaped = false;
    for (const char c : text) {
        if (in_string) {
            // The character after a backslash is passed over, so an escaped quote does not end the
            // string and brackets that follow it inside the string are not counted.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                in_string = false;
            continue;
        }
        if (c == '"') in_string = true;
        if (c == '{' || c == '[') {
            if (++depth > MAX_JSON_DEPTH) refuse("its JSON nests deeper than " + std::to_string(MAX_JSON_DEPTH));
            ++values;
        }
        if (c == '}' || c == ']') --depth;
        if (c == ',') ++values;
        if (values > MAX_JSON_VALUES) refuse("its JSON holds more than " + std::to_string(MAX_JSON_VALUES) + " values");
    }
}

// ---- checked members ------------------------------------------------------

const json& empty_array() {
    // Static, because callers keep the returned reference after this function has ended.
    static const json empty = json::array();
    return empty;
}

// An array member of an object (absent: empty) whose elements are objects.
const json& objects(const json& owner, const char* key, const std::string& what) {
    // The result refers into owner, which must outlive it.
    if (!owner.contains(key)) return empty_array();
    const json& list = owner[key];
    if (!list.is_array()) refuse(what + "'s " + key + " is not a list");
    for (const json& item : list)
        if (!item.is_object()) refuse(what + "'s " + key + " holds something that is no object");
    return list;
}

// A whole number from 0 to max, as glTF writes counts, offsets and indices.
size_t whole(const json& value, size_t max, const std::string& what) {
    // The parser holds whole numbers of 0 or more as unsigned, and the next test covers a signed
    // value that is not negative. A number written as 3.0 is a float and is refused here, unlike
    // in the motion importer's function of the same name.
    if (value.is_number_unsigned() && value.get<uint64_t>() <= max) return static_cast<size_t>(value.get<uint64_t>());
    if (value.is_number_integer() && value.get<int64_t>() >= 0 && uint64_t(value.get<int64_t>()) <= max)
        return static_cast<size_t>(value.get<int64_t>());
    refuse(what + " is not a whole number from 0 to " + std::to_string(max));
}

std::optional<size_t> optional_whole(const json& owner, const char* key, size_t max, const std::string& what) {
    if (!owner.contains(key)) return std::nullopt;
    return whole(owner[key], max, what + "'s " + key);
}

size_t required_whole(const json& owner, const char* key, size_t max, const std::string& what) {
    if (!owner.contains(key)) refuse(what + " has no " + key);
    return whole(owner[key], max, what + "'s " + key);
}

// An index into a list of `count` things.
std::optional<size_t> optional_index(const json& owner, const char* key, size_t count, const std::string& what) {
    if (!owner.contains(key)) return std::nullopt;
    // Must come before count - 1, which would wrap to the largest size_t for an empty list and let
    // any index through.
    if (count == 0) refuse(what + "'s " + key + " names something the file does not hold");
    return whole(owner[key], count - 1, what + "'s " + key);
}

size_t required_index(const json& owner, const char* key, size_t count, const std::string& what) {
    if (!owner.contains(key)) refuse(what + " has no " + key);
    // The key is known to be there, so the optional holds a value unless the call has thrown.
    return *optional_index(owner, key, count, what);
}

// A name that is missing or is not text gives an empty string, so a label never fails on it.
std::string text_of(const json& owner, const char* key) {
    return owner.contains(key) && owner[key].is_string() ? owner[key].get<std::string>() : std::string();
}

// A list of exactly n finite numbers (any n when n is 0).
std::vector<double> numbers(const json& value, size_t n, const std::string& what) {
    // A count of 0 switches the length test off, as morph weights need, whose number depends on
    // the mesh.
    if (!value.is_array() || (n != 0 && value.size() != n))
        refuse(what + " is not a list of " + (n ? std::to_string(n) + " " : std::string()) + "numbers");
    std::vector<double> out;
    out.reserve(value.size());
    for (const json& v : value) {
        if (!v.is_number() || !std::isfinite(v.get<double>())) refuse(what + " holds something that is no number");
        out.push_back(v.get<double>());
    }
    return out;
}

std::string label(const char* kind, size_t i) { return std::string(kind) + " " + std::to_string(i); }

// ---- accessors ------------------------------------------------------------

size_t component_bytes(size_t type) {
    switch (type) {
        case 5120:
        case 5121: return 1;
        case 5122:
        case 5123: return 2;
        case 5125:
        case 5126: return 4;
        default: return 0;
    }
}

// Numbers in one element of the given type, such as 3 for VEC3; 0 marks an unknown name.
int components(const std::string& type) {
    // clang-format off
    static const std::map<std::string, int> widths = {
        {"SCALAR", 1}, {"VEC2", 2}, {"VEC3", 3}, {"VEC4", 4}, {"MAT2", 4}, {"MAT3", 9}, {"MAT4", 16}};
    // clang-format on
    const auto it = widths.find(type);
    return it == widths.end() ? 0 : it->second;
}

// Where an accessor's elements lie, once checked.
struct Span {
    const uint8_t* first = nullptr;  // null: no buffer view, all zeros
    // Bytes from the start of one element to the start of the next, including any gap between
    // them.
    size_t stride = 0;
    size_t count = 0;
    size_t component = 0;  // glTF's componentType
    // Numbers in one element.
    int width = 0;
};

// Tests nothing itself: it relies on check_buffer_views and check_accessors having proved that the
// indices, offsets and length fit. The pointer leads into g.buffers, so it holds only while that
// buffer is left as it is.
Span span_of(const Gltf& g, size_t index) {
    const json& a = g.doc["accessors"][index];
    Span s;
    s.count = a["count"].get<size_t>();
    s.component = a["componentType"].get<size_t>();
    s.width = components(a["type"].get<std::string>());
    if (!a.contains("bufferView")) return s;
    const json& v = g.doc["bufferViews"][a["bufferView"].get<size_t>()];
    const std::vector<uint8_t>& buffer = g.buffers[v["buffer"].get<size_t>()];
    // Both offsets add up: a view at byte 100 and an accessor at byte 12 within it start at byte
    // 112 of the buffer.
    s.first = buffer.data() + v.value("byteOffset", size_t(0)) + a.value("byteOffset", size_t(0));
    // Without a stride the elements are packed end to end, so a VEC3 of 4-byte numbers steps by
    // 12.
    s.stride = v.contains("byteStride") ? v["byteStride"].get<size_t>() : component_bytes(s.component) * s.width;
    return s;
}

// Takes from one budget for the whole file, set in load_buffers. It is needed because an accessor
// without a buffer view can claim a huge count at no cost in bytes. Comparing before subtracting
// keeps the unsigned budget from wrapping.
void charge(Gltf& g, size_t elements, size_t index) {
    if (elements > g.elements_left)
        refuse("its accessors ask for more numbers than the file holds (at accessor " + std::to_string(index) + ")");
    g.elements_left -= elements;
}

// Each integer component of an accessor of unsigned integers.
template <class Visit>
void for_each_integer(Gltf& g, size_t index, const std::string& what, Visit visit) {
    const Span s = span_of(g, index);
    if (s.component != 5121 && s.component != 5123 && s.component != 5125)
        refuse(what + " (accessor " + std::to_string(index) + ") holds no unsigned whole numbers");
    // Nothing is cached here, so each pass over the same accessor is charged again.
    charge(g, s.count * size_t(s.width), index);
    const size_t size = component_bytes(s.component);
    for (size_t i = 0; i < s.count; ++i)
        for (int k = 0; k < s.width; ++k) {
            if (!s.first) {
                visit(uint32_t(0));
                continue;
            }
            const uint8_t* p = s.first + s.stride * i + size * size_t(k);
            // Bytes are joined lowest first whatever the machine's own order: 0x34 followed by
            // 0x12 gives 0x1234.
            visit(size == 1 ? uint32_t(*p) : size == 2 ? uint32_t(p[0] | p[1] << 8) : get_le32(p));
        }
}

// ---- the document's structure ---------------------------------------------

void check_buffer_views(const Gltf& g) {
    // Needs the buffers loaded, because their actual sizes set the limits.
    const json& views = objects(g.doc, "bufferViews", "the file");
    for (size_t i = 0; i < views.size(); ++i) {
        const json& v = views[i];
        const std::string what = label("buffer view", i);
        const size_t buffer = required_index(v, "buffer", g.buffers.size(), what);
        const size_t size = g.buffers[buffer].size();
        const size_t offset = optional_whole(v, "byteOffset", size, what).value_or(0);
        // The offset is already known to be at most size, so the subtraction cannot wrap. With 100
        // bytes and an offset of 40, a length of up to 60 is accepted.
        const size_t length = required_whole(v, "byteLength", size - offset, what);
        if (length == 0) refuse(what + " is empty");
        // A view without a stride passes; check_accessors then uses the element's own size.
        if (const auto stride = optional_whole(v, "byteStride", 252, what); stride && (*stride < 4 || *stride % 4))
            refuse(what + "'s byteStride is not a multiple of 4 from 4 to 252");
    }
}

void check_accessors(const Gltf& g) {
    const json& accessors = objects(g.doc, "accessors", "the file");
    const json& views = g.doc.contains("bufferViews") ? g.doc["bufferViews"] : empty_array();
    for (size_t i = 0; i < accessors.size(); ++i) {
        const json& a = accessors[i];
        const std::string what = label("accessor", i);
        const size_t component = required_whole(a, "componentType", 5126, what);
        if (component_bytes(component) == 0) refuse(what + "'s componentType is none of glTF's");
        const int width = a.contains("type") && a["type"].is_string() ? components(a["type"].get<std::string>()) : 0;
        if (width == 0) refuse(what + "'s type is none of glTF's");
        const size_t count = required_whole(a, "count", MAX_ACCESSOR_COUNT, what);
        if (count == 0) refuse(what + " holds no element");
        const std::optional<size_t> view = optional_index(a, "bufferView", views.size(), what);
        // Without a view the elements are read as zeros, so there is no range to check.
        if (!view) {
            if (a.contains("byteOffset")) refuse(what + " has a byteOffset but no buffer view");
            continue;
        }
        // Read without a test because check_buffer_views has already required and bounded it.
        const size_t view_length = views[*view]["byteLength"].get<size_t>();
        const size_t offset = optional_whole(a, "byteOffset", view_length, what).value_or(0);
        const size_t element = component_bytes(component) * size_t(width);
        // For a view of 100 bytes, an offset of 4 and elements of 12 bytes packed together, (100 -
        // 4 - 12) / 12 is 7, so up to 8 elements fit and the last ends at byte 100. Dividing the
        // room, not multiplying the count, is what avoids overflow.
        const size_t stride = views[*view].value("byteStride", element);
        // The last element ends inside the view; formed so that nothing wraps.
        if (stride < element || element > view_length - offset || count - 1 > (view_length - offset - element) / stride)
            refuse(what + " runs past its buffer view");
    }
}

void check_meshes(const Gltf& g) {
    const json& meshes = objects(g.doc, "meshes", "the file");
    const size_t accessors = g.doc.contains("accessors") ? g.doc["accessors"].size() : 0;
    for (size_t m = 0; m < meshes.size(); ++m) {
        const std::string what = label("mesh", m);
        const json& primitives = objects(meshes[m], "primitives", what);
        if (primitives.empty()) refuse(what + " has no primitives");
        for (const json& p : primitives) {
            if (!p.contains("attributes") || !p["attributes"].is_object())
                refuse(what + " has a primitive without attributes");
            for (const auto& [name, index] : p["attributes"].items())
                whole(index, accessors ? accessors - 1 : 0, what + "'s " + name);
            // With no accessors the limit above falls to 0, which still lets index 0 through, so
            // that case is refused here.
            if (!accessors && !p["attributes"].empty())
                refuse(what + "'s attributes name accessors the file does not hold");
            optional_index(p, "indices", accessors, what);
            for (const json& t : objects(p, "targets", what))
                for (const auto& [name, index] : t.items()) {
                    // Tested inside the loop and before accessors - 1, which would wrap for an
                    // empty list. A target without attributes names nothing and passes.
                    if (!accessors) refuse(what + "'s morph targets name accessors the file does not hold");
                    whole(index, accessors - 1, what + "'s morph target " + name);
                }
        }
        if (meshes[m].contains("weights")) numbers(meshes[m]["weights"], 0, what + "'s weights");
    }
}

void check_nodes(Gltf& g) {
    const json& nodes = objects(g.doc, "nodes", "the file");
    if (nodes.size() > MAX_NODES) refuse("it has more than " + std::to_string(MAX_NODES) + " nodes");
    const size_t meshes = g.doc.contains("meshes") ? g.doc["meshes"].size() : 0;
    // Skins are checked after nodes, so unlike the meshes they are not yet known to be a list.
    const size_t skins = g.doc.contains("skins") && g.doc["skins"].is_array() ? g.doc["skins"].size() : 0;
    // A parent of -1 marks a root.
    g.parent.assign(nodes.size(), -1);
    std::vector<std::vector<size_t>> children(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        const json& n = nodes[i];
        const std::string what = label("node", i);
        optional_index(n, "mesh", meshes, what);
        optional_index(n, "skin", skins, what);
        if (n.contains("matrix")) numbers(n["matrix"], 16, what + "'s matrix");
        if (n.contains("translation")) numbers(n["translation"], 3, what + "'s translation");
        if (n.contains("rotation")) numbers(n["rotation"], 4, what + "'s rotation");
        if (n.contains("scale")) numbers(n["scale"], 3, what + "'s scale");
        if (n.contains("weights")) numbers(n["weights"], 0, what + "'s weights");
        if (!n.contains("children")) continue;
        if (!n["children"].is_array()) refuse(what + "'s children is not a list");
        for (const json& c : n["children"]) {
            // The subtraction cannot wrap: being inside this loop means there is at least one
            // node.
            const size_t child = whole(c, nodes.size() - 1, what + "'s child");
            // A parent already set also catches a child listed twice under the same node. With at
            // most one parent each, no node can enter the walk twice.
            if (child == i || g.parent[child] >= 0)
                refuse("its node " + std::to_string(child) + " is a child of more than one node or of itself");
            g.parent[child] = static_cast<int>(i);
            children[i].push_back(child);
        }
    }
    // Every node from the roots down, once: a node never reached is in a loop.
    g.walk.clear();
    std::vector<size_t> stack;
    // Roots go on in reverse so that the first one is popped first. The decrement inside the
    // condition lets an unsigned index count down to 0 and stop.
    for (size_t i = nodes.size(); i-- > 0;)
        if (g.parent[i] < 0) stack.push_back(i);
    while (!stack.empty()) {
        const size_t n = stack.back();
        stack.pop_back();
        g.walk.push_back(static_cast<int>(n));
        // A node is in the walk before its children are pushed, which is the order world_matrices
        // needs. If node 0 has children 1 and 2, and node 1 has child 3, the walk is 0, 1, 3, 2.
        for (auto c = children[n].rbegin(); c != children[n].rend(); ++c) stack.push_back(*c);
    }
    // Two nodes that are each other's child have no root above them, so they are never pushed and
    // the walk comes out short.
    if (g.walk.size() != nodes.size()) refuse("its nodes' parents form a loop");
}

void check_skins(const Gltf& g) {
    const json& skins = objects(g.doc, "skins", "the file");
    // check_nodes gave g.parent one entry per node, so it has to run before this.
    const size_t nodes = g.parent.size();
    const size_t accessors = g.doc.contains("accessors") ? g.doc["accessors"].size() : 0;
    for (size_t s = 0; s < skins.size(); ++s) {
        const std::string what = label("skin", s);
        if (!skins[s].contains("joints") || !skins[s]["joints"].is_array() || skins[s]["joints"].empty())
            refuse(what + " has no joints");
        // Keeps nodes - 1 below from wrapping when the file has no nodes.
        if (nodes == 0) refuse(what + "'s joints name nodes the file does not hold");
        for (const json& j : skins[s]["joints"]) whole(j, nodes - 1, what + "'s joint");
        optional_index(skins[s], "inverseBindMatrices", accessors, what);
        optional_index(skins[s], "skeleton", nodes, what);
    }
}

void check_animations(const Gltf& g) {
    const size_t nodes = g.parent.size();
    const size_t accessors = g.doc.contains("accessors") ? g.doc["accessors"].size() : 0;
    const json& clips = objects(g.doc, "animations", "the file");
    for (size_t c = 0; c < clips.size(); ++c) {
        const std::string what = label("animation", c);
        const json& samplers = objects(clips[c], "samplers", what);
        for (const json& s : samplers) {
            // play and the motion importer use these two indices without testing them again.
            required_index(s, "input", accessors, what + "'s sampler");
            required_index(s, "output", accessors, what + "'s sampler");
            if (s.contains("interpolation") && !s["interpolation"].is_string())
                refuse(what + "'s interpolation is no name");
        }
        for (const json& ch : objects(clips[c], "channels", what)) {
            required_index(ch, "sampler", samplers.size(), what + "'s channel");
            if (!ch.contains("target") || !ch["target"].is_object()) refuse(what + " has a channel without a target");
            // A target may leave out its node; play skips such a channel.
            optional_index(ch["target"], "node", nodes, what + "'s channel");
            if (!ch["target"].contains("path") || !ch["target"]["path"].is_string())
                refuse(what + " has a channel without a path");
        }
    }
    // Scenes are checked here too, since they need nothing but the number of nodes.
    for (const json& scene : objects(g.doc, "scenes", "the file")) {
        if (!scene.contains("nodes")) continue;
        if (!scene["nodes"].is_array()) refuse("a scene's nodes is not a list");
        for (const json& n : scene["nodes"]) whole(n, nodes ? nodes - 1 : 0, "a scene's node");
        // As with mesh attributes, index 0 passes the limit above when there are no nodes, so that
        // case is refused separately.
        if (nodes == 0 && !scene["nodes"].empty()) refuse("a scene names nodes the file does not hold");
    }
}

// A URI's percent escapes, as glTF writes a file name with blanks in it.
std::string unescaped(const std::string& uri) {
    std::string out;
    for (size_t i = 0; i < uri.size(); ++i) {
        const auto hex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
        // Both digits must lie within the text: "two%20words.bin" becomes "two words.bin", while a
        // lone percent sign or one without two hex digits is kept as it stands.
        if (uri[i] == '%' && i + 2 < uri.size() && hex(uri[i + 1]) && hex(uri[i + 2])) {
            out += static_cast<char>(std::stoi(uri.substr(i + 1, 2), nullptr, 16));
            // Passes over the two digits; the loop's own step passes over the percent sign.
            i += 2;
        } else {
            out += uri[i];
        }
    }
    return out;
}

std::vector<uint8_t> base64(const std::string& text) {
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    unsigned bits = 0;
    int have = 0;
    for (const char c : text) {
        int v = c >= 'A' && c <= 'Z'   ? c - 'A'
                : c >= 'a' && c <= 'z' ? c - 'a' + 26
                : c >= '0' && c <= '9' ? c - '0' + 52
                : c == '+'             ? 62
                : c == '/'             ? 63
                                       : -1;
        // Padding, line breaks and other characters outside the alphabet add no bits.
        if (v < 0) continue;
        // Each letter adds 6 bits, and a byte leaves as soon as 8 are waiting. Letters worth 19
        // and 22 make 1238 in 12 bits; shifted right by 4 that gives the byte 77, with 4 bits kept
        // for the next. Fewer than 8 bits left at the end are dropped.
        bits = (bits << 6 | static_cast<unsigned>(v)) & 0xFFFFFF, have += 6;
        if (have >= 8) have -= 8, out.push_back(static_cast<uint8_t>(bits >> have));
    }
    return out;
}

void load_buffers(Gltf& g, const std::string& path, std::vector<uint8_t>& bin) {
    const json& buffers = objects(g.doc, "buffers", "the file");
    size_t total = 0;
    for (size_t i = 0; i < buffers.size(); ++i) {
        const json& b = buffers[i];
        const std::string what = label("buffer", i);
        const size_t length = required_whole(b, "byteLength", MAX_IMPORT_BYTES, what);
        std::vector<uint8_t> data;
        if (!b.contains("uri")) {
            // The binary chunk is moved out, so no more than one buffer can take it. A plain JSON
            // file has an empty chunk, and a first buffer without a uri then fails the length test
            // below.
            if (i != 0) refuse(what + " has no uri (only the first buffer is a binary file's own)");
            data = std::move(bin);
        } else {
            if (!b["uri"].is_string()) refuse(what + "'s uri is no text");
            const std::string uri = b["uri"].get<std::string>();
            const size_t comma = uri.find(',');
            // Whatever stands between "data:" and the first comma is ignored, and the rest is read
            // as base64.
            if (uri.rfind("data:", 0) == 0 && comma != std::string::npos)
                data = base64(uri.substr(comma + 1));
            else if (uri.rfind("data:", 0) == 0)
                refuse(what + "'s data uri holds no data");
            else
                data = read_bounded(beside(path, "") + unescaped(uri), MAX_IMPORT_BYTES - total);
        }
        if (data.size() < length)
            refuse(what + " holds " + std::to_string(data.size()) + " bytes, less than its byteLength " +
                   std::to_string(length));
        // Data beyond byteLength, such as padding at the end of a chunk, is cut off so that the
        // view checks measure against the declared size.
        data.resize(length);
        total += length;
        // Tested after each buffer, so total is within the limit when the next file's allowance,
        // MAX_IMPORT_BYTES - total, is worked out.
        if (total > MAX_IMPORT_BYTES)
            refuse("its buffers hold more than " + std::to_string(MAX_IMPORT_BYTES) + " bytes");
        g.buffers.push_back(std::move(data));
    }
    // Every number an accessor decodes is backed by four bytes of some
    // buffer; a little room over for accessors without a buffer view (zeros)
    // and for the few read twice.
    g.elements_left = total / 4 + (1u << 16);
}

}  // namespace

// Matrices are stored column by column, with row r of column c at 4 * c + r. The product applies b
// first and then a, so a parent's matrix goes on the left.
Mat4 times(const Mat4& a, const Mat4& b) {
    Mat4 m{};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k) m[4 * c + r] += a[4 * k + r] * b[4 * c + k];
    return m;
}

// Treats p as a point, so the translation in elements 12 to 14 is added. The bottom row is not
// used and nothing is divided by it.
Vec3 transform(const Mat4& m, const Vec3& p) {
    return {m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12], m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13],
            m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14]};
}

Gltf read_gltf(const std::string& path) {
    const std::vector<uint8_t> bytes = read_bounded(path, MAX_IMPORT_BYTES);
    std::string text;
    std::vector<uint8_t> bin;
    // The length is tested first so that four bytes are there to read. A file without the binary
    // mark is taken as JSON text as a whole.
    if (bytes.size() >= 12 && get_le32(bytes.data()) == 0x46546C67) {
        bool have_json = false, have_bin = false;
        size_t at = 12;
        // A chunk needs 8 bytes for its length and type; a shorter tail ends the loop and is
        // ignored.
        while (at + 8 <= bytes.size()) {
            const uint32_t length = get_le32(&bytes[at]), type = get_le32(&bytes[at + 4]);
            // Compared with the bytes that remain, which the loop's condition keeps from wrapping,
            // and done before the iterators are formed.
            if (length > bytes.size() - at - 8) refuse("a chunk of " + path + " runs past its end");
            const auto from = bytes.begin() + long(at + 8), to = from + long(length);
            // The first chunk of each kind counts; repeated and unknown ones are stepped over.
            if (type == 0x4E4F534A && !have_json) text.assign(from, to), have_json = true;
            if (type == 0x004E4942 && !have_bin) bin.assign(from, to), have_bin = true;
            // A chunk at byte 12 with 100 bytes of data puts the next one at byte 120.
            at += 8 + size_t(length);
        }
        if (!have_json) refuse(path + " is a binary glTF without its JSON");
    } else {
        text.assign(bytes.begin(), bytes.end());
    }
    check_json_text(text);
    Gltf g;
    // The last argument turns the parser's exceptions off; text that does not parse gives a
    // discarded value, tested on the next line.
    g.doc = json::parse(text, nullptr, false);
    if (g.doc.is_discarded() || !g.doc.is_object()) refuse(path + " is not glTF (its JSON does not parse)");
    // Keep this order: views are measured against buffers, accessors against views, meshes against
    // accessors, and skins and animations against the node count that check_nodes leaves in
    // g.parent.
    load_buffers(g, path, bin);
    check_buffer_views(g);
    check_accessors(g);
    check_meshes(g);
    check_nodes(g);
    check_skins(g);
    check_animations(g);
    return g;
}

// Decodes an accessor once and returns a reference to the stored copy. play holds the key times
// while asking for the values, so earlier references must stay valid as more accessors are stored.
const std::vector<double>& floats(Gltf& g, size_t index, int width) {
    const std::string what = "accessor " + std::to_string(index);
    const json& a = g.doc["accessors"][index];
    if (a["componentType"] != 5126 || (a.contains("normalized") && a["normalized"] != false) || a.contains("sparse"))
        refuse(what + " holds no plain floats");
    const Span s = span_of(g, index);
    if (s.width != width) refuse(what + " does not hold elements of " + std::to_string(width) + " numbers");
    // Looked up after the type and width tests, so a stored accessor asked for with the wrong
    // width is still refused. A repeat is not charged again.
    if (const auto it = g.decoded.find(index); it != g.decoded.end()) return it->second;
    charge(g, s.count * size_t(width), index);
    std::vector<double>& out = g.decoded[index];
    out.reserve(s.count * size_t(width));
    for (size_t i = 0; i < s.count; ++i)
        for (int k = 0; k < width; ++k)
            out.push_back(s.first ? get_le_float(s.first + s.stride * i + 4 * size_t(k)) : 0.0);
    return out;
}

// The result has one entry per node in file order, so g.parent and g.walk index it too. Members a
// node leaves out keep the defaults of NodeTransform.
std::vector<NodeTransform> node_transforms(const Gltf& g) {
    std::vector<NodeTransform> out;
    const json& nodes = g.doc.contains("nodes") ? g.doc["nodes"] : empty_array();
    for (size_t i = 0; i < nodes.size(); ++i) {
        const json& n = nodes[i];
        NodeTransform t;
        // The key serves both for the look-up and as the name in a refusal.
        auto vec3 = [&](const char* key) {
            const std::vector<double> v = numbers(n[key], 3, key);
            return Vec3{v[0], v[1], v[2]};
        };
        if (n.contains("matrix")) {
            const std::vector<double> m = numbers(n["matrix"], 16, "matrix");
            t.matrix.emplace();
            std::copy(m.begin(), m.end(), t.matrix->begin());
        }
        if (n.contains("translation")) t.t = vec3("translation");
        if (n.contains("scale")) t.s = vec3("scale");
        if (n.contains("rotation")) {
            const std::vector<double> q = numbers(n["rotation"], 4, "rotation");
            // Scaled to unit length because matrix_of's formula is a pure rotation only for a unit
            // quaternion.
            t.r = normalised({q[0], q[1], q[2], q[3]});
        }
        out.push_back(t);
    }
    return out;
}

Mat4 matrix_of(const NodeTransform& t) {
    // A given matrix overrides translation, rotation and scale, which is why play refuses to move
    // such a node.
    if (t.matrix) return *t.matrix;
    const auto [x, y, z, w] = t.r;
    // Each line of three is a column of the rotation. For a quarter turn about z, z and w are both
    // about 0.7071 and the first column is 0, 1, 0: the x axis turns onto y.
    const double r[9] = {1 - 2 * (y * y + z * z), 2 * (x * y + z * w),     2 * (x * z - y * w),
                         2 * (x * y - z * w),     1 - 2 * (x * x + z * z), 2 * (y * z + x * w),
                         2 * (x * z + y * w),     2 * (y * z - x * w),     1 - 2 * (x * x + y * y)};
    Mat4 m{};
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 3; ++k) m[4 * c + k] = r[3 * c + k] * t.s[c];
    m[12] = t.t[0], m[13] = t.t[1], m[14] = t.t[2], m[15] = 1;
    return m;
}

// Sets the clip's targets in nodes to their values at time and leaves the rest as they were. It
// expects nodes to have one entry per node of g, as node_transforms returns, and a clip from the
// same file.
void play(Gltf& g, const json& clip, double time, std::vector<NodeTransform>& nodes) {
    const std::string name = text_of(clip, "name");
    const json& samplers = clip.contains("samplers") ? clip["samplers"] : empty_array();
    const json& channels = clip.contains("channels") ? clip["channels"] : empty_array();
    // The clip's keys, checked, and where it ends, before any is taken.
    double end = 0;
    for (const json& channel : channels) {
        const json& sampler = samplers[channel["sampler"].get<size_t>()];
        const std::vector<double>& times = floats(g, sampler["input"].get<size_t>(), 1);
        // Strictly rising times also keep the division for f below from having a zero divisor.
        for (size_t k = 0; k < times.size(); ++k)
            if (!std::isfinite(times[k]) || (k > 0 && times[k] <= times[k - 1]))
                refuse("the key times of its clip \"" + name + "\" do not rise");
        // There is a last key to read, because check_accessors refuses an accessor without
        // elements.
        end = std::max(end, times.back());
    }
    // A time after the last key is refused, while one before a channel's first key takes that
    // key's values.
    if (time > end) {
        char says[96];
        std::snprintf(says, sizeof says, "%.9g s, after the end of its clip \"", time);
        char ends[64];
        std::snprintf(ends, sizeof ends, "\" at %.9g s", end);
        refuse("the time " + std::string(says) + name + ends);
    }
    for (const json& channel : channels) {
        const json& target = channel["target"];
        if (!target.contains("node")) continue;
        const std::string path = target["path"].get<std::string>();
        if (path != "translation" && path != "rotation" && path != "scale" && path != "weights") continue;
        const size_t node = target["node"].get<size_t>();
        const json& sampler = samplers[channel["sampler"].get<size_t>()];
        const std::string interpolation = sampler.value("interpolation", "LINEAR");
        if (interpolation == "CUBICSPLINE") refuse("its clip has cubic spline keys, which import does not read");
        if (interpolation != "LINEAR" && interpolation != "STEP")
            refuse("its clip's interpolation \"" + interpolation + "\" is none of glTF's");
        // matrix_of would ignore the new values and the movement would be lost without notice.
        // Weights do not go through the matrix, so they are let through.
        if (nodes[node].matrix && path != "weights")
            refuse("its clip moves " + node_label(g, node) + ", which has a matrix in place of its transform");
        const std::vector<double>& times = floats(g, sampler["input"].get<size_t>(), 1);
        // Weights are scalars, one per morph target for each key.
        const bool weights = path == "weights";
        const int given = weights ? 1 : path == "rotation" ? 4 : 3;
        const std::vector<double>& values = floats(g, sampler["output"].get<size_t>(), given);
        // 6 weights over 3 keys mean 2 morph targets. For 7 weights the division also gives 2, but
        // 3 times 2 is not 7, so the next line refuses them.
        const size_t width = weights ? values.size() / times.size() : size_t(given);
        if (width == 0 || values.size() != times.size() * width) throw ImportProblem{"a clip's keys are missing"};
        // k ends at the last key that is not after time. With keys at 0, 1 and 2 and a time of
        // 1.5, k is 1 and f is 0.5; at exactly 1, k is 1 and f stays 0.
        size_t k = 0;
        while (k + 1 < times.size() && times[k + 1] <= time) ++k;
        // Stays 0 for STEP, before the first key, on a key and from the last key on, so key k's
        // values are used unblended.
        double f = 0;
        if (interpolation == "LINEAR" && k + 1 < times.size() && time > times[k])
            f = (time - times[k]) / (times[k + 1] - times[k]);
        std::vector<double> a(values.begin() + long(k * width), values.begin() + long((k + 1) * width)), v = a;
        // f above 0 implies that key k + 1 exists, so the range read for b lies within the values.
        if (f > 0) {
            std::vector<double> b(values.begin() + long((k + 1) * width), values.begin() + long((k + 2) * width));
            if (path == "rotation") {
                // Spherical blend, the short way round.
                double d = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
                // A quaternion and its negative are the same rotation; turning b round when the
                // dot product is negative picks the nearer of the two.
                if (d < 0) d = -d, b = {-b[0], -b[1], -b[2], -b[3]};
                double ka = 1 - f, kb = f;
                // Close to parallel, the sine of the angle nears 0 and the division loses
                // precision, so the plain weights 1 - f and f are kept. For a dot product of
                // 0.7071 and f of 0.5 the angle is 45 degrees and both weights are about 0.541.
                if (d < 0.9999) {
                    const double angle = std::acos(std::min(d, 1.0));
                    ka = std::sin((1 - f) * angle) / std::sin(angle), kb = std::sin(f * angle) / std::sin(angle);
                }
                for (int i = 0; i < 4; ++i) v[i] = ka * a[i] + kb * b[i];
            } else {
                for (size_t i = 0; i < width; ++i) v[i] = a[i] + f * (b[i] - a[i]);
            }
        }
        NodeTransform& n = nodes[node];
        if (path == "translation") n.t = {v[0], v[1], v[2]};
        // The plain weights can give a quaternion slightly shorter than 1, so it is brought back
        // to unit length.
        if (path == "rotation") n.r = normalised({v[0], v[1], v[2], v[3]});
        if (path == "scale") n.s = {v[0], v[1], v[2]};
        if (path == "weights") n.weights = v;
    }
}

std::vector<Mat4> world_matrices(const Gltf& g, const std::vector<NodeTransform>& local) {
    std::vector<Mat4> world(local.size());
    // The walk puts parents before children, so world[g.parent[n]] is finished when node n needs
    // it. local must have one entry per node.
    for (const int n : g.walk)
        world[n] = g.parent[n] < 0 ? matrix_of(local[n]) : times(world[g.parent[n]], matrix_of(local[n]));
    return world;
}

// For messages: the node's own name, or "node 3" for an unnamed node at index 3.
std::string node_label(const Gltf& g, size_t node) {
    const std::string name = text_of(g.doc["nodes"][node], "name");
    return name.empty() ? "node " + std::to_string(node) : name;
}

// Checks what read_gltf leaves open for a mesh: that its accessors agree in length and that its
// indices stay within the vertices. The file is not const because walking the indices uses up its
// budget.
void check_mesh_data(Gltf& g, size_t mesh) {
    const std::string what =
        "the mesh " + (text_of(g.doc["meshes"][mesh], "name").empty() ? std::to_string(mesh)
                                                                      : text_of(g.doc["meshes"][mesh], "name"));
    const json& accessors = g.doc["accessors"];
    for (const json& p : g.doc["meshes"][mesh]["primitives"]) {
        const json& attributes = p["attributes"];
        if (!attributes.contains("POSITION")) refuse(what + " has a primitive without positions");
        // Each primitive is measured against its own positions, not against the mesh as a whole.
        const size_t vertices = accessors[attributes["POSITION"].get<size_t>()]["count"].get<size_t>();
        for (const auto& [name, index] : attributes.items())
            if (accessors[index.get<size_t>()]["count"].get<size_t>() != vertices)
                refuse(what + "'s " + name + " is not one for each of its vertices");
        for (const json& t : p.contains("targets") ? p["targets"] : empty_array())
            for (const auto& [name, index] : t.items())
                if (accessors[index.get<size_t>()]["count"].get<size_t>() != vertices)
                    refuse(what + "'s morph target " + name + " is not one for each of its vertices");
        if (p.contains("indices"))
            for_each_integer(g, p["indices"].get<size_t>(), what + "'s indices", [&](uint32_t i) {
                if (i >= vertices) refuse(what + " has a corner on vertex " + std::to_string(i) + ", which it lacks");
            });
    }
}

// Takes just the vertex positions and the first object name; faces, normals and other lines are
// passed over.
ObjMesh read_obj(const std::string& path) {
    const std::vector<uint8_t> bytes = read_bounded(path, MAX_IMPORT_BYTES);
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    ObjMesh mesh;
    size_t vertices = 0;
    bool named = false;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string tag;
        fields >> tag;
        // Skipping the blanks first and then reading to the end of the line keeps spaces inside
        // the name. Later "o" lines do not replace it.
        if (tag == "o" && !named) std::getline(fields >> std::ws, mesh.name), named = true;
        if (tag != "v") continue;
        Vec3 p;
        // Fields after the third number are ignored.
        if (!(fields >> p[0] >> p[1] >> p[2]))
            refuse("a vertex line does not hold three numbers: " + line.substr(0, 60) +
                   (line.size() > 60 ? "..." : ""));
        // Only as many as the body has are kept; the rest are counted.
        if (++vertices <= size_t(BODY_VERTICES)) mesh.points.push_back(p);
    }
    if (vertices != size_t(BODY_VERTICES))
        refuse("it holds " + std::to_string(vertices) + " vertices, not the body's " + std::to_string(BODY_VERTICES));
    // A line that ended in a carriage return and a newline leaves the carriage return on the name,
    // as getline strips only the newline.
    if (!mesh.name.empty() && mesh.name.back() == '\r') mesh.name.pop_back();
    return mesh;
}
