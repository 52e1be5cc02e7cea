#pragma once

namespace QM {

// The scrambler key of score-server commands: 11 lower-case letters, set when
// the program is built (ZEPH_REQUEST_KEY) and shared with the server. It is
// not the key of the game's files.
inline constexpr const char request_key[] = ZEPH_REQUEST_KEY;
static_assert(sizeof request_key == 12, "the request key has 11 letters");

}  // namespace QM
