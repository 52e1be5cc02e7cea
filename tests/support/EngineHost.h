#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "oslib/host/FrameDriver.h"

namespace QM {
class GameManager;
}

namespace zeph_test {

// The platform layer's part of a run, headless, for the frame driver: it
// starts the engine as the program's entry does, turns host events into
// input (keys as triggers, held keys again every frame, pointer events as
// touches, one special command per frame), runs Update and Render, and
// shuts down as the entry does. The picture is the render buffer of a
// window of the given size (drawn into by the zephyrant-os4 back end; the
// zephyrant-mos build draws through its GL into an off-screen buffer, copied
// into the render buffer at each presentation).
//
// The game manager lives for the whole process, so the host first returns
// it to the state of a fresh start (no states, nothing read, nothing asleep),
// and several runs fit in one test.
class EngineHost : public osl::FrameClient {
public:
    // Start-up: the manager, register_states (the game's RegisterStates),
    // the settings file and the data key, the window and the render layer,
    // and the first SetDisplay.
    EngineHost(int width, int height, const std::function<void(QM::GameManager&)>& register_states, int depth = 32);
    // Shutdown: Exit, Sleep, the render layer and the window go; the states
    // are deleted so that the next host starts afresh.
    ~EngineHost() override;
    EngineHost(const EngineHost&) = delete;
    EngineHost& operator=(const EngineHost&) = delete;

    bool HandleEvents(const std::vector<osl::HostEvent>& events, const std::vector<uint32>& held_keys) override;
    bool Frame() override;
    void Present() override;
    const BitMap* RenderBuffer() const override;

    // From now on each frame polls the joysticks after the keys, as the
    // program's window does (their controls queued, their command the
    // frame's when the keys gave none); the joysticks attached by now are
    // found again.
    void UseJoysticks();

    QM::GameManager& manager;

private:
    struct Window;
    std::unique_ptr<Window> window;
    bool poll_joysticks = false;
};

// The game manager as its constructor leaves it (services kept, states,
// files read and frame counts forgotten).
void ResetGameManager(QM::GameManager& manager);

}  // namespace zeph_test
