// The families of the data set, one module each; each adds its files.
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
