#pragma once

#include "engine/core/GameState.h"

namespace QM {
class Layout;
}

namespace Zephyrant {

// True when the first pointer tracker reports a press or a held move.
bool IsPressHeld(const QM::Input& input);
// Writes a text into a layout's variable by name (nothing without a layout).
void SetLayoutVariable(QM::Layout* layout, const char* name, const char* value);

// The title page (id 0): "layout_intro.xml" between the standard
// transitions, until it reports "finished" or the player presses, backs or
// confirms; then the start-up stop.
class Intro : public QM::GameState {
public:
    Intro();
    ~Intro() override;
    bool Enter() override;
    void Exit() override;
    void Update() override;
};

// A stop of one frame between the intro and the menu (id 1).
class PolyDetector : public QM::GameState {
public:
    PolyDetector();
    ~PolyDetector() override;
    bool Enter() override;
    void Exit() override;
    void Update() override;
};

// The short sequence between the menu and a game (id 7): "layout_movie_1p.xml"
// or, with setting "mode" non-zero, "layout_movie_2p.xml"; always leaves for
// the game.
class PseudoMovie : public QM::GameState {
public:
    PseudoMovie();
    ~PseudoMovie() override;
    bool Enter() override;
    void Update() override;
};

}  // namespace Zephyrant
