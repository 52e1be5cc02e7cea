#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The state digest of the converted game: GameStateItems names every global
// and record a tick can change, with pointers taken as (buffer, offset), so
// that two runs, and the two programs, give the same value for the same
// state; a new family adds its records in one Add... function here. The
// golden runs tick as the hosting state does: an in-game run takes the front
// end's round reset (Zephyrant::ResetRound) where a round's scroll-in begins,
// so it starts from what a new game of the program starts from, whatever ran
// before.

// One named value of the state.
struct DigestItem {
    std::string name;
    uint64_t value;
};

uint64_t GameStateDigest();
// The same state as named items (for finding where two runs part).
std::vector<DigestItem> GameStateItems();
