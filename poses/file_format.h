// The byte layouts and write paths of every file the editor writes: little-endian
// fields, the 40-byte sequence file, and the two ways a save lands whole.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

uint16_t get_le16(const uint8_t* p);
void put_le16(uint8_t* p, uint16_t value);
uint32_t get_le32(const uint8_t* p);
void put_le32(uint8_t* p, uint32_t value);
// IEEE single precision, bit for bit.
float get_le_float(const uint8_t* p);
void put_le_float(uint8_t* p, float value);

enum class SaveResult { saved, cannot_open, write_failed };

// Both saves write the new version of the file beside it and rename it over
// the target, so that whenever the editor is stopped (killed, or cut off by a
// file-size limit or a full disk) the file is the old one whole or the new one
// whole. A symlink is written through (its target is replaced, the link
// stays); the target keeps its permissions and, as far as the user may, its
// owner; a target the user may not write, or that is no plain file, is
// refused with cannot_open. A failed save leaves no file behind, and each save
// first removes the ones a killed save of the same file left beside it. In a
// folder the user may not write (so no new file can be made there) an append
// to a file the user may write is done in place and cut back on failure.

// Appends the bytes to the end of path (made if missing): the libraries are
// read by record offset and pasted into source, so half a record or half a
// function would spoil the rest. With record_size, a file whose length is no
// whole number of records has its torn last record filled up with zero bytes
// first, so that the new bytes start on a record boundary and every record
// after them stays aligned; the torn bytes themselves are kept.
SaveResult append_whole(const char* path, const void* bytes, size_t size, size_t record_size = 1);

// Makes path hold exactly the bytes.
SaveResult replace_whole(const char* path, const void* bytes, size_t size);

// A sequence file: the first ten entries of the sequence, little-endian int32.
constexpr int SEQUENCE_FILE_ENTRIES = 10;
constexpr size_t SEQUENCE_FILE_BYTES = 4 * SEQUENCE_FILE_ENTRIES;
using SequenceBytes = std::array<uint8_t, SEQUENCE_FILE_BYTES>;

// The first ten entries, zeros behind a shorter list.
SequenceBytes encode_sequence(std::span<const int32_t> entries);
// Decodes the whole entries among the bytes read (the bytes of a trailing
// partial entry are dropped), at most entries.size(); returns how many.
size_t decode_sequence(std::span<const uint8_t> bytes, std::span<int32_t> entries);
