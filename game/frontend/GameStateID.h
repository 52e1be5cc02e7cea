#pragma once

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
