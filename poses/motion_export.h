#pragma once
// Appends the game source of the current joint counters to MOTION.DAT.
void put_motion(const char* name);
