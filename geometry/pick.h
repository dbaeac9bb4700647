// What the frame shows at a pixel: the face the filler leaves there, found by
// the same rule (crossings at the row's centre, spans between pairs, the
// nearest depth, the earlier face on a tie).
#pragma once

struct Face;

// The face drawn at frame pixel (x, y) after the last projection, or null
// where the background shows.
const Face* face_at(int x, int y);
