#pragma once

#include "engine/core/GameState.h"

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

// The dispatcher of the pages' buttons: reads the owner's current page's
// "pushed", resets it to "0" and carries the action out; returns the code
// (0 when none). This form knows the page and state changes; the settings,
// score-table and key-assignment codes come with the full menu.
int HandleMenu(QM::GameState* owner);

}  // namespace Zephyrant
