#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The state digest of the converted game: every global and record a tick can
// change, with pointers taken as (buffer, offset), so that two runs, and the
// two programs, give the same value for the same state.

// One named value of the state.
struct DigestItem {
    std::string name;
    uint64_t value;
};

uint64_t GameStateDigest();
// The same state as named items (for finding where two runs part).
std::vector<DigestItem> GameStateItems();
