#pragma once
// Loads PALETTE.DAT and sets the display palette.
void init_bkground();
