#pragma once

#include <cstdint>

#include "engine/core/GameState.h"

namespace Zephyrant {

// The instructions (id 3): three pages as sub-states 22 to 24 over
// "layout_howto.xml". From the menu the player pages through all three (a
// click, confirm or back turns the page), then the menu follows; after the
// attract demo the second page shows by itself for 7.3 s (or until a press)
// and the menu follows.
class HowTo : public QM::GameState {
public:
    HowTo();
    ~HowTo() override;
    bool Enter() override;
    void Exit() override;
    void Update() override;

    uint32_t page = 0;
    bool automatic = false;
    // Seconds the automatic page has left.
    float countdown = 0.0f;

    static constexpr float automatic_page_seconds = 7.3f;
};

}  // namespace Zephyrant
