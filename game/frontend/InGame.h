#pragma once

#include <cstdint>

#include "engine/online/Leaderboard.h"
#include "game/frontend/AmigaGameState.h"
#include "game/frontend/SubState.h"

namespace QM {
class Layout;
}

namespace Zephyrant {

// The screen a one- or two-player game is played on (id 6): the heads-up
// display "layout_ingame_1p.xml", the players' controls from keys, on-screen
// buttons and the mouse, the pause with its menu pages, the sub-level banner
// and the return to the menu when the game core ends the game.
class InGame : public AmigaGameState {
public:
    InGame();
    ~InGame() override;

    bool Enter() override;
    void Exit() override;
    void Update() override;
    void Render() override;
    void EnteredSubState(QM::GameState* state) override;
    void WakeUp() override;
    bool FilterSpecialCommand(QM::SpecialCommand& command) override;
    void ReloadLayouts() override;
    void DoBeforeZYUpdate() override;

    // The gameplay settings into the Manager.
    void ApplySettings();
    // The on-screen control settings that are set (0 or more) into the display.
    void ApplyInGameSettingsVars();
    // The game picture's place from the display layout's view.
    void AdjustOrthoCoords();
    // One player's controls of this frame to the Manager.
    void HandlePlayerInput(QM::Layout* layout, unsigned int player);
    // Opens a page and pauses the game.
    void ForceSubState(int id);
    // The leaderboards' enter-name callback: a finished game's score of rank
    // 1 to 12 opens the name entry.
    void OnEnterName(QM::Leaderboard_Table* table, unsigned int rank, QM::Leaderboard_Score score);

    uint32_t fire_counter[2] = {0, 0};
    // A press made while a player is out of play (game over, continue prompt,
    // the list after the game) is read by the game's end only in the ticks of
    // half-frame A: it is passed on as a new press until such a tick has run.
    bool press_pending[2] = {false, false};
    bool press_reaches_half_a[2] = {false, false};
    bool two_players = false;
    bool right_button_released = true;
    bool placement_pending = false;
    // The display's master alpha: it fades out while slides are shown.
    float display_alpha = 1.0f;
    // Relative mouse movement gathered since the last tick.
    float pointer_movement[2] = {0.0f, 0.0f};
    // Seconds until the sub-level banner may show again.
    float banner_cooldown = 0.0f;

    static constexpr float banner_cooldown_seconds = 5.0f;
    // A page over the game sits this many layout units higher.
    static constexpr float page_shift = 80.0f;
    // The worst rank that gets a name.
    static constexpr unsigned int last_named_rank = 12;
};

// What every round starts from, done as its scroll-in begins (a new game
// and each lap after the ending): the print-later queues emptied, the
// round's achievement flags and counters cleared in the game core.
void ResetRound();

// The name entry over a finished game (id 21): "layout_enter_name.xml".
// The pending score enters its table when the page opens and carries the
// name as it is typed ("edittxtname"), so that a quit meanwhile keeps it.
class SubState_EnterName : public SubState {
public:
    SubState_EnterName();
    ~SubState_EnterName() override;
    bool Enter() override;
    void Exit() override;
    // Return in the name field confirms the name, as OK does.
    void Update() override;

    // The pending high score, handed over by InGame::OnEnterName.
    static QM::Leaderboard_Table* hiscore_table;
    static QM::Leaderboard_Score hiscore;
    static unsigned int rank;

private:
    QM::TString TypedName() const;
    // Gives the page's entry the name; false when the score has no entry
    // in its table (a duplicate, or no room).
    bool NameEntry(const QM::TString& name);

    bool was_editing = false;
    QM::Leaderboard_TableEntry* entry = nullptr;
    QM::TString applied_name;
};

// The banner shown when a player flies into an underworld level (id 26):
// "layout_sublevel.xml" with "level" set to "sublevel1" to "sublevel3".
class SubState_SubLevel : public SubState {
public:
    SubState_SubLevel();
    ~SubState_SubLevel() override;
    void Update() override;
};

}  // namespace Zephyrant
