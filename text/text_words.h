// The program's Korean texts for readers outside the frame: as UTF-8, and
// with the English words the README gives them.
#pragma once
#include <string>

// Johab (ASCII and whole syllables) as UTF-8; a byte pair that is no syllable
// reads as U+FFFD, a control byte as '?'.
std::string utf8_of_johab(const char* johab);

struct TextWords {
    const char* english = "";
    bool failure = false;  // a message saying the command could not do its work
};

// The words of one of the program's texts (text/johab.h), compared byte for
// byte; an empty English text for anything else.
TextWords words_of(const char* johab);
