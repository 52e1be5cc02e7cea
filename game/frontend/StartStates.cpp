/*
 * Runs the screens that lead to the menu and into a game: Intro leaves for PolyDetector, which
 * leaves for the menu in its first update, and PseudoMovie leaves for the game. Each Update runs
 * the base state's update first and only then asks for the next state. Intro and PolyDetector hide
 * the pointer on entering, and PolyDetector's Exit shows it again for the menu.
 */
#include "game/frontend/StartStates.h"

#include "engine/core/GameManager.h"
#include "engine/core/Hash.h"
#include "engine/core/Input.h"
#include "engine/core/Settings.h"
#include "engine/layout/Layout.h"
#include "game/frontend/GameStateID.h"
#include "game/frontend/Pointer.h"
#include "game/frontend/SettingsGlue.h"

namespace Zephyrant {

// The count is tested first, so tracker 0 is read only when it exists. The comparison relies on
// the order of the enum: TouchPhase_Relative and the phases before it are no press, so bare
// movement does not skip a screen.
bool IsPressHeld(const QM::Input& input)
{
    return input.touch_handler_count > 0 && input.touch_handlers[0].last_phase > QM::TouchPhase_Relative;
}

void SetLayoutVariable(QM::Layout* layout, const char* name, const char* value)
{
    if (layout != nullptr)
        layout->FindVariable(QM::GenerateHashFromString(name))->value = value;
}

namespace {

bool IsBackOrConfirm(const QM::Input& input)
{
    return input.special_command == QM::SpecialCommand_Back || input.special_command == QM::SpecialCommand_Confirm;
}

// "vol" 0 in a transition keeps the music at its volume through it.
void QuietTransition(QM::Layout* layout)
{
    SetLayoutVariable(layout, "vol", "0");
}

}  // namespace

Intro::Intro() : QM::GameState(GameStateID_Intro)
{
    flags |= QM::GameStateFlag_FullViewport;
}

Intro::~Intro() = default;

bool Intro::Enter()
{
    HidePointer();
    game_manager->max_frame_step = 1.0f;
    // Puts the stored volumes and display mode in force before the layouts are loaded.
    ApplySettings(this);
    LoadStdLayouts("layout_enter.xml", "layout_intro.xml", "layout_exit.xml", nullptr, nullptr);
    // The variables belong to the loaded layouts, so this has to follow the load.
    QuietTransition(layouts[QM::GameStateLayoutID_Enter]);
    QuietTransition(layouts[QM::GameStateLayoutID_Exit]);
    return true;
}

void Intro::Exit()
{
    QM::GameState::Exit();
}

void Intro::Update()
{
    QM::GameState::Update();
    if (IsLayoutFinished(QM::GameStateLayoutID_Main, false) || IsPressHeld(*input) || IsBackOrConfirm(*input))
        game_manager->ChangeToState(GameStateID_PolyDetector);
}

PolyDetector::PolyDetector() : QM::GameState(GameStateID_PolyDetector)
{
    flags |= QM::GameStateFlag_FullViewport;
}

PolyDetector::~PolyDetector() = default;

bool PolyDetector::Enter()
{
    HidePointer();
    return true;
}

void PolyDetector::Exit()
{
    ShowPointer();
    QM::GameState::Exit();
}

void PolyDetector::Update()
{
    QM::GameState::Update();
    game_manager->ChangeToState(GameStateID_Menu);
}

PseudoMovie::PseudoMovie() : QM::GameState(GameStateID_PseudoMovie)
{
    flags |= QM::GameStateFlag_FullViewport;
}

PseudoMovie::~PseudoMovie() = default;

bool PseudoMovie::Enter()
{
    HidePointer();
    game_manager->max_frame_step = 1.0f;
    // A "mode" of "0" picks the one-player layout, "1" the two-player one.
    const bool two_players = QM::ReadLeadingInteger(settings->Get("mode").c_str()) != 0;
    return LoadStdLayouts("layout_enter.xml", two_players ? "layout_movie_2p.xml" : "layout_movie_1p.xml",
                          "layout_exit.xml", nullptr, nullptr);
}

void PseudoMovie::Update()
{
    QM::GameState::Update();
    if (IsReallyFinished(QM::GameStateLayoutID_Main) || IsPressHeld(*input) || IsBackOrConfirm(*input)) {
        // Only the exit transition is quieted here, just before the change that plays it; Intro
        // quiets both of its transitions on entering.
        QuietTransition(layouts[QM::GameStateLayoutID_Exit]);
        game_manager->ChangeToState(GameStateID_InGame);
    }
}

}  // namespace Zephyrant
