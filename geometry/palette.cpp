#include "geometry/palette.h"

#include <cstdint>
#include <cstdio>

#include "display/320x200.h"
#include "platform/read_file.h"

void init_bkground() {
    std::FILE* f = open_for_reading("PALETTE.DAT");
    if (!f) output_message("File open error");
    // The count read is not checked; a short file leaves the missing entries black.
    uint8_t palette[768] = {};
    (void)std::fread(palette, 1, sizeof palette, f);
    std::fclose(f);
    Set_palette(palette);
}
