#pragma once

namespace QM {

// The scrambler key of score-server commands: 11 lower-case letters, set when
// the program is built (ZEPH_REQUEST_KEY) and shared with the server. It is
// not the key of the game's files.
inline constexpr const char request_key[] = ZEPH_REQUEST_KEY;
static_assert(sizeof request_key == 12, "the request key has 11 letters");

// The score server's host when the player has not named another; it may
// carry ":port" (ZEPH_SCORE_HOST).
inline constexpr const char built_in_score_host[] = ZEPH_SCORE_HOST;

}  // namespace QM
