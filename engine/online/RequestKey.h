#pragma once

// ZEPH_REQUEST_KEY (CMake cache, 11 lower-case letters) sits beside
// ZEPH_SCORE_HOST, the built-in score host. The key is never a setting; the
// host is the default of the setting "online_score_host"
// (QM::score_host_setting, "name" or "name:port"; empty means built-in), so
// tests and players can point the client elsewhere.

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
