// The byte layouts of every file the editor writes: little-endian fields, the
// pose library's records and the 40-byte sequence file. The ways a save lands whole are platform/write_file.h.
#pragma once
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "geometry/body_layout.h"
#include "platform/write_file.h"

// The readers are inline: a library's positions are read by the million, and
// each becomes a plain load where the call would cost more than the read.
inline uint16_t get_le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
void put_le16(uint8_t* p, uint16_t value);
inline uint32_t get_le32(const uint8_t* p) {
    // On a little-endian machine the bytes are the value: one load, which
    // the compiler can also take four at a time.
    if constexpr (std::endian::native == std::endian::little) {
        uint32_t value;
        std::memcpy(&value, p, sizeof value);
        return value;
    }
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
void put_le32(uint8_t* p, uint32_t value);
// IEEE single precision, bit for bit.
inline float get_le_float(const uint8_t* p) {
    const uint32_t bits = get_le32(p);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}
void put_le_float(uint8_t* p, float value);

// A record of the pose library POSE_NEW.DAT: the name field, then the body's
// positions, each x, y, z as little-endian floats. Record n starts at n times
// the record's size.
constexpr long POSE_NAME_SIZE = 10;
constexpr long POSE_POSITIONS = BODY_VERTICES;
constexpr long POSE_POSITION_BYTES = 12;
constexpr long POSE_RECORD_SIZE = POSE_NAME_SIZE + POSE_POSITIONS * POSE_POSITION_BYTES;
static_assert(POSE_RECORD_SIZE == 3970);
using PoseRecord = std::array<uint8_t, POSE_RECORD_SIZE>;
// The editor takes pose numbers as typed signed 16-bit numbers, so it reaches
// records 0 to 32767: no save makes a record after them.
constexpr long MAX_POSE_RECORDS = 32768;

struct PosePosition {
    float x, y, z;
};
// Position i, 0 <= i < POSE_POSITIONS.
inline PosePosition record_position(const PoseRecord& record, int i) {
    const uint8_t* p = record.data() + POSE_NAME_SIZE + POSE_POSITION_BYTES * i;
    return {get_le_float(p), get_le_float(p + 4), get_le_float(p + 8)};
}
void set_record_position(PoseRecord& record, int i, PosePosition position);
// The name field up to its first zero (at most 10 bytes).
std::string record_name(const PoseRecord& record);
// Writes a name of at most 10 bytes (longer is cut) with zeros behind it.
void set_record_name(PoseRecord& record, std::string_view name);
// Reads record `number` of an open library whole; false when the file does not hold it whole.
bool read_record(std::FILE* f, long number, PoseRecord& record);

// A sequence file: the first ten entries of the sequence, little-endian int32.
constexpr int SEQUENCE_FILE_ENTRIES = 10;
constexpr size_t SEQUENCE_FILE_BYTES = 4 * SEQUENCE_FILE_ENTRIES;
using SequenceBytes = std::array<uint8_t, SEQUENCE_FILE_BYTES>;

// The first ten entries, zeros behind a shorter list.
SequenceBytes encode_sequence(std::span<const int32_t> entries);
// Decodes the whole entries among the bytes read (the bytes of a trailing
// partial entry are dropped), at most entries.size(); returns how many.
size_t decode_sequence(std::span<const uint8_t> bytes, std::span<int32_t> entries);
