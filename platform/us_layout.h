// Scan codes of the PC keyboard (set 1, as the BIOS reports them) for the
// printable ASCII characters, by the position of the key on a US layout.
#pragma once
#include <cstdint>

// Scan code of the US key that types c (with or without Shift); 0 when c is
// not printable ASCII (32..126).
uint8_t us_scan_code(char c);

// The whole BIOS code of typing c on a US keyboard: scan code high, character low.
inline int us_key_code(char c) { return (us_scan_code(c) << 8) | static_cast<uint8_t>(c); }
