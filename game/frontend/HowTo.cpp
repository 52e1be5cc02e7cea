/*
 * Runs the instruction pages as sub-states under one shared layout. Enter chooses the mode from
 * the state shown before: one timed page after the demo, otherwise a walk through all three.
 * Update then waits for a click, back, confirm or the timer to move on.
 */
#include "game/frontend/HowTo.h"

#include "engine/core/GameManager.h"
#include "engine/core/Hash.h"
#include "engine/core/Input.h"
#include "engine/layout/Layout.h"
#include "game/frontend/GameStateID.h"
#include "game/frontend/Pointer.h"
#include "game/frontend/StartStates.h"
#include "game/frontend/SubState.h"

namespace Zephyrant {

HowTo::HowTo() : QM::GameState(GameStateID_HowTo)
{
    // The pages are modal sub-states, yet a click anywhere turns the page:
    // the how-to layout keeps its input under them, so its "clicked" can be set.
    flags |= QM::GameStateFlag_KeepMusic | QM::GameStateFlag_KeepInput;
    sub_states.RegisterState(new SubState(GameStateID_HowTo_Page0, "layout_howto_page0.xml"));
    sub_states.RegisterState(new SubState(GameStateID_HowTo_Page1, "layout_howto_page1.xml"));
    sub_states.RegisterState(new SubState(GameStateID_HowTo_Page2, "layout_howto_page2.xml"));
}

HowTo::~HowTo() = default;

bool HowTo::Enter()
{
    HidePointer();
    game_manager->max_frame_step = 1.0f;
    LoadStdLayouts("layout_enter.xml", "layout_howto.xml", "layout_exit.xml", nullptr, nullptr);
    page = 0;
    const QM::GameState* previous = game_manager->states.previous;
    automatic = previous != nullptr && previous->id == GameStateID_Demo;
    countdown = automatic_page_seconds;
    // In automatic mode page stays 0 although the second page shows; Update leaves for the menu
    // before using it.
    sub_states.ChangeToState(automatic ? GameStateID_HowTo_Page1 : GameStateID_HowTo_Page0);
    return true;
}

void HowTo::Exit()
{
    sub_states.NoState();
    ShowPointer();
    QM::GameState::Exit();
}

void HowTo::Update()
{
    QM::GameState::Update();
    // By hand the countdown stays at 7.3, so time alone never turns a page.
    if (automatic)
        countdown -= frame_step;
    QM::Layout* main = layouts[QM::GameStateLayoutID_Main];
    const bool clicked = main != nullptr && main->FindVariable(QM::GenerateHashFromString("clicked"))->value.ToBool();
    const QM::SpecialCommand command = input->special_command;
    if (!(countdown < 0.0f || clicked || command == QM::SpecialCommand_Back || command == QM::SpecialCommand_Confirm))
        return;
    // Left set, one click would turn another page on the next Update.
    SetLayoutVariable(main, "clicked", "0");
    if (automatic) {
        game_manager->ChangeToState(GameStateID_Menu);
        return;
    }
    // Needs consecutive page ids: page 1 gives 22 + 1 = 23, page 2 gives 24, and 3 leads to the
    // menu.
    if (++page <= 2)
        sub_states.ChangeToState(GameStateID_HowTo_Page0 + int(page));
    else
        game_manager->ChangeToState(GameStateID_Menu);
}

}  // namespace Zephyrant
