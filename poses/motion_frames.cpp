/*
 * Poses the fighter's body for each frame of a motion and works out when its strikes land. The
 * body at PP is shared state that each posing call overwrites, so contacts must be measured right
 * after a frame is posed. build_motion_scene comes first: it loads the records the frames start
 * from and sets up the opponent. motion_contacts then gives one entry per frame, and frame_data
 * condenses that list into startup, active and recovery.
 */
#include "poses/motion_frames.h"

#include <cerrno>
#include <cstdio>

#include "geometry/arith.h"
#include "geometry/body_layout.h"
#include "geometry/draw.h"
#include "geometry/store.h"
#include "geometry/transform.h"
#include "platform/read_file.h"
#include "poses/pose_file.h"
#include "poses/two_body.h"

// Starts again from the record on each call, so turns do not add up from frame to frame. The whole
// body is turned by heading before the joints, which follow in joint_list order; heading is passed
// on as it is, while the joint turns are converted from degrees.
void pose_turns(const PoseRecord& base, const JointTurns& turns, float pos_x, float pos_y, float heading) {
    place_pose_record(PP, base, pos_x, pos_y, 0);
    gz_rotation(PP, PP + LAST_BODY_VERTEX, PP + PELVIS_APEX, heading);
    for (int j = 0; j < JOINT_COUNT; ++j)
        if (turns[j] != 0) joint_list[j].perform(deg_to_rad(turns[j]));
}

void pose_motion_frame(const Motion& m, const MotionRecords& records, int frame) {
    const auto record = records.find(frame_record(m, frame));
    // A record that was not loaded leaves the body in the pose it had before.
    if (record != records.end()) pose_turns(record->second, frame_turns(m, frame));
}

// Codes 4 and 8 are the opponent's arms: a strike on them lands only for a limb marked any_part.
bool limb_lands(int limb, int code) {
    if (code == 0) return false;
    return STRIKE_LIMBS[limb].any_part || (code != 4 && code != 8);
}

bool frame_lands(const FrameContact& c) { return frame_hit_kind(c) != 0; }

// The first limb in table order that lands decides the kind. For a limb without any_part, head
// gives 1, torso 2 and a leg (16 or 32) 3; arm codes have already been skipped by limb_lands.
int frame_hit_kind(const FrameContact& c) {
    for (int l = 0; l < STRIKE_LIMB_COUNT; ++l) {
        if (!limb_lands(l, c.code[l])) continue;
        if (STRIKE_LIMBS[l].any_part) return 4;
        return c.code[l] == 1 ? 1 : c.code[l] == 2 ? 2 : 3;
    }
    return 0;
}

const char* contact_part(int code) {
    switch (code) {
        case 1: return "head";
        case 2: return "torso";
        case 4: return "right_arm";
        case 8: return "left_arm";
        case 16: return "right_leg";
        case 32: return "left_leg";
        default: return "";
    }
}

// Lists every contact, including those on the arms that limb_lands does not count as landing.
std::string contact_text(const FrameContact& c) {
    std::string t;
    for (int l = 0; l < STRIKE_LIMB_COUNT; ++l) {
        if (c.code[l] == 0) continue;
        if (!t.empty()) t += ", ";
        t += std::string(STRIKE_LIMBS[l].name) + " on " + contact_part(c.code[l]);
    }
    return t;
}

bool read_motion_records(const Motion& m, const char* library, MotionRecords& records, std::string& why) {
    std::FILE* f = open_for_reading(library);
    if (f == nullptr) {
        why = std::string(library) + ": " + file_error_text(errno);
        return false;
    }
    records.clear();
    // k = -1 stands for the motion's base; keys sharing a record read it once. After a failed read
    // the map may be partly filled, so it is usable only when this returns true.
    for (int k = -1; k < static_cast<int>(m.keys.size()); ++k) {
        const int n = k < 0 ? m.base : key_record(m, k);
        if (records.count(n) != 0) continue;
        if (!read_record(f, n, records[n])) {
            std::fclose(f);
            why = std::string(library) + " holds no record " + std::to_string(n) +
                  (k < 0 ? " (the motion's base)" : " (key " + std::to_string(k + 1) + "'s)");
            return false;
        }
    }
    std::fclose(f);
    return true;
}

bool build_motion_scene(const Motion& m, MotionRecords& records, std::string& why) {
    // distance is a global and keeps the new value even when a later step fails.
    distance = m.distance;
    if (!read_motion_records(m, "./POSE_NEW.DAT", records, why)) return false;
    if (!build_two_body_scene(1, m.opponent)) {
        why = "./POSE_NEW.DAT holds no record " + std::to_string(m.opponent) + " (the opponent)";
        return false;
    }
    return true;
}

std::vector<FrameContact> motion_contacts(const Motion& m, const MotionRecords& records) {
    std::vector<FrameContact> contacts;
    const int frames = motion_frame_count(m);
    for (int f = 0; f < frames; ++f) {
        pose_motion_frame(m, records, f);
        FrameContact c;
        for (int l = 0; l < STRIKE_LIMB_COUNT; ++l)
            c.code[l] = static_cast<uint8_t>(hit_check(PP + STRIKE_LIMBS[l].first, PP + STRIKE_LIMBS[l].last));
        contacts.push_back(c);
    }
    return contacts;
}

// Active runs from the first landing frame to the last, gaps included. With 10 frames landing at 3
// and 5, startup is 3, active 5 - 3 + 1 = 3 and recovery 10 - 1 - 5 = 4, which add up to 10.
FrameData frame_data(const std::vector<FrameContact>& contacts) {
    FrameData d;
    int first = -1, last = -1;
    for (int f = 0; f < static_cast<int>(contacts.size()); ++f)
        if (frame_lands(contacts[f])) {
            if (first < 0) first = f;
            last = f;
        }
    if (first < 0) return d;
    d.lands = true;
    d.startup = first;
    d.active = last - first + 1;
    d.recovery = static_cast<int>(contacts.size()) - 1 - last;
    return d;
}

std::string frame_data_line(const FrameData& d) {
    if (!d.lands) return "startup - active 0 recovery -";
    return "startup " + std::to_string(d.startup) + " active " + std::to_string(d.active) + " recovery " +
           std::to_string(d.recovery);
}
