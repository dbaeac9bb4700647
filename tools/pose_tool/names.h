// Record names between the editor's encoding and other programs'. The editor
// reads and draws a name's bytes as Johab (ASCII, and two bytes to a Hangul
// syllable or letter); every name pose-tool writes into a record is Johab,
// made from the UTF-8 it is given, and every name it prints or writes into
// another file is UTF-8.
//
// Libraries written by pose-tool before it wrote Johab may hold UTF-8 names.
// A name that is valid UTF-8 throughout is taken as UTF-8; any other is read
// as Johab. Hangul in UTF-8 takes three bytes led by 0xEA to 0xED, which Johab
// never starts a syllable with, so the two differ in every Korean name; only a
// Johab name whose every syllable also happens to form a two-byte UTF-8
// character (a first byte 0xC2 to 0xD3 with a second 0x80 to 0xBF) would be
// taken for UTF-8.
#pragma once
#include <string>

// The name as UTF-8; bytes that are neither become U+FFFD.
std::string utf8_name(const std::string& bytes);

// The name as UTF-8 in double quotes for a terminal: quotes, backslashes,
// control characters and bytes that are no character as \xNN.
std::string quoted_name(const std::string& bytes);

// UTF-8 in Johab, whole: false when a character has none (or the text is not
// UTF-8 there), with that character (or byte) in `refused`.
bool johab_name(const std::string& utf8, std::string& johab, std::string& refused);

// A UTF-8 name in Johab cut to the record's 10 bytes without splitting a
// syllable; a character that has no Johab form becomes '?'.
std::string record_name_bytes(const std::string& utf8);
