// The work of the face filler per face: the crossings of its edges with the
// rows it covers, paired into spans, and the pixels of the spans against the
// depth buffer. It exists as plain C++, which builds anywhere, and on x86-64
// also in SIMD lanes (SSE2, which every x86-64 has, and AVX2 where the
// processor offers it). Every lane performs the very IEEE
// operations of the plain code in the same order, so all paths give the same
// bits; the tests run each path against the plain walk of the lists.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "display/320x200.h"

struct FillCorner {
    float sx, sy, depth, shade;
};
struct FillCrossing {
    int16_t column;
    float depth, light;
};

// One face as the filler sees it: its corners in ring order (from
// first_corner on in the frame's table of corners) and the rows it covers,
// already cut to the page.
struct FillFace {
    int first_corner;
    int corner_count;
    int first_row, last_row;
    int color;
};

// Extra entries the depth buffer carries past its last row, so that lanes
// beyond a span's end read and write there.
constexpr int LANE_SLACK = 4;

// Where faces are filled: the page, a depth buffer of the page's size (entries
// FAR until a face is drawn there) and, per row, the columns written so far;
// and the room the face work needs, which only grows (its contents never
// outlive a face).
struct FillTarget {
    uint8_t* page;
    float* depth;  // PAGE_HEIGHT * PAGE_WIDTH + LANE_SLACK entries
    int* dirty_first;
    int* dirty_last;
    std::vector<FillCrossing> slots;
    std::vector<int> found;  // every entry 0 between faces
};

// Fills faces[0..count) in order, their corners in `corners`. Filling the
// faces in list order, each against the depth of its own row, gives every
// pixel the depth tests of a row-by-row fill.
using FaceKernel = void (*)(const FillCorner* corners, const FillFace* faces, size_t count, FillTarget& target);

enum class FillerPath { portable, sse2, avx2 };

// The path draw_face uses: on x86-64 the widest the processor has, elsewhere
// the portable one. Every path is a plain function of its inputs. set_filler_path refuses (false) a path this build or
// processor does not have; the tests use it to check every path.
FillerPath filler_path();
bool set_filler_path(FillerPath path);
FaceKernel face_kernel();
