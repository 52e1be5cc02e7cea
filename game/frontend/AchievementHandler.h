#pragma once

#include <cstdint>

#include "engine/core/QM2String.h"

// The achievements meet the converted game through seams it does not own:
// Zephyrant::AchievementHandler::counters are the game's values under their
// own names, copied in before Update and the checks and back after NewRound
// and Update; print_letter draws the message's letters (GameCoreLinks.h
// points it at the game core).

namespace QM {
class Leaderboard_Achievement;
class Leaderboards;
class SoundManager;
}  // namespace QM

// The share of the enemy empire destroyed in this game, in percent, and an
// increment waiting to be added to it.
extern int32_t PercentCompletedTotal;
extern int32_t PercentCompletedToAdd;

namespace Zephyrant {

// The converted game's values the achievements read, and the flags and
// counters they reset, under the game's names. The handler works on its own
// copy: the in-game glue fills it from the game's globals before Update and
// the checks, and hands back what NewRound and Update wrote.
struct AchievementCounters {
    int32_t Stagen = 0;  // 0 the surface, 1 to 3 the underworld levels
    int32_t YCoord = 0;
    int32_t IntroScrollCounter = 0;
    int32_t ComGamCounter = 0;  // counts after the final enemy is destroyed
    int32_t optionDifficulty = 0;
    int32_t GamDem = 0;
    int32_t flagLatestGameWasTwoPlayer = 0;
    int32_t flagExplosionOccurred = 0;
    int32_t flagSurfaceOverflown = 0;
    int32_t flagNovaMissileFired = 0;
    int32_t flagNovaFiredUnderworld = 0;
    int32_t flagHadWeaponUpgrade = 0;
    int32_t flagStage3Completed = 0;
    int32_t counterTanksDestroyed = 0;
    int32_t counterTrainsDestroyed = 0;
    int32_t counterScarpiosDestroyed = 0;
    int32_t counterBeansDestroyed = 0;
    int32_t counterHidersDestroyed = 0;
    int32_t counterBonusStarsTotal = 0;
    int32_t counterBonusStarsStage0 = 0;
    int32_t counterBonusStarsStageX = 0;
    int32_t Pl1Level = 0;  // `level` of Pl1Dat; 0 the weapon's weakest
};

constexpr unsigned int achievement_count = 36;
// The id PrepareText takes for the header ("*** ACHIEVEMENT ***").
constexpr unsigned int achievement_header = 36;
// Frames a message runs: the header up to frame 179, then the text.
constexpr uint32_t achievement_message_frames = 460;

// Whether achievement id holds for these values, with total the percentage
// reached in this game and underworld3_done the end of the third underworld
// level. Any id from 36 on never holds.
bool AchievementConditionHolds(unsigned int id, const AchievementCounters& game, int32_t total,
                               bool underworld3_done);

// Draws one character of a message: the game's PrintLetterWithShade2 with
// the shade colour and a list of four 12-bit colours.
typedef void (*PrintLetterFunc)(char c, int x, int y, unsigned int shade, const uint16_t* colours);

// The game's 36 achievements: their conditions over the game's counters,
// the percent progress, and the message that announces one.
class AchievementHandler {
public:
    // Registers the achievements and installs the condition and message callbacks.
    void RegisterAchievements(QM::Leaderboards& registry);
    // A game starts: the jingle's sound id ("jinglea"), the state cleared.
    unsigned int Init(QM::SoundManager& sounds);
    // A new game's scroll-in begins.
    void NewRound();
    // The progress step, on every second tick of a one-player game.
    void Update();
    bool OnCheckAchievementCondition(QM::Leaderboard_Achievement* achievement);
    // False while a message runs (the achievement stays queued).
    bool OnTriggerAchievementMessage(QM::Leaderboard_Achievement* achievement);
    // The three lines of an achievement's text, or of the header for an id
    // from 36 on, measured.
    void PrepareText(unsigned int id);
    // draw false: measures the lines and sets their starts; true: draws them.
    void ShowText(bool draw);
    // Once per game frame: advances and draws the running message.
    void Render();

    uint32_t shown_achievement = 0;
    uint32_t frame_counter = 0;  // 0: no message
    int32_t top_line = 0;
    unsigned int jingle = 0;
    QM::SoundManager* sound_manager = nullptr;
    QM::TString lines[3];
    int32_t line_start[3] = {0, 0, 0};
    bool underworld3_done = false;

    AchievementCounters counters;
    // Null draws nothing.
    PrintLetterFunc print_letter = nullptr;
};

extern AchievementHandler achievement_handler;

// Message text, symbolic id, numeric id, online id.
extern const char* const l_achievement_info[achievement_count][4];
extern const char* const achievement_header_text;

// The advance of a message character in pixels.
int AchievementCharAdvance(char c);

}  // namespace Zephyrant
