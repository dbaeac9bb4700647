// The body's fixed topology: which vertices make each face, in which corner
// order, and the base colour of each face.
#include "body/mesh.h"

#include <initializer_list>

#include "geometry/store.h"

namespace {

// Colours go by position in the face list, so the runs must follow the order in which init_face
// creates faces: its first box makes faces 0 to 17, the next box and the pelvis 18 to 35. Runs
// include both ends and together cover 0 to 287.
constexpr std::array<uint8_t, BODY_FACES> make_color_table() {
    struct Run {
        int first, last;
        uint8_t color;
    };
    constexpr Run runs[] = {
        {0, 4, 16},     {5, 5, 64},     {6, 7, 16},     {8, 8, 64},     {9, 17, 16},    {18, 35, 48},
        {36, 58, 64},   {59, 67, 16},   {68, 150, 64},  {151, 159, 16}, {160, 219, 64}, {220, 233, 48},
        {234, 243, 64}, {244, 253, 16}, {254, 267, 48}, {268, 277, 64}, {278, 287, 16},
    };
    std::array<uint8_t, BODY_FACES> t{};
    for (const Run& r : runs)
        for (int i = r.first; i <= r.last; ++i) t[i] = r.color;
    return t;
}

// One face from corner offsets relative to the block's first vertex.
void face(short b, std::initializer_list<int> offsets) {
    // Six is the longest face passed in, the sole in set_foot; a longer list would overrun the
    // array.
    uint16_t idx[6];
    short n = 0;
    for (int o : offsets) idx[n++] = static_cast<uint16_t>(b + o);
    new_face(idx, n);
}

}  // namespace

const std::array<uint8_t, BODY_FACES> face_color_table = make_color_table();

// A closed tube of segments + 1 rings of four vertices, with 4 * segments + 2 faces: 4 segments
// use 20 vertices and make 18 faces.
void set_box(short base, short segments) {
    face(base, {0, 1, 2, 3});
    for (short k = 0; k < segments; ++k) {
        short c = static_cast<short>(base + 4 * k);
        face(c, {0, 4, 5, 1});
        face(c, {1, 5, 6, 2});
        face(c, {2, 6, 7, 3});
        face(c, {3, 7, 4, 0});
    }
    short e = static_cast<short>(base + 4 * segments);
    face(e, {0, 1, 2, 3});
}

void set_box2(short b) {
    face(b, {0, 1, 2, 3});
    face(b, {0, 4, 5, 1});
    face(b, {1, 5, 6, 2});
    face(b, {2, 6, 7, 3});
    face(b, {3, 7, 4, 0});
    face(b, {4, 8, 5});
    face(b, {5, 8, 6});
    face(b, {6, 8, 7});
    face(b, {7, 8, 4});
}

void set_pelvis(short b) {
    face(b, {0, 1, 2});
    face(b, {0, 2, 3});
    face(b, {0, 3, 4});
    face(b, {0, 4, 1});
    face(b, {5, 2, 1});
    face(b, {5, 3, 2});
    face(b, {5, 4, 3});
    face(b, {5, 1, 4});
}

// Vertices 6 and 7 belong to both segments and act as the hinge; 4 and 5 end the first segment, 8
// and 9 begin the second, which can turn about 6 and 7 without stretching the first.
void set_finger(short b) {
    face(b, {0, 1, 2, 3});
    face(b, {0, 4, 6, 1});
    face(b, {1, 6, 5, 2});
    face(b, {2, 5, 7, 3});
    face(b, {3, 7, 4, 0});
    face(b, {4, 6, 5, 7});
    face(b, {8, 6, 9, 7});
    face(b, {8, 10, 11, 6});
    face(b, {6, 11, 12, 9});
    face(b, {9, 12, 13, 7});
    face(b, {7, 13, 10, 8});
    face(b, {10, 11, 12, 13});
}

// The top loop has eight vertices and the sole loop six, so the walls that include 2 and 5 need
// five corners each.
void set_foot(short b) {
    face(b, {0, 1, 6, 7});
    face(b, {1, 2, 5, 6});
    face(b, {2, 3, 4, 5});
    face(b, {0, 8, 9, 1});
    face(b, {1, 9, 10, 3, 2});
    face(b, {3, 10, 11, 4});
    face(b, {4, 11, 12, 6, 5});
    face(b, {6, 12, 13, 7});
    face(b, {7, 13, 8, 0});
    face(b, {8, 9, 10, 11, 12, 13});
}

// Block starts follow from vertex counts: a finger takes 14, so five from 72 end at 141 and the
// next box starts at 142.
void init_face(short base, short skip) {
    auto at = [base](int offset) { return static_cast<short>(base + offset); };
    set_box(at(0), 4);
    set_box(at(20), 2);
    set_pelvis(at(32));
    set_box(at(38), 3);
    set_box2(at(54));
    set_box2(at(63));
    for (int f = 72; f < 142; f += 14) set_finger(at(f));
    set_box(at(142), 3);
    set_box2(at(158));
    set_box2(at(167));
    for (int f = 176; f < 246; f += 14) set_finger(at(f));
    set_box(at(246), 3);
    set_box(at(262), 2);
    set_foot(at(274));
    set_box(at(288), 3);
    set_box(at(304), 2);
    set_foot(at(316));
    set_face_color(skip);
}

void set_face_color(short skip) {
    std::array<uint8_t, BODY_FACES> colors = face_color_table;
    if (skip != 0)
        for (uint8_t& c : colors)
            if (c == 48) c = 32;
    Face* f = FirstFc;
    // With skip 288 this passes one whole body; if the list ends first, f is null and nothing is
    // coloured.
    for (short i = 0; i < skip && f != nullptr; ++i) f = f->next;
    // A list longer than one body past skip keeps the colours of its extra faces.
    for (int k = 0; f != nullptr && k < BODY_FACES; ++k, f = f->next) f->color = colors[k];
}
