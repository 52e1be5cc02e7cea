#include "game/frontend/DemoStory.h"

#include "engine/core/GameManager.h"
#include "game/core/Flow.h"
#include "game/core/Manager.h"
#include "game/frontend/GameStateID.h"
#include "game/frontend/LeaderBoardHandler.h"

namespace Zephyrant {

Demo::Demo() : AmigaGameState(GameStateID_Demo)
{
    watched_frame_kind = FrameCall_Game;
    leave_on_press = true;
    flags |= QM::GameStateFlag_KeepMusic;
}

Demo::~Demo() = default;

bool Demo::Enter()
{
    AmigaGameState::Enter();
    MORVANE::HandleManager->Demo();
    leaderboard_handler.Init(*settings);
    return LoadStdLayouts("layout_enter.xml", "layout_demo.xml", "layout_exit.xml", nullptr, nullptr);
}

void Demo::OnFrameCallTypeChange()
{
    // The recorded run has ended: the attract loop goes on with the how-to pages.
    leave_target = GameStateID_HowTo;
}

void Demo::DoBeforeZYUpdate()
{
    // Presses leave the demo; they never reach the recorded run.
    ScreenTouched = 0;
}

Story::Story() : AmigaGameState(GameStateID_Story)
{
    keep_full_width_screen = true;
    watched_frame_kind = FrameCall_Story;
    flags |= QM::GameStateFlag_KeepMusic;
}

Story::~Story() = default;

bool Story::Enter()
{
    AmigaGameState::Enter();
    MORVANE::HandleManager->Story();
    return LoadStdLayouts("layout_enter.xml", "layout_story.xml", "layout_exit.xml", nullptr, nullptr);
}

void Story::Update()
{
    AmigaGameState::Update();
}

}  // namespace Zephyrant
