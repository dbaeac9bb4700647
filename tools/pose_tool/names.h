// Record names as other programs read them. The editor's files hold names as
// bytes: ASCII, Johab Hangul from the design's own texts, or UTF-8 that
// pose-tool was given. A name that is valid UTF-8 throughout is taken as
// UTF-8; any other is read as Johab (two bytes to a Hangul syllable, the
// first 0x84 to 0xD3). Hangul in UTF-8 takes three bytes led by 0xEA to 0xED,
// which Johab never starts a syllable with, so the two differ in every Korean
// name; only a Johab name whose every syllable also happens to form a two-byte
// UTF-8 character (a first byte 0xC2 to 0xD3 with a second 0x80 to 0xBF) would
// be taken for UTF-8.
#pragma once
#include <string>

// The name as UTF-8; bytes that are neither become U+FFFD.
std::string utf8_name(const std::string& bytes);

// A UTF-8 name cut to the record's 10 bytes without splitting a character.
std::string record_name_bytes(const std::string& utf8);
