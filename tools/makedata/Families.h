// The families of the data set, one module each (tiles, maps, tables, demo,
// font, slides, underworld, ground targets, air enemies, large enemies,
// sprites); each adds its files. Pictures are drawn by small functions from
// the shapes of Canvas.h, in integer arithmetic only (its SinOf/CosOf are
// fixed-point), so the bytes are the same on every machine. Colours are named
// in Palette.h (numbers of the shared stage palette layout and its ramps:
// greys, metal, violet, green, the stage's own ramp, fire, smoke; the sprites'
// light, middle and dark); Effects.h has the burst, ruin and hit flash every
// family ends with. Each family's frames follow the order the game steps them
// (the comments name what each frame is for).
#pragma once

#include "tools/makedata/Encode.h"

namespace makedata {

void AddFont(Set& set);          // "DATA" (the font)
void AddTables(Set& set);        // "RND", "OUTIN", "CIRKEL", "ELLIPSE"
void AddDemo(Set& set);          // "AUTO.PAL"
void AddTiles(Set& set);         // "BACK0F.B" to "BACK3S.B"
void AddMaps(Set& set);          // "STAGE0" to "STAGE3"
void AddSlides(Set& set);        // "STORY", "END", "TEAM"
void AddUnderworld(Set& set);    // the underworld's creatures
void AddGroundTargets(Set& set); // the surface's ground targets
void AddAirEnemies(Set& set);    // the air enemies, tanks and trains
void AddLargeEnemies(Set& set);  // "TWO", "BIGONE", "FINAL"
void AddSprites(Set& set);       // the ship, its explosion, missiles, messages

}  // namespace makedata
