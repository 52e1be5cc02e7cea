#include "game/core/Digest.h"

uint64_t GameStateDigest() { return 0; }
std::vector<DigestItem> GameStateItems() { return {}; }
