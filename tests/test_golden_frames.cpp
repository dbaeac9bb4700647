// Whole frames of the headless editor on the sample data, compared pixel for
// pixel and palette entry for palette entry with pictures checked in under
// tests/golden. Every stage of drawing (projection, filler, text, panel,
// palette) shows up here, so any change to a single pixel is caught.
// After a deliberate change of the picture, regenerate with
//   POSE_UPDATE_GOLDEN=1 build/default/tests/test_golden_frames
// and look at the new files before committing them.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "test_support.h"

namespace fs = std::filesystem;
using namespace test_support;

namespace {

struct Scene {
    const char* name;
    const char* keys;  // leads from the start frame to the moment of the shot
};

// Each script ends with the exit entry so that the run ends on its own.
const Scene scenes[] = {
    {"start", ""},
    // roll_r_arm (entry 14) by 60 degrees, then r_elbow (15) by -60
    {"joints_bent", "PgDn Down Down Enter \"60\" Enter Down Enter \"-60\" Enter"},
    // view from the front-left and above
    {"view_turned", "Enter Right Right Right Right Up Up Up Enter"},
    // pose 9 loaded, zoomed in twice, moved left and down
    {"pose_zoomed",
     "Down Down Down Down Enter \"9\" Enter Home Down Enter Enter Down Down Enter "
     "Left Left Left Down Down Enter"},
    // the prompt of entry 4 with a number typed and not yet ended
    {"prompt_typing", "Down Down Down Down Enter \"12\""},
};

TEST(GoldenFrames, MatchTheCheckedInPictures) {
    const bool update = std::getenv("POSE_UPDATE_GOLDEN") != nullptr;
    const fs::path golden = fs::path(POSE_SOURCE_DIR) / "tests" / "golden";
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        ScratchFolder dir(std::string("golden-") + scene.name, ScratchFolder::sample_data);
        std::string script = std::string(scene.keys) + " shot:frame.png";
        // a line in progress is ended first; then End Enter leaves
        script += std::string(" Enter End Enter\n");
        run_keys(dir, script);
        if (update) {
            fs::copy_file(dir / "frame.png", golden / (std::string(scene.name) + ".png"),
                          fs::copy_options::overwrite_existing);
            continue;
        }
        IndexedImage want, got = shot(dir / "frame.png");
        ASSERT_TRUE(read_png_indexed((golden / (std::string(scene.name) + ".png")).string(), want));
        EXPECT_EQ(differences(want, got, 0, 0, 319, 199), 0);
        EXPECT_TRUE(want.palette == got.palette);
    }
}

}  // namespace
