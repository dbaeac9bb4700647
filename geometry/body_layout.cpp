/*
 * Locates the other body's vertices; it counts as present when both end slots exist.
 */
#include "geometry/body_layout.h"

#include "geometry/store.h"

int other_body_base() { return BODY_VERTICES - PP; }

bool other_body_present() {
    const int base = other_body_base();
    return vertex_slot(base) != nullptr && vertex_slot(base + LAST_BODY_VERTEX) != nullptr;
}
