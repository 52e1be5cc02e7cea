#pragma once

#include "engine/core/GameState.h"
#include "engine/online/Leaderboard.h"
#include "game/frontend/GameStateID.h"

namespace Zephyrant {

// A page of an owner state (a menu page, the pause menu, the name entry,
// the sub-level banner, a how-to page): its main layout between the shared
// transitions "layout_substate_enter.xml" and "layout_substate_exit.xml".
// While a page is active its owner's layouts get no input; leaving it purges
// nothing that the next page might use.
class SubState : public QM::GameState {
public:
    // main_layout: a constant text; the pointer is kept.
    SubState(int id, const char* main_layout);
    ~SubState() override;

    bool Enter() override;
    void Exit() override;
    void Update() override;
    // Called by the first Update after Enter.
    virtual void FirstFrame();

    const char* main_layout_name;
    // Updates since Enter.
    unsigned int frame_counter = 0;
};

// The pages without behaviour of their own: a base page with its layout.
#define ZEPH_PLAIN_PAGE(Name, ID, File) \
    class Name : public SubState { \
    public: \
        Name() : SubState(ID, File) {} \
        ~Name() override; \
    };
ZEPH_PLAIN_PAGE(SubState_Menu_Main, GameStateID_Menu_Main, "layout_menu_main.xml")
ZEPH_PLAIN_PAGE(SubState_Menu_Gameplay, GameStateID_Menu_Gameplay, "layout_menu_gameplay.xml")
ZEPH_PLAIN_PAGE(SubState_Menu_Scores, GameStateID_Menu_Scores, "layout_menu_scores.xml")
ZEPH_PLAIN_PAGE(SubState_Menu_Options, GameStateID_Menu_Options, "layout_menu_options.xml")
ZEPH_PLAIN_PAGE(SubState_Menu_OptionsInGame, GameStateID_Menu_Options, "layout_menu_options_ingame.xml")
ZEPH_PLAIN_PAGE(SubState_Menu_Graphics, GameStateID_Menu_Graphics, "layout_menu_graphics.xml")
ZEPH_PLAIN_PAGE(SubState_Menu_Audio, GameStateID_Menu_Audio, "layout_menu_audio.xml")
ZEPH_PLAIN_PAGE(SubState_Menu_AudioInGame, GameStateID_Menu_Audio, "layout_menu_audio_ingame.xml")
ZEPH_PLAIN_PAGE(SubState_Menu_Controls, GameStateID_Menu_Controls, "layout_menu_controls.xml")
ZEPH_PLAIN_PAGE(SubState_Menu_Controls_P1, GameStateID_Menu_Controls_P1, "layout_menu_controls_p1.xml")
ZEPH_PLAIN_PAGE(SubState_Menu_Controls_P2, GameStateID_Menu_Controls_P2, "layout_menu_controls_p2.xml")
#undef ZEPH_PLAIN_PAGE

// The achievements page (id 11): one row per achievement, unlocked ones
// bright; back or confirm returns to the scores page.
class SubState_Menu_Achievements : public SubState {
public:
    SubState_Menu_Achievements();
    ~SubState_Menu_Achievements() override;
    bool Enter() override;
    void Update() override;
};

// A score table (id 12): the twelve best of the table leaderboard_id, local
// or online as "onlinescores" says; back returns to the scores page. Each
// rank's row is "desc<n>" and, for a page that sets them in columns,
// "rank<n>", "name<n>" and "score<n>"; names are cut at 11 whole UTF-8
// characters.
class SubState_Menu_Leaderboard : public SubState {
public:
    SubState_Menu_Leaderboard();
    ~SubState_Menu_Leaderboard() override;
    bool Enter() override;
    void Exit() override;
    void Update() override;
    void RefreshList();
    void OnOnlineTableChange(QM::Leaderboard_Table* table);

    static unsigned int leaderboard_id;
};

// The score-server login (id 25): name and mail fields; a successful
// answer shows the server's message for 2 s, then the scores page.
class SubState_Login : public SubState {
public:
    SubState_Login();
    ~SubState_Login() override;
    bool Enter() override;
    void Exit() override;
    void Update() override;
    void OnQuillScoreMessage(int code, QM::TString& message);

    float close_timer = 0.0f;
    static constexpr float never = 1000000.0f;
};

// The placement of the on-screen buttons over a game (ids 19 and 20): the
// heads-up display shows its buttons for dragging ("config" 1); leaving
// stores the positions.
class SubState_Menu_ButtonConfig : public SubState {
public:
    explicit SubState_Menu_ButtonConfig(bool second = false);
    ~SubState_Menu_ButtonConfig() override;
    bool Enter() override;
    void Exit() override;
};

class SubState_Menu_ButtonConfig2 : public SubState_Menu_ButtonConfig {
public:
    SubState_Menu_ButtonConfig2();
    ~SubState_Menu_ButtonConfig2() override;
};

// The dispatcher of the pages' buttons: reads the owner's current page's
// "pushed", resets it to "0" and carries the action out; returns the code
// (0 when none). A code it does not know is cleared and returned unacted.
int HandleMenu(QM::GameState* owner);

}  // namespace Zephyrant
