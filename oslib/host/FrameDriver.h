#pragma once

#include <vector>

#include "oslib/exec/types.h"

// A headless platform loop for whole runs in tests: queued host events go to
// the next frame, each frame moves the driven clock on by the frame time, the
// picture is readable. tests/support/EngineHost.h is the platform's part for
// it.

struct BitMap;

namespace osl {

// One event of the host as a window's event handling receives it.
struct HostEvent {
    enum Type { Key, Pointer, Command, Resize, Quit };
    Type type = Quit;
    // Key: the raw key code and whether it went down or up.
    uint32 code = 0;
    bool down = false;
    // Pointer: touch id (1 left button, 2 right button, -1 relative), phase
    // (0 release, 2 relative move, 3 press, 4 move with the button held) and
    // window pixels (for a relative move, the movement).
    int32 touch_id = 0;
    int32 phase = 0;
    float x = 0.0f;
    float y = 0.0f;
    // Command: the platform's special command (1 pause ... 7 right).
    int32 command = 0;
    // Resize: the new drawable size.
    int32 width = 0;
    int32 height = 0;
};

// The platform layer's part of a frame, supplied by whoever runs the loop.
class FrameClient {
public:
    virtual ~FrameClient() = default;
    // The event handling of one frame: its events in order and the keys held
    // once they are through. False ends the loop before the frame runs.
    virtual bool HandleEvents(const std::vector<HostEvent>& events, const std::vector<uint32>& held_keys) = 0;
    // The frame's work (update, then render); false when the game stopped
    // running: the loop ends without showing the frame.
    virtual bool Frame() = 0;
    virtual void Present() = 0;
    // The bitmap the frames are drawn into; null when there is none.
    virtual const BitMap* RenderBuffer() const = 0;
};

// A headless platform loop for tests and benchmarks. Events queued between
// frames are handed to the next frame's event handling; every frame first
// moves the driven clock on by the frame time, so timing is exact and
// repeatable; the picture of the last frame can be read back. The clock is
// driven from construction until the driver goes.
class FrameDriver {
public:
    FrameDriver(FrameClient& client, double frame_seconds = 1.0 / 60.0, double start_seconds = 1000.0);
    ~FrameDriver();
    FrameDriver(const FrameDriver&) = delete;
    FrameDriver& operator=(const FrameDriver&) = delete;

    void Queue(const HostEvent& event);
    void KeyDown(uint32 code);
    void KeyUp(uint32 code);
    // A pointer event in window pixels.
    void Pointer(int32 touch_id, int32 phase, float x, float y);
    void Command(int32 command);
    void Resize(int32 width, int32 height);
    void Quit();

    // One frame: clock, event handling, the frame, presentation. False once
    // the loop has ended (now or before).
    bool Step();
    // Up to count frames; returns how many ran.
    unsigned int Run(unsigned int count);

    // The render buffer as 0xAARRGGBB words, rows from the top; empty without one.
    std::vector<uint32> Picture() const;

    const std::vector<uint32>& HeldKeys() const { return held_keys; }

    // Seconds the clock moves on per frame; may change between frames.
    double frame_seconds;
    unsigned int frames = 0;
    unsigned int presented = 0;
    bool ended = false;

private:
    FrameClient& client;
    std::vector<HostEvent> pending;
    std::vector<HostEvent> delivered;
    std::vector<uint32> held_keys;
};

}  // namespace osl
