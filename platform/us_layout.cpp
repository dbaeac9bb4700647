/*
 * Turns a list with one row per key into a 128-entry table at compile time, so a lookup is a range
 * check and one array read.
 */
#include "platform/us_layout.h"

#include <array>

namespace {

struct KeyCap {
    char plain, shifted;
    uint8_t scan;
};

// The 47 keys with two characters and the space bar cover all 95 characters from 32 to 126; one
// left out would give 0.
constexpr KeyCap KEYCAPS[] = {
    {'1', '!', 0x02},  {'2', '@', 0x03}, {'3', '#', 0x04}, {'4', '$', 0x05}, {'5', '%', 0x06},  {'6', '^', 0x07},
    {'7', '&', 0x08},  {'8', '*', 0x09}, {'9', '(', 0x0A}, {'0', ')', 0x0B}, {'-', '_', 0x0C},  {'=', '+', 0x0D},
    {'q', 'Q', 0x10},  {'w', 'W', 0x11}, {'e', 'E', 0x12}, {'r', 'R', 0x13}, {'t', 'T', 0x14},  {'y', 'Y', 0x15},
    {'u', 'U', 0x16},  {'i', 'I', 0x17}, {'o', 'O', 0x18}, {'p', 'P', 0x19}, {'[', '{', 0x1A},  {']', '}', 0x1B},
    {'a', 'A', 0x1E},  {'s', 'S', 0x1F}, {'d', 'D', 0x20}, {'f', 'F', 0x21}, {'g', 'G', 0x22},  {'h', 'H', 0x23},
    {'j', 'J', 0x24},  {'k', 'K', 0x25}, {'l', 'L', 0x26}, {';', ':', 0x27}, {'\'', '"', 0x28}, {'`', '~', 0x29},
    {'\\', '|', 0x2B}, {'z', 'Z', 0x2C}, {'x', 'X', 0x2D}, {'c', 'C', 0x2E}, {'v', 'V', 0x2F},  {'b', 'B', 0x30},
    {'n', 'N', 0x31},  {'m', 'M', 0x32}, {',', '<', 0x33}, {'.', '>', 0x34}, {'/', '?', 0x35},  {' ', ' ', 0x39},
};

constexpr std::array<uint8_t, 128> make_table() {
    std::array<uint8_t, 128> t{};
    // Both characters of a key get the same code: 'a' and 'A' give 0x1E.
    for (const KeyCap& k : KEYCAPS) {
        t[static_cast<unsigned char>(k.plain)] = k.scan;
        t[static_cast<unsigned char>(k.shifted)] = k.scan;
    }
    return t;
}

constexpr std::array<uint8_t, 128> SCAN_OF_CHAR = make_table();

}  // namespace

uint8_t us_scan_code(char c) {
    auto u = static_cast<unsigned char>(c);
    // As unsigned, a byte from 0x80 up is 128 or more and stops here, before it could index past
    // the table.
    if (u < 32 || u > 126) return 0;
    return SCAN_OF_CHAR[u];
}
