#pragma once

// ConnectScoreSeams (every game-hosting state's Enter) points
// read_finished_game, hitabl and print_letter at the game core; the in-game
// state sets AchievementRenderHook while it runs and copies the achievement
// values, flagSurfaceOverflown (Flow.h), flagNovaMissileFired (Weapons.h) and
// counterBonusStarsTotal among them, in and out.

namespace Zephyrant {

// The switch of the game core's polygon renderer ("highquality" 2) as the
// game-hosting states use it: on means the game draws only through it.
bool IsPolygonRendererOn();
void EnablePolygonRenderer(bool on);

}  // namespace Zephyrant

namespace Zephyrant {

// Points the score handlers at the game core: the finished game's values,
// HiTabl, and the achievement message's letters.
void ConnectScoreSeams();
// Fills game from GamDem, flagLatestGameWasTwoPlayer and both players'
// score and state.
struct FinishedGameScores;
void ReadFinishedGame(FinishedGameScores& game);
// Draws the running achievement message (the game core's AchievementRenderHook).
void RenderAchievementMessage();

}  // namespace Zephyrant
