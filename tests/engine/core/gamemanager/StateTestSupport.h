#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameManager.h"
#include "engine/core/GameState.h"
#include "engine/core/Hash.h"
#include "engine/layout/Layout.h"
#include "tests/support/TestSupport.h"

// States that write what happens to them into a shared log, and layouts
// built in code, as the file loader would leave them.
namespace state_test {

// The game manager builds the path roots the first time any test touches
// it, so every test of the program runs on private volumes.
class PrivateVolumesEnvironment : public testing::Environment {
public:
    void SetUp() override { zeph_test::PrivateVolumes(); }
};
inline testing::Environment* const private_volumes =
    testing::AddGlobalTestEnvironment(new PrivateVolumesEnvironment);

using Log = std::vector<std::string>;

class ProbeState : public QM::GameState {
public:
    ProbeState(int id, Log* log) : QM::GameState(id), log(log) {}
    ~ProbeState() override { Note("deleted"); }

    bool Enter() override
    {
        Note("enter");
        if (on_enter)
            on_enter(*this);
        return true;
    }
    void Exit() override
    {
        Note("exit");
        QM::GameState::Exit();
    }
    void Update() override
    {
        ++updates;
        last_step = frame_step;
        QM::GameState::Update();
        if (on_update)
            on_update(*this);
    }
    void Render() override
    {
        ++renders;
        QM::GameState::Render();
    }
    void SetDisplay(int width, int height, float aspect, float factor) override
    {
        display = {float(width), float(height), aspect, factor};
        QM::GameState::SetDisplay(width, height, aspect, factor);
    }
    void EnteredSubState(QM::GameState* state) override { Note("entered " + std::to_string(state->id)); }
    void Sleep() override
    {
        Note("sleep");
        QM::GameState::Sleep();
    }
    void WakeUp() override
    {
        Note("wake");
        QM::GameState::WakeUp();
    }
    bool FilterSpecialCommand(QM::SpecialCommand& command) override
    {
        Note("command " + std::to_string(int(command)));
        return filter ? filter(command) : false;
    }
    void ReloadLayouts() override
    {
        ++reloads;
        QM::GameState::ReloadLayouts();
    }
    bool WantsToChangeStateTo(int to) override
    {
        Note("asked " + std::to_string(to));
        return !veto;
    }

    void Note(const std::string& what)
    {
        if (log != nullptr)
            log->push_back(std::to_string(id) + " " + what);
    }

    Log* log;
    std::function<void(ProbeState&)> on_enter;
    std::function<void(ProbeState&)> on_update;
    std::function<bool(QM::SpecialCommand&)> filter;
    bool veto = false;
    int updates = 0;
    int renders = 0;
    int reloads = 0;
    float last_step = -1.0f;
    std::vector<float> display;
};

// A layout with an empty animation "main" in the slot, as LoadLayout leaves
// a loaded file: not yet activated, counting as finished.
inline QM::Layout* GiveLayout(QM::GameState& state, QM::GameStateLayoutID slot)
{
    QM::Layout* layout = new QM::Layout(nullptr, nullptr, nullptr);
    layout->AddAnimation("main");
    delete state.layouts[slot];
    state.layouts[slot] = layout;
    state.finished[slot] = 1;
    return layout;
}

inline void SetFinished(QM::Layout& layout, const char* value)
{
    layout.SetVariable(QM::GenerateHashFromString("finished"), QM::TString(value), false);
}

}  // namespace state_test
