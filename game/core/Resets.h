#pragma once

#include "game/core/Globals.h"

// The resets of the converted game: a new game's (the fire intervals of its
// difficulty, the map at its start, the stage state) and a stage's. The stage
// flow (Flow.h) and the ending's slide show, which starts the next, harder
// game, both call them; they call down into the families they clear.

// The scroll window's column at the start of a stage.
constexpr int kStartXCoord = 304;

void Resets();
void ResNew();
void ResSom();
