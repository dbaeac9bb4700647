/*
 * Exercises the global store of vertices and faces. Vertices form a list from FirstVx that
 * v_address indexes by number; faces form a list from FirstFc, each with a circular ring of
 * corners pointing at shared vertex records. build_vertices() must come before add_face(), which
 * names corners by their index in the table. The remaining tests cover reset_store(), the messages
 * on exhausted pools, and when a second body counts as present.
 */
#include <gtest/gtest.h>

#include "geometry/store.h"
#include "geometry_fixture.h"

TEST(Store, AddressTableOfOneBody) {
    build_vertices(330);
    EXPECT_EQ(v_address[0], FirstVx);
    ASSERT_NE(v_address[329], nullptr);
    EXPECT_EQ(v_address[329]->next, nullptr);
    for (int i = 0; i < 329; ++i) ASSERT_EQ(v_address[i]->next, v_address[i + 1]) << i;
    for (int i = 330; i < V_ADDRESS_SLOTS; ++i) ASSERT_EQ(v_address[i], nullptr) << i;
    EXPECT_EQ(v_address[100]->x, 50.0f);
    EXPECT_EQ(v_address[100]->z, 100.0f);
}

TEST(Store, EmptyListWritesOnlySlotZero) {
    reset_store();
    Vertex sentinel{};
    // A known pointer in both slots shows which ones set_vertex_address() writes. The closing
    // reset_store() also clears slot 1, which would otherwise keep the address of a local
    // variable.
    v_address[0] = &sentinel;
    v_address[1] = &sentinel;
    set_vertex_address();
    EXPECT_EQ(v_address[0], nullptr);
    EXPECT_EQ(v_address[1], &sentinel);
    reset_store();
    EXPECT_EQ(v_address[1], nullptr);
}

TEST(Store, RingsAreCircularInGivenOrder) {
    build_vertices(8);
    add_face({0, 1, 2, 3});
    add_face({5, 4, 7});
    add_face({6});
    const Face* f = FirstFc;
    ASSERT_NE(f, nullptr);
    const FaceCorner* c = f->corners;
    // Four steps through a ring of four must end on the corner they started from, which the next
    // check confirms.
    for (int i = 0; i < 4; ++i, c = c->next) EXPECT_EQ(c->vertex, v_address[i]);
    EXPECT_EQ(c, f->corners);

    EXPECT_EQ(ring_of(f->next), (std::vector<Vertex*>{v_address[5], v_address[4], v_address[7]}));
    const Face* single = f->next->next;
    EXPECT_EQ(single->corners->next, single->corners);
    EXPECT_EQ(single->corners->vertex, v_address[6]);
    EXPECT_EQ(single->next, nullptr);
}

TEST(Store, FacesShareVertexRecords) {
    build_vertices(6);
    add_face({0, 1, 2, 3});
    add_face({2, 4, 5});
    // Vertex 2 is the third corner of the first face and the first corner of the second.
    Vertex* a = FirstFc->corners->next->next->vertex;
    Vertex* b = FirstFc->next->corners->vertex;
    EXPECT_EQ(a, b);
    v_address[2]->x = 42;
    EXPECT_EQ(a->x, 42);
    EXPECT_EQ(b->x, 42);
}

TEST(Store, ResetStartsAFreshScene) {
    build_vertices(660);
    reset_store();
    EXPECT_EQ(FirstVx, nullptr);
    EXPECT_EQ(FirstFc, nullptr);
    // The pool is free again: another two bodies fit.
    build_vertices(660);
    EXPECT_NE(v_address[659], nullptr);
    EXPECT_EQ(v_address[660], nullptr);
}

// The pool holds two bodies; whatever asks beyond it ends the program.
TEST(StoreDeathTest, ExhaustedPoolEndsWithItsMessage) {
    // The threadsafe style runs the test binary anew for each death statement. EXPECT_EXIT matches
    // its pattern against standard error only, hence stdout_to_stderr() in each block.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            stdout_to_stderr();
            build_vertices(660);
            new_vertex(0, 0, 0);
        },
        testing::ExitedWithCode(255), "^Not enough Memory$");
    EXPECT_EXIT(
        {
            stdout_to_stderr();
            build_vertices(4);
            for (int i = 0; i < 577; ++i) add_face({0, 1, 2});
        },
        testing::ExitedWithCode(255), "^Not Enough  Memory$");
    // 569 four-cornered faces stay below the 577 of the case above but ask for 2276 corners
    // against its 1731, so here the corners run out before the faces.
    EXPECT_EXIT(
        {
            stdout_to_stderr();
            build_vertices(4);
            for (int i = 0; i < 569; ++i) add_face({0, 1, 2, 3});
        },
        testing::ExitedWithCode(255), "^Pvl memory error$");
}

// Contact, circling and pushes need the other body whole; a table that holds
// only part of it (or none) has no other body.
TEST(Store, OtherBodyIsPresentOnlyWhole) {
    struct Case {
        int vertices;
        int16_t pp;
        bool present;
    };
    // With PP 0 the other body takes slots 330 to 659, so 659 vertices leave it one short and 660
    // complete it. With PP 330 it takes slots 0 to 329, so 330 vertices are enough.
    const Case cases[] = {{330, 0, false},  {331, 0, false},  {659, 0, false},  {660, 0, true},
                          {660, 330, true}, {330, 330, true}, {330, 331, false}};
    for (const Case& c : cases) {
        build_vertices(c.vertices);
        PP = c.pp;
        EXPECT_EQ(other_body_present(), c.present) << c.vertices << " vertices, PP " << c.pp;
    }
    // PP is global and outlives this test.
    PP = 0;
}
