#pragma once
#include <cstdint>
#include <map>
#include <vector>

// Glyphs of ASCII, the compatibility jamo and the syllables, as raw bytes
// (16 for 8 wide, 32 for 16 wide); malformed lines are skipped.
std::map<unsigned, std::vector<uint8_t>> read_unifont(const char* path);
