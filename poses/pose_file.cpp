// POSE_NEW.DAT: fixed 3970-byte records (10 name bytes, then 330 x, y, z
// little-endian floats), found by number times record size. Records are only
// ever appended; a save either lands as one whole record or leaves the file as
// it was, because a partial record would shift every record after it.
#include "poses/pose_file.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "body/mesh.h"
#include "display/320x200.h"
#include "geometry/body_layout.h"
#include "geometry/store.h"
#include "platform/platform.h"
#include "platform/read_file.h"
#include "poses/file_format.h"
#include "text/file_failure.h"
#include "text/johab.h"
#include "text/message_line.h"

FILE* fp_pose = nullptr;
int32_t pose_num = 0;
char pose_name[POSE_NAME_SIZE + 1] = "default";
uint32_t poses_loaded = 0;

namespace {

constexpr const char* LIBRARY = "POSE_NEW.DAT";
constexpr int POSITIONS = BODY_VERTICES;
constexpr int REFERENCE_XY = PELVIS_APEX;      // stored at x = y = 0
constexpr int REFERENCE_Z = LAST_BODY_VERTEX;  // stored at z = 0

float offset_sum(float offset, float stored) {
    return static_cast<float>(static_cast<double>(offset) + static_cast<double>(stored));
}

// Size of an open file in bytes, or -1.
long file_size(FILE* f) {
    if (std::fseek(f, 0, SEEK_END) != 0) return -1;
    return std::ftell(f);
}

}  // namespace

void init_data_from_file(int number, float dx, float dy, float dz) {
    if (fp_pose == nullptr) output_message("File open error");
    PoseRecord record;
    if (!read_record(fp_pose, number, record)) {
        const long size = file_size(fp_pose);
        if (size >= 0 && size < POSE_RECORD_SIZE) output_message("POSE_NEW.DAT holds no whole pose record");
        output_message("POSE_NEW.DAT holds no such pose record");
    }
    for (int i = 0; i < POSITIONS; ++i) {
        const PosePosition p = record_position(record, i);
        new_vertex(offset_sum(dx, p.x), offset_sum(dy, p.y), offset_sum(dz, p.z));
    }
}

void read_pose_data(short first_vertex, int number, float dx, float dy, float dz) {
    // Only a start-up without the library ends the editor; later on, the body
    // and everything done to it stay.
    FILE* f = open_for_reading(LIBRARY);
    if (f == nullptr) {
        const FileFailureWords why = file_failure_words(LIBRARY, errno);
        show_message(TXT_CANNOT_OPEN.c_str(), PROMPT_COLOUR);
        show_file_failure(why);
        return;
    }
    PoseRecord record;
    const bool whole = read_record(f, number, record);
    std::fclose(f);
    if (!whole) {
        show_message(TXT_NO_SUCH_POSE.c_str(), PROMPT_COLOUR);
        return;
    }
    pose_num = number;
    ++poses_loaded;
    std::memcpy(pose_name, record.data(), POSE_NAME_SIZE);
    place_pose_record(first_vertex, record, dx, dy, dz);
}

void place_pose_record(short first_vertex, const PoseRecord& record, float dx, float dy, float dz) {
    Vertex* v = vertex_slot(first_vertex);
    for (int i = 0; i < POSITIONS && v != nullptr; ++i, v = v->next) {
        const PosePosition p = record_position(record, i);
        v->x = offset_sum(dx, p.x);
        v->y = offset_sum(dy, p.y);
        v->z = offset_sum(dz, p.z);
    }
}

SaveReport output_data_to_file(const char* name, short first_vertex, short last_vertex, bool keep_bytes) {
    // The name field: the typed text up to its terminator, at most 10 bytes,
    // and zeros behind a shorter name.
    PoseRecord record{};
    set_record_name(record, std::string_view(name, strnlen(name, POSE_NAME_SIZE)));

    const Vertex* ref_xy = vertex_slot(REFERENCE_XY);
    const Vertex* ref_z = vertex_slot(REFERENCE_Z);
    const double rx = ref_xy ? ref_xy->x : 0.0, ry = ref_xy ? ref_xy->y : 0.0;
    const double rz = ref_z ? ref_z->z : 0.0;
    const Vertex* stop = vertex_slot(last_vertex + 1);
    int stored = 0;
    for (const Vertex* v = vertex_slot(first_vertex); v != nullptr && v != stop && stored < POSITIONS;
         v = v->next, ++stored)
        set_record_position(
            record, stored,
            {static_cast<float>(v->x - rx), static_cast<float>(v->y - ry), static_cast<float>(v->z - rz)});

    SaveTrace trace;
    trace.keep_bytes = keep_bytes;
    const SaveResult result =
        append_whole(LIBRARY, record.data(), record.size(), POSE_RECORD_SIZE, MAX_POSE_RECORDS, &trace);
    SaveReport report = save_report(LIBRARY, result, std::move(trace));
    if (result != SaveResult::saved) platform_save_failed(LIBRARY, save_failure_text(result, report.error));
    switch (result) {
        case SaveResult::saved: {
            // Where the record landed, under the lock: behind every record
            // (a torn last one filled up), whatever another program appended.
            const long long before = report.trace.size_before < 0 ? 0 : report.trace.size_before;
            report.record =
                static_cast<int>((before + static_cast<long long>(report.trace.padding)) / POSE_RECORD_SIZE);
        } break;
        case SaveResult::cannot_open: show_message(TXT_CANNOT_OPEN.c_str(), PROMPT_COLOUR); break;
        case SaveResult::refused:  // a library holding every record the editor can number
            show_message(TXT_WRITE_FAILED.c_str(), PROMPT_COLOUR);
            break;
        case SaveResult::write_failed: show_message(TXT_WRITE_FAILED.c_str(), PROMPT_COLOUR); break;
    }
    // Beside the frame: which file, and why.
    if (result != SaveResult::saved) show_file_failure(save_failure_words(LIBRARY, result, report.error));
    return report;
}

void build_start_body() {
    init_data_from_file(0, 0, 0, 0);
    set_vertex_address();
    init_face(0, 0);
}

bool load_start_body(const char* library) {
    fp_pose = open_for_reading(library);
    if (fp_pose == nullptr) return false;
    build_start_body();
    std::fclose(fp_pose);
    fp_pose = nullptr;
    return true;
}
