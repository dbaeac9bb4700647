// The byte layouts of every file the editor writes: little-endian fields and
// the 40-byte sequence file. The ways a save lands whole are platform/write_file.h.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/write_file.h"

uint16_t get_le16(const uint8_t* p);
void put_le16(uint8_t* p, uint16_t value);
uint32_t get_le32(const uint8_t* p);
void put_le32(uint8_t* p, uint32_t value);
// IEEE single precision, bit for bit.
float get_le_float(const uint8_t* p);
void put_le_float(uint8_t* p, float value);

// A sequence file: the first ten entries of the sequence, little-endian int32.
constexpr int SEQUENCE_FILE_ENTRIES = 10;
constexpr size_t SEQUENCE_FILE_BYTES = 4 * SEQUENCE_FILE_ENTRIES;
using SequenceBytes = std::array<uint8_t, SEQUENCE_FILE_BYTES>;

// The first ten entries, zeros behind a shorter list.
SequenceBytes encode_sequence(std::span<const int32_t> entries);
// Decodes the whole entries among the bytes read (the bytes of a trailing
// partial entry are dropped), at most entries.size(); returns how many.
size_t decode_sequence(std::span<const uint8_t> bytes, std::span<int32_t> entries);
