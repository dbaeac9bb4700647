// One line per joint saying which way a positive angle turns it, as seen on
// our sample fighter in its start stance (it faces +x; "its left" is +y).
#pragma once

// The hint for a joint by its name; an empty text for a name that is no joint.
const char* joint_hint(const char* joint_name);
