// The timeline's strip for the panel beside the frame: one character a game
// frame, so each key is a block as wide as its frames, with the in-betweens,
// the frames where a strike lands, the startup / active / recovery bands and
// the playhead, then the key under the playhead and the frame data.
#pragma once
#include <string>
#include <vector>

#include "editor/status_record.h"
#include "poses/motion_frames.h"

// The most frames the strip shows at once; a longer motion scrolls with the playhead.
constexpr int STRIP_FRAMES = 30;

struct StripState {
    int frame = 0;  // the playhead
    int key = 0;    // the key selected
    int joint = 0;  // the joint the cursor is on
    bool playing = false;
    std::string file;  // the motion file last opened or saved, "" for none
};

// The strip's four lines (keys, hits, bands, playhead) are strips with the
// frames that land, the bands and the playhead on coloured cells.
std::vector<ModeLine> timeline_lines(const Motion& m, const StripState& s, const std::vector<FrameContact>& contacts);
