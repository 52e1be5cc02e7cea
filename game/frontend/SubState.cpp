#include "game/frontend/SubState.h"

#include "engine/core/Display.h"
#include "engine/core/GameManager.h"
#include "engine/core/Hash.h"
#include "engine/core/Input.h"
#include "engine/core/Resources.h"
#include "engine/layout/Layout.h"
#include "game/frontend/GameStateID.h"
#include "game/frontend/StartStates.h"

namespace Zephyrant {

SubState::SubState(int id, const char* main_layout) : QM::GameState(id), main_layout_name(main_layout)
{
    flags |= QM::GameStateFlag_ModalSubState;
    purge_mode = 1;
}

SubState::~SubState() = default;

bool SubState::Enter()
{
    game_manager->SlowFrame();
    frame_counter = 0;
    LoadStdLayouts("layout_substate_enter.xml", main_layout_name, "layout_substate_exit.xml", nullptr, nullptr);
    return true;
}

void SubState::Exit()
{
    if (layouts[QM::GameStateLayoutID_Main] != nullptr)
        layouts[QM::GameStateLayoutID_Main]->Purge();
    if (resources != nullptr)
        resources->PurgeUnused();
}

void SubState::Update()
{
    if (++frame_counter == 1)
        FirstFrame();
    QM::GameState::Update();
}

void SubState::FirstFrame() {}

int HandleMenu(QM::GameState* owner)
{
    QM::GameState* page = owner != nullptr ? owner->sub_states.current : nullptr;
    if (page == nullptr)
        return 0;
    QM::Layout* layout = page->layouts[QM::GameStateLayoutID_Main];
    if (layout == nullptr)
        return 0;
    QM::Layout_Variable* pushed = layout->FindVariable(QM::GenerateHashFromString("pushed"));
    const int code = QM::ReadLeadingInteger(pushed->value.c_str());
    if (code == 0)
        return 0;
    pushed->value = "0";
    QM::GameManager& manager = *owner->game_manager;
    QM::Layout* owner_exit = owner->layouts[QM::GameStateLayoutID_Exit];
    auto page_to = [&](int id) { owner->sub_states.ChangeToState(id); };
    switch (code) {
    case 1:
        SetLayoutVariable(owner_exit, "vol", "0");
        manager.ChangeToState(QM::old_gfx_card ? GameStateID_InGame : GameStateID_PseudoMovie);
        break;
    case 3:
        SetLayoutVariable(owner_exit, "vol", "1");
        manager.ChangeToState(GameStateID_Story);
        break;
    case 4:
        SetLayoutVariable(owner_exit, "vol", "1");
        manager.ChangeToState(GameStateID_HowTo);
        break;
    case 5: case 505: case 511: case 522: page_to(GameStateID_Menu_Options); break;
    case 6: manager.Exit(); break;
    case 7: case 10103: page_to(GameStateID_Menu_Scores); break;
    case 50: page_to(GameStateID_Menu_Graphics); break;
    case 51: page_to(GameStateID_Menu_Audio); break;
    case 52: case 5201: page_to(GameStateID_Menu_Controls); break;
    case 53: page_to(GameStateID_Menu_Main); break;
    case 54:
        SetLayoutVariable(owner_exit, "vol", "0");
        manager.ChangeToState(GameStateID_Menu);
        break;
    case 55: page_to(GameStateID_Menu_Gameplay); break;
    case 56: page_to(GameStateID_Menu_ButtonConfig); break;
    // No page has id -2: the page plays its exit transition and the owner is left without one.
    case 57: page_to(-2); break;
    case 520: page_to(GameStateID_Menu_Controls_P1); break;
    case 521: page_to(GameStateID_Menu_Controls_P2); break;
    case 1008: page_to(GameStateID_Menu_Achievements); break;
    default: break;
    }
    owner->input->CancelConfigureTrigger();
    return code;
}

}  // namespace Zephyrant
