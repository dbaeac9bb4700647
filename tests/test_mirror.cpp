// The body's left/right mirror: an exact involution that maps the body onto
// itself, and leaves a symmetric pose where it is.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "body/mesh.h"
#include "body/mirror.h"
#include "body/sample_body.h"
#include "geometry/store.h"
#include "poses/pose_records.h"

namespace {

TEST(Mirror, PartnersPairLeftWithRightAndMapTheFacesOntoThemselves) {
    for (int v = 0; v < BODY_VERTICES; ++v) {
        const int p = mirror_partner(v);
        ASSERT_GE(p, 0);
        ASSERT_LT(p, BODY_VERTICES);
        EXPECT_EQ(mirror_partner(p), v) << v;
    }
    EXPECT_EQ(mirror_partner(38), 142);   // right upper arm to left
    EXPECT_EQ(mirror_partner(287), 329);  // right sole corner to left
    EXPECT_EQ(mirror_partner(1), 3);      // the head's side corners
    EXPECT_EQ(mirror_partner(34), 36);    // the pelvis' side corners
    for (int v : {0, 2, 16, 32, 33, 35, 37}) EXPECT_EQ(mirror_partner(v), v);

    // Every face's partner corners form a face of the body, so the mirrored
    // pose is drawn as the mirror image with the same faces.
    reset_store();
    for (int i = 0; i < BODY_VERTICES; ++i) new_vertex(float(i), 0, 0);
    set_vertex_address();
    init_face(0, 0);
    std::set<std::multiset<int>> faces;
    std::vector<std::multiset<int>> list;
    for (const Face* f = FirstFc; f != nullptr; f = f->next) {
        std::multiset<int> corners;
        const FaceCorner* c = f->corners;
        do {
            corners.insert(static_cast<int>(c->vertex->x));
            c = c->next;
        } while (c != f->corners);
        faces.insert(corners);
        list.push_back(corners);
    }
    for (const auto& corners : list) {
        std::multiset<int> partner;
        for (int v : corners) partner.insert(mirror_partner(v));
        EXPECT_TRUE(faces.count(partner));
    }
    reset_store();
}

TEST(Mirror, TwiceGivesEverySampleRecordBackBitForBit) {
    PoseLibrary library;
    ASSERT_EQ(load_library(POSE_DATA_DIR "/POSE_NEW.DAT", library), LoadResult::loaded);
    ASSERT_EQ(library.records.size(), 13u);
    for (const PoseRecord& r : library.records) {
        PoseRecord again = r;
        set_record_positions(again, mirrored(mirrored(record_positions(r))));
        EXPECT_EQ(again, r) << record_name(r);
    }
}

TEST(Mirror, ASymmetricPoseStaysWhereItIs) {
    // The sample stance made symmetric: the middle line's vertices put on
    // y = 0 and every left vertex the reflection of its right partner.
    BodyPositions pose = sample_body();
    for (int v = 0; v < BODY_VERTICES; ++v) {
        const int p = mirror_partner(v);
        if (p == v) pose[v].y = 0;
        if (p > v) pose[p] = {pose[v].x, -pose[v].y, pose[v].z};
    }
    const BodyPositions m = mirrored(pose);
    for (int v = 0; v < BODY_VERTICES; ++v) {
        EXPECT_NEAR(m[v].x, pose[v].x, 1e-4) << v;
        EXPECT_NEAR(m[v].y, pose[v].y, 1e-4) << v;
        EXPECT_NEAR(m[v].z, pose[v].z, 1e-4) << v;
    }
    // The stance itself is not: its lead fist is further out.
    const BodyPositions stance = sample_body(), flipped = mirrored(stance);
    EXPECT_GT(std::abs(flipped[170].x - stance[170].x), 1.0f);
}

}  // namespace
