// The sample palette the editor ships, and the loader that sends PALETTE.DAT
// to the display at start-up.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "geometry/palette.h"
#include "platform/platform.h"
#include "test_support.h"

namespace {
namespace fs = std::filesystem;

// Returns the whole file, however long it is. A file that cannot be opened gives an empty vector,
// which the size assertion in the test below stops before any entry is indexed.
std::vector<uint8_t> sample_palette() {
    std::ifstream in(fs::path(POSE_DATA_DIR) / "PALETTE.DAT", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Relative luminance of an entry as the screen shows it (6 bits expanded to 8).
double luminance(const std::vector<uint8_t>& p, int i) {
    double l = 0;
    const double weight[3] = {0.2126, 0.7152, 0.0722};
    for (int k = 0; k < 3; ++k) {
        int v = p[size_t(i) * 3 + size_t(k)];
        // Widens 6 bits to 8 by repeating the top bits, so 63 becomes 252 | 3 = 255 and 32 becomes
        // 128 | 2 = 130. The next line undoes the sRGB curve, because the channel weights apply to
        // linear light only.
        double c = ((v << 2) | (v >> 4)) / 255.0;
        c = c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        l += weight[k] * c;
    }
    return l;
}

// The WCAG contrast ratio. The order of a and b does not matter; equal luminances give 1, black
// against full white gives 1.05 / 0.05 = 21.
double contrast(const std::vector<uint8_t>& p, int a, int b) {
    double la = luminance(p, a), lb = luminance(p, b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Hue angle in degrees: pure red gives 0 and pure green 120. A grey gives atan2(0, 0) = 0, and the
// angle jumps between 180 and -180 at cyan, so plain differences of hues mean something only away
// from that seam.
double hue(const std::vector<uint8_t>& p, int i) {
    double r = p[size_t(i) * 3], g = p[size_t(i) * 3 + 1], b = p[size_t(i) * 3 + 2];
    return std::atan2(std::sqrt(3.0) * (g - b), 2 * r - g - b) * 180 / M_PI;
}

TEST(SamplePalette, GivesTheEditorItsLook) {
    std::vector<uint8_t> p = sample_palette();
    ASSERT_EQ(p.size(), 768u);
    EXPECT_TRUE(std::all_of(p.begin(), p.end(), [](uint8_t v) { return v <= 63; }));
    EXPECT_EQ(luminance(p, 0), 0.0) << "text outline is black";
    EXPECT_LT(luminance(p, 8), 0.01) << "background is dark";
    EXPECT_GT(contrast(p, 2, 8), 4.5) << "panel frame stands out";
    EXPECT_GT(contrast(p, 4, 8), 7.0) << "cursor stands out from the page";
    EXPECT_GT(contrast(p, 4, 2), 1.4) << "cursor differs from the frame";

    for (int c : {16, 32, 48, 64}) {
        for (int k = 1; k < 16; ++k) EXPECT_GT(luminance(p, c + k), luminance(p, c + k - 1)) << c << "+" << k;
        EXPECT_EQ(*std::max_element(&p[size_t(c + 15) * 3], &p[size_t(c + 15) * 3 + 3]), 63) << c;
        for (int k = 2; k < 16; ++k) EXPECT_GE(contrast(p, c + k, 8), 3.0) << "ramp " << c << " readable at +" << k;
        for (int k = 1; k < 16; ++k) EXPECT_NEAR(hue(p, c + k), hue(p, c), 8.0) << "ramp " << c << " keeps its hue";
    }
}

// Exactly 768 bytes and longer files give the same palette; a short one keeps
// what it holds and leaves the rest black.
TEST(Palette, LoaderTakesTheFirst768Bytes) {
    test_support::ScratchFolder dir("palette");
    dir.enter();
    std::vector<uint8_t> bytes(1000);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t((i * 5 + 1) % 64);
    for (size_t size : {size_t(768), size_t(1000), size_t(300)}) {
        std::ofstream(dir / "PALETTE.DAT", std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(size));
        // Black first, so that colours left by the previous size cannot pass for what this load
        // set.
        platform_set_palette(std::array<uint8_t, 768>{}.data());
        init_bkground();
        std::vector<uint8_t> want(bytes.begin(), bytes.begin() + 768);
        // 300 bytes fill entries 0 to 99; the remaining 156 must be black.
        if (size < 768) std::fill(want.begin() + long(size), want.end(), 0);
        EXPECT_TRUE(std::equal(want.begin(), want.end(), platform_palette())) << size << " bytes";
    }
}

}  // namespace
