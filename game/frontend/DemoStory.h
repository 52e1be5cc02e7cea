#pragma once

#include "game/frontend/AmigaGameState.h"

namespace Zephyrant {

// The attract demo (id 5): the game core's recorded run over
// "layout_demo.xml". Any press, back or confirm leaves for the menu; when
// the recorded run ends the how-to pages follow (the attract loop).
class Demo : public AmigaGameState {
public:
    Demo();
    ~Demo() override;
    bool Enter() override;
    void OnFrameCallTypeChange() override;
    void DoBeforeZYUpdate() override;
};

// The story (id 4): the game core's slide show over
// "layout_story.xml" on the full-width screen. Back and confirm skip ahead;
// when the slides end the menu follows.
class Story : public AmigaGameState {
public:
    Story();
    ~Story() override;
    bool Enter() override;
    void Update() override;
};

}  // namespace Zephyrant
