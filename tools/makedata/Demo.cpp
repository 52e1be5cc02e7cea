// The attract demo's input, "AUTO.PAL": two bytes a frame, player 1's then
// player 2's. The set holds it empty (no input); zeph-recorddemo plays the
// demo with the game itself right after and records the pilots' input into it.
#include "tools/makedata/Families.h"

#include "game/core/DataFiles.h"

namespace makedata {

void AddDemo(Set& set) { set.push_back({"AUTO.PAL", Bytes(kAutoPilotFileBytes, 0)}); }

}  // namespace makedata
