#pragma once

#include <cstdint>

// The conversion runs: which data files a game state loads, into which
// buffers, with which palettes and atlas kinds.

// Owning state ids.
enum : int {
    StateId_Story = 4,
    StateId_Demo = 5,
    StateId_InGame = 6,
};

// The full run; allocates and fills the buffers that are still null. False
// at the first allocation that fails.
bool ConvertAllAmigaFiles(bool keepTextures, int stateId);
// Recolours the surface tiles and ground targets; null means St0Col.
void ConvertStage0Files(const uint16_t* palette);
