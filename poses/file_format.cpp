// Little-endian fields, pose records and the sequence file's bytes.
#include "poses/file_format.h"

#include <algorithm>
#include <cstring>

void put_le16(uint8_t* p, uint16_t value) {
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}

void put_le32(uint8_t* p, uint32_t value) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

// The bits are copied with memcpy because reading a float through an integer pointer is undefined
// in C++.
void put_le_float(uint8_t* p, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    put_le32(p, bits);
}

// Nothing here checks i, so the caller must keep it in range. Position 1 starts at byte 10 + 12 =
// 22 of the record.
void set_record_position(PoseRecord& record, int i, PosePosition position) {
    uint8_t* p = record.data() + POSE_NAME_SIZE + POSE_POSITION_BYTES * i;
    put_le_float(p, position.x);
    put_le_float(p + 4, position.y);
    put_le_float(p + 8, position.z);
}

// strnlen stops at the end of the field, since a name that fills all ten bytes has no zero behind
// it.
std::string record_name(const PoseRecord& record) {
    const char* field = reinterpret_cast<const char*>(record.data());
    return std::string(field, strnlen(field, POSE_NAME_SIZE));
}

void set_record_name(PoseRecord& record, std::string_view name) {
    std::memset(record.data(), 0, POSE_NAME_SIZE);
    std::memcpy(record.data(), name.data(), std::min<size_t>(name.size(), POSE_NAME_SIZE));
}

// Takes the size by seeking to the end, so the stream's position may move even when the record is
// refused. A file of 8000 bytes holds 8000 / 3970 = 2 whole records: 0 and 1 can be read, 2 is
// refused.
bool read_record(std::FILE* f, long number, PoseRecord& record) {
    if (number < 0 || std::fseek(f, 0, SEEK_END) != 0) return false;
    const long size = std::ftell(f);
    // Below the number of whole records, so the offset cannot overflow.
    if (size < 0 || number >= size / POSE_RECORD_SIZE) return false;
    return std::fseek(f, number * POSE_RECORD_SIZE, SEEK_SET) == 0 &&
           std::fread(record.data(), 1, record.size(), f) == record.size();
}

SequenceBytes encode_sequence(std::span<const int32_t> entries) {
    SequenceBytes bytes{};
    for (size_t i = 0; i < entries.size() && i < SEQUENCE_FILE_ENTRIES; ++i)
        put_le32(bytes.data() + 4 * i, static_cast<uint32_t>(entries[i]));
    return bytes;
}

// Ten bytes give 10 / 4 = 2 entries; elements of entries past the returned count are left as they
// were.
size_t decode_sequence(std::span<const uint8_t> bytes, std::span<int32_t> entries) {
    size_t n = bytes.size() / 4;
    if (n > entries.size()) n = entries.size();
    for (size_t i = 0; i < n; ++i) entries[i] = static_cast<int32_t>(get_le32(bytes.data() + 4 * i));
    return n;
}
