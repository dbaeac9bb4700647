// The editor's own data files, which it reads from the folder it runs in: an
// output written over one of them by mistake (a picture, a sequence, an
// export) would leave the editor without its poses, palette or fonts at the
// next start.
#pragma once
#include <array>

#include "text/hangul.h"

struct DataFile {
    const char* name;
    long size;  // exact size, 0 for any
};

constexpr std::array<DataFile, 5> DATA_FILES = {{
    {"POSE_NEW.DAT", 0},
    {"PALETTE.DAT", 768},
    {"HANGUL.FNT", long(sizeof HF1 + sizeof HF2 + sizeof HF3)},
    {"ENGLISH.FNT", long(sizeof EF)},
    {"MOTION.DAT", 0},
}};

// Hands their names to the write path (platform/write_file.h), which then
// refuses every output that would land on one. Every program that writes
// beside them calls it before its first write: the editor's set_init,
// pose-tool's main.
void protect_data_files();
