/*
 * Turns one clip of a glTF file back into a motion file, taking the joint counters from the clip's
 * extras and not from its animated rotations. import_motion checks the options, has read_gltf load
 * and check the file, and passes the result to motion_from_gltf, which picks the clip, matches its
 * counters to the joints and its length to the frame rate, and folds equal frames into held keys.
 * A problem with the clip is thrown where it is found and caught in import_motion, so the output
 * is opened for writing after the whole motion has been built.
 */
#include "tools/pose_tool/import_motion.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "poses/motion_file.h"

using nlohmann::json;

namespace {

[[noreturn]] void refuse(const std::string& why) { throw ImportProblem{why}; }

// The tests run from the outside in, because looking up a missing key in a const json is
// undefined; extras that hold a plain number or text count as no counters.
bool has_counters(const json& clip) {
    return clip.contains("extras") && clip["extras"].is_object() && clip["extras"].contains("counters");
}

std::string clip_label(const json& clip, size_t c) {
    if (clip.contains("name") && clip["name"].is_string())
        return "the clip \"" + clip["name"].get<std::string>() + "\"";
    // The index counts from 0, so the first unnamed clip is "animation 0".
    return "animation " + std::to_string(c);
}

// A whole number in [lo, hi] as JSON holds it: an integer, or a float with
// no fraction (some writers keep every number as a double).
bool whole(const json& v, long lo, long hi, long& out) {
    if (v.is_number_integer()) {
        // Whole numbers of 0 or more are held unsigned, of any size.
        if (v.is_number_unsigned() ? v.get<uint64_t>() > uint64_t(hi) : v.get<int64_t>() > hi) return false;
        if (!v.is_number_unsigned() && v.get<int64_t>() < lo) return false;
        // The test lo > 0 must come first: a lo of -32768 cast to unsigned becomes a huge number,
        // and a counter of 5 would be refused as too small.
        if (v.is_number_unsigned() && lo > 0 && v.get<uint64_t>() < uint64_t(lo)) return false;
        out = static_cast<long>(v.get<int64_t>());
        return true;
    }
    if (!v.is_number_float()) return false;
    const double d = v.get<double>();
    // The range is tested before the cast to long, which is undefined for a double that does not
    // fit. 30.0 passes as 30, while 29.97 differs from its floor and is refused; out is left alone
    // on refusal.
    if (!(d >= double(lo) && d <= double(hi)) || d != std::floor(d)) return false;
    out = static_cast<long>(d);
    return true;
}

// A C identifier from whatever names the clip, for the game functions' name.
std::string motion_name_from(const std::string& wanted, const std::string& fallback) {
    // The first of the two names that yields a usable identifier wins, and "motion" stands in when
    // neither does.
    for (const std::string& name : {wanted, fallback}) {
        std::string id;
        for (const char c : name) {
            const bool word = std::isalnum(static_cast<unsigned char>(c)) || c == '_';
            if (static_cast<unsigned char>(c) < 0x80) id += word ? c : '_';
        }
        // The prefix goes on before the cut to MOTION_NAME_MAX, so that it counts towards the
        // length. "2 step" becomes "2_step" and then "m_2_step"; bytes from 0x80 up were dropped,
        // not turned into underscores.
        if (!id.empty() && std::isdigit(static_cast<unsigned char>(id[0]))) id = "m_" + id;
        if (id.size() > size_t(MOTION_NAME_MAX)) id.resize(MOTION_NAME_MAX);
        if (is_motion_name(id)) return id;
    }
    return "motion";
}

}  // namespace

// Expects a file that read_gltf has checked, since the sampler's accessor index is used below
// without a further test. The file is not const because floats stores what it decodes in it.
Motion motion_from_gltf(Gltf& g, const std::string& clip_name, const std::string& fallback_name) {
    static const json no_clips = json::array();
    const json& clips = g.doc.contains("animations") ? g.doc["animations"] : no_clips;
    // An index equal to the number of clips means that none has been chosen.
    size_t chosen = clips.size();
    if (!clip_name.empty()) {
        // The loop stops at the first match, so of two clips with the same name the earlier one is
        // taken.
        for (size_t c = 0; c < clips.size() && chosen == clips.size(); ++c)
            if (clips[c].contains("name") && clips[c]["name"] == clip_name) chosen = c;
        if (chosen == clips.size()) refuse("it has no clip named \"" + clip_name + "\"");
    } else {
        // The first clip with counters is kept while the rest are counted. If clips 0 and 2 carry
        // them, chosen stays 0 but carrying reaches 2, and the choice is refused as ambiguous.
        size_t carrying = 0;
        for (size_t c = 0; c < clips.size(); ++c)
            if (has_counters(clips[c])) chosen = carrying++ ? chosen : c;
        if (carrying > 1)
            refuse("it has " + std::to_string(carrying) + " clips with joint counters; name one with --clip");
    }
    // A clip asked for by name can get this far without counters, so both cases are tested.
    if (chosen == clips.size() || !has_counters(clips[chosen]))
        refuse(std::string(chosen == clips.size() ? "no clip" : clip_label(clips[chosen], chosen)) +
               " carries the joint counters in its extras that pose-tool export --motion --rig writes (a tool that "
               "drops a clip's extras, as Blender 3.4 does, loses them)");
    const json& clip = clips[chosen];
    const std::string what = clip_label(clip, chosen);
    const json& extras = clip["extras"];

    Motion m;
    long n = 0;
    if (!extras.contains("fps") || !whole(extras["fps"], 1, MOTION_MAX_FPS, n))
        refuse(what + "'s frame rate (extras fps) is no whole number of frames a second from 1 to " +
               std::to_string(MOTION_MAX_FPS));
    m.fps = static_cast<int>(n);

    // The counters by joint name, as many values as the clip has keys.
    const json& counters = extras["counters"];
    if (!counters.is_object()) refuse(what + "'s counters are no table of joints");
    // The exact count, together with the look-up of each joint below, also refuses a table that
    // holds an extra name.
    if (counters.size() != size_t(JOINT_COUNT))
        refuse(what + "'s counters name " + std::to_string(counters.size()) + " joints, not the body's " +
               std::to_string(JOINT_COUNT));
    // These point into the parsed document, which must stay unchanged while they are in use;
    // decoding the key times below does not touch it.
    const json* column[JOINT_COUNT] = {};
    for (int j = 0; j < JOINT_COUNT; ++j) {
        if (!counters.contains(joint_list[j].name)) refuse(what + "'s counters have no joint " + joint_list[j].name);
        column[j] = &counters[joint_list[j].name];
        if (!column[j]->is_array()) refuse(what + "'s counters of " + joint_list[j].name + " are no list");
    }
    const size_t keys = column[0]->size();
    // A key per frame and one at the end, so the last frame is shown for its time.
    if (keys < 2) refuse(what + " has " + std::to_string(keys) + " keys of counters: no frame");
    const size_t frames = keys - 1;
    // This is the most frames a motion could hold with each key held as long as possible. Testing
    // it here bounds the work of the loops below.
    if (frames > size_t(MOTION_MAX_KEYS) * MOTION_MAX_HOLD)
        refuse(what + " has " + std::to_string(frames) + " frames, more than a motion file holds");
    for (int j = 0; j < JOINT_COUNT; ++j)
        if (column[j]->size() != keys)
            refuse(what + " has " + std::to_string(column[j]->size()) + " counters of " + joint_list[j].name + " but " +
                   std::to_string(keys) + " of " + joint_list[0].name);
    // The clip's own keys must be these frames at this rate.
    if (!clip.contains("samplers") || clip["samplers"].empty()) refuse(what + " has no keys");
    const std::vector<double>& times = floats(g, clip["samplers"][0]["input"].get<size_t>(), 1);
    const double end = times.empty() ? -1 : times.back(), want = double(frames) / m.fps;
    // Half a frame of slack allows for rounding: 60 frames at 30 a second must end within 0.0167 s
    // of 2 s. The negated test refuses a time that is not a number too, and the -1 for an empty
    // list can never fall within the slack.
    if (!(std::fabs(end - want) <= 0.5 / m.fps))
        refuse(what + " ends at " + std::to_string(end) + " s, but its " + std::to_string(frames) + " frames at " +
               std::to_string(m.fps) + " a second end at " + std::to_string(want) + " s: the counters are not its own");

    // Without a records list every key has record 0, so the base is 0 and no key names a record of
    // its own.
    std::vector<int> records(keys, 0);
    if (extras.contains("records")) {
        const json& r = extras["records"];
        if (!r.is_array() || r.size() != keys) refuse(what + "'s records are no list of one record per key");
        for (size_t k = 0; k < keys; ++k) {
            if (!whole(r[k], 0, 32767, n))
                refuse(what + "'s record at key " + std::to_string(k + 1) + " is no record number from 0 to 32767");
            records[k] = static_cast<int>(n);
        }
    }
    m.base = records[0];

    // Gathers one key's counters across all joints, since the extras hold them joint by joint. The
    // message counts keys from 1.
    auto turns_at = [&](size_t k) {
        JointTurns t{};
        for (int j = 0; j < JOINT_COUNT; ++j) {
            if (!whole((*column[j])[k], -32768, 32767, n))
                refuse(what + "'s counter of " + joint_list[j].name + " at key " + std::to_string(k + 1) +
                       " is no whole number of degrees from -32768 to 32767");
            t[j] = static_cast<int16_t>(n);
        }
        return t;
    };
    for (size_t k = 0; k < keys; ++k) turns_at(k);  // the key at the end is checked too
    // Each run of equal frames is one key held for the run (a hold fits 257 frames).
    for (size_t f = 0; f < frames; ++f) {
        const JointTurns t = turns_at(f);
        // A record of -1 marks a frame that uses the base record: records 7, 7, 9 give a base of 7
        // and keys with -1, -1 and 9.
        const int record = records[f] == m.base ? -1 : records[f];
        // A run longer than the greatest hold starts another key with the same counters: with a
        // hold of 257, 600 equal frames become keys of 257, 257 and 86.
        if (!m.keys.empty() && m.keys.back().turns == t && m.keys.back().record == record &&
            m.keys.back().hold < MOTION_MAX_HOLD) {
            ++m.keys.back().hold;
            continue;
        }
        // Tested just before a key is added, so a full list can still lengthen its last hold.
        if (m.keys.size() == size_t(MOTION_MAX_KEYS))
            refuse(what + "'s frames change more than " + std::to_string(MOTION_MAX_KEYS) +
                   " times, more keys than a motion file holds");
        MotionKey key;
        key.turns = t;
        key.hold = 1;
        key.move = 0;
        key.ease = Ease::step;
        key.record = record;
        m.keys.push_back(key);
    }
    // A clip without a usable name takes the fallback, which import_motion sets to the input
    // file's name without folder or extension.
    m.name = motion_name_from(clip.contains("name") && clip["name"].is_string() ? clip["name"].get<std::string>() : "",
                              fallback_name);
    return m;
}

int import_motion(const Args& args, const std::string& file) {
    const char* sub = "import";
    const std::string out = args.get("--motion-out");
    // Holds the first complaint found; the later tests are skipped once it is set. Usage errors
    // are therefore reported before the input is read.
    std::string problem;
    for (const char* option : {"--name", "--rest", "--time", "--lib"})
        if (problem.empty() && args.has(option)) problem = std::string(option) + " goes with a pose, not --motion-out";
    if (problem.empty() && out.empty()) problem = "--motion-out wants a file to write";
    if (problem.empty() && std::filesystem::path(file).extension() == ".obj")
        problem = "--motion-out reads a glTF clip, not an OBJ file";
    if (!problem.empty()) return report(EXIT_USAGE, sub, "%s", problem.c_str());
    Motion m;
    // ImportProblem carries a reason worded for the user. The second handler turns other
    // exceptions, such as the JSON library's type errors, into the same exit status.
    try {
        Gltf g = read_gltf(file);
        m = motion_from_gltf(g, args.get("--clip"), std::filesystem::path(file).stem().string());
    } catch (const ImportProblem& p) {
        return report(EXIT_PROBLEM, sub, "%s: %s; nothing written", file.c_str(), p.why.c_str());
    } catch (const std::exception& e) {
        return report(EXIT_PROBLEM, sub, "%s: its glTF is not what it should be (%s); nothing written", file.c_str(),
                      e.what());
    }
    // The order matters: write_motion_file is evaluated only once may_write has agreed, and
    // report_save then judges its result.
    if (!may_write(sub, out) || !report_save(sub, out, write_motion_file(out.c_str(), m))) return EXIT_PROBLEM;
    std::printf("%s: motion %s, %d frames at %d a second as %zu keys, from %s\n", out.c_str(), m.name.c_str(),
                motion_frame_count(m), m.fps, m.keys.size(), file.c_str());
    return 0;
}
