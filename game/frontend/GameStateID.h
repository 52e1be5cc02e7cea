#pragma once

// The game's states (game/frontend/): this header numbers every state and
// page; RegisterStates (FrontEndHooks.cpp) registers the eight top-level
// states. StartStates (intro, the one-frame stop, the pre-game sequence),
// Menu, HowTo, AmigaGameState (the base that owns the MORVANE::Manager, ticks
// at "hertz" with at most one tick a frame, places the picture), InGame (with
// the banner SubState_SubLevel and the name entry SubState_EnterName),
// DemoStory. SubState is the page base with the family of pages (SubState.h)
// and the dispatcher HandleMenu (every "pushed" code; a code it does not know
// is cleared and returned unacted; code 1 stores the page's settings first, so
// the main page's "mode" picks one or two pilots); SettingsGlue fills pages
// from the settings, stores them back, applies them and writes the key texts;
// Pointer hides and shows the pointer for both programs; GameCoreLinks is the
// polygon renderer's switch as the states see it.

namespace Zephyrant {

// The numbers of every state and sub-state of the game: the id handed to the
// QM::GameState constructor and the argument of every state change. Ids are
// unique within one owner (the game manager's top level, or one state's
// sub-states); 13 to 18 exist under both the Menu and InGame.
enum GameStateID {
    GameStateID_Intro = 0,
    GameStateID_PolyDetector = 1,
    GameStateID_Menu = 2,
    GameStateID_HowTo = 3,
    GameStateID_Story = 4,
    GameStateID_Demo = 5,
    GameStateID_InGame = 6,
    GameStateID_PseudoMovie = 7,
    GameStateID_Menu_Main = 8,
    GameStateID_Menu_Gameplay = 9,
    GameStateID_Menu_Scores = 10,
    GameStateID_Menu_Achievements = 11,
    GameStateID_Menu_Leaderboard = 12,
    GameStateID_Menu_Options = 13,  // the pause menu under InGame
    GameStateID_Menu_Graphics = 14,
    GameStateID_Menu_Audio = 15,
    GameStateID_Menu_Controls = 16,
    GameStateID_Menu_Controls_P1 = 17,
    GameStateID_Menu_Controls_P2 = 18,
    GameStateID_Menu_ButtonConfig = 19,
    GameStateID_Menu_ButtonConfig2 = 20,
    GameStateID_EnterName = 21,
    GameStateID_HowTo_Page0 = 22,
    GameStateID_HowTo_Page1 = 23,
    GameStateID_HowTo_Page2 = 24,
    GameStateID_Login = 25,
    GameStateID_SubLevel = 26,
};

}  // namespace Zephyrant
