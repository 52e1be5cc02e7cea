/*
 * Ties the front end to the game core: it switches the polygon renderer and hands the score and
 * achievement handlers the pointers through which they reach finished games, HiTabl and letter
 * drawing.
 */
#include "game/frontend/GameCoreLinks.h"

#include <cstring>

#include "game/core/Drawing.h"
#include "game/core/Flow.h"
#include "game/core/Players.h"
#include "game/core/PolygonRenderer.h"
#include "game/core/Slides.h"
#include "game/frontend/AchievementHandler.h"
#include "game/frontend/LeaderBoardHandler.h"

static_assert(sizeof HiTabl >= Zephyrant::hitabl_size,
              "HiTabl is smaller than the list the high-score handler writes");
// ReadFinishedGame copies by the size of the handler's array, so a smaller player score would be
// read past its end.
static_assert(sizeof(PlayerStruct::score) == sizeof(Zephyrant::FinishedGameScores::score[0]),
              "a player's score and the handler's copy differ in size");

namespace Zephyrant {

bool IsPolygonRendererOn()
{
    return MORVANE::PolygonRenderer::DrawsAlone();
}

void EnablePolygonRenderer(bool on)
{
    MORVANE::PolygonRenderer::enable_state = on ? 1 : 0;
}

}  // namespace Zephyrant

namespace Zephyrant {

namespace {

// Adapts the core's routine to the print_letter pointer; shade keeps only its low 16 bits.
void PrintLetter(char c, int x, int y, unsigned int shade, const uint16_t* colours)
{
    PrintLetterWithShade2(c, x, y, uint16_t(shade), colours);
}

}  // namespace

// Both players are copied even after a one-player game; two_player tells the cases apart.
void ReadFinishedGame(FinishedGameScores& game)
{
    game.demo = GamDem != 0;
    game.two_player = flagLatestGameWasTwoPlayer != 0;
    const PlayerStruct* players[2] = {&Pl1Dat, &Pl2Dat};
    for (int i = 0; i < 2; ++i) {
        std::memcpy(game.score[i], players[i]->score, sizeof game.score[i]);
        game.state[i] = players[i]->state;
    }
}

void RenderAchievementMessage()
{
    achievement_handler.Render();
}

void ConnectScoreSeams()
{
    leaderboard_handler.read_finished_game = &ReadFinishedGame;
    leaderboard_handler.hitabl = HiTabl;
    achievement_handler.print_letter = &PrintLetter;
}

}  // namespace Zephyrant
