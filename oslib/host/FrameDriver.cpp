/*
 * Runs a FrameClient one frame at a time on a driven clock. Events collect in pending until Step
 * moves the clock, takes them over, updates held_keys and calls the client's HandleEvents, Frame
 * and Present in that order. A quit event or a false from either of the first two sets ended,
 * after which Step does nothing.
 */
#include "oslib/host/FrameDriver.h"

#include <algorithm>

#include "oslib/clib/time.h"
#include "oslib/picasso96/picasso96.h"

namespace osl {

namespace {

HostEvent KeyEvent(uint32 code, bool down)
{
    HostEvent event;
    event.type = HostEvent::Key;
    event.code = code;
    event.down = down;
    return event;
}

}  // namespace

// Only a reference to the client is kept, so the client must outlive the driver.
FrameDriver::FrameDriver(FrameClient& client, double frame_seconds, double start_seconds)
    : frame_seconds(frame_seconds), client(client)
{
    DriveClock(start_seconds);
}

FrameDriver::~FrameDriver()
{
    ReleaseClock();
}

void FrameDriver::Queue(const HostEvent& event)
{
    pending.push_back(event);
}

void FrameDriver::KeyDown(uint32 code)
{
    Queue(KeyEvent(code, true));
}

void FrameDriver::KeyUp(uint32 code)
{
    Queue(KeyEvent(code, false));
}

void FrameDriver::Pointer(int32 touch_id, int32 phase, float x, float y)
{
    HostEvent event;
    event.type = HostEvent::Pointer;
    event.touch_id = touch_id;
    event.phase = phase;
    event.x = x;
    event.y = y;
    Queue(event);
}

void FrameDriver::Command(int32 command)
{
    HostEvent event;
    event.type = HostEvent::Command;
    event.command = command;
    Queue(event);
}

void FrameDriver::Resize(int32 width, int32 height)
{
    HostEvent event;
    event.type = HostEvent::Resize;
    event.width = width;
    event.height = height;
    Queue(event);
}

void FrameDriver::Quit()
{
    // A default HostEvent has the type Quit.
    Queue(HostEvent());
}

bool FrameDriver::Step()
{
    if (ended)
        return false;
    AdvanceClock(frame_seconds);
    // Swapped rather than copied: a frame without events allocates nothing.
    delivered.clear();
    // Events the client queues during this frame land in the emptied pending and wait for the next
    // Step.
    delivered.swap(pending);
    bool quit = false;
    for (const HostEvent& event : delivered) {
        if (event.type == HostEvent::Quit)
            quit = true;
        if (event.type != HostEvent::Key)
            continue;
        // A repeated press keeps a single entry, and a release of a key not held is ignored.
        auto held = std::find(held_keys.begin(), held_keys.end(), event.code);
        if (event.down && held == held_keys.end())
            held_keys.push_back(event.code);
        else if (!event.down && held != held_keys.end())
            held_keys.erase(held);
    }
    // The client is called first, so it still sees the events of the frame that quits.
    if (!client.HandleEvents(delivered, held_keys) || quit) {
        ended = true;
        return false;
    }
    // Counted before the frame runs, so frames ends one ahead of presented when Frame returns
    // false.
    ++frames;
    if (!client.Frame()) {
        ended = true;
        return false;
    }
    client.Present();
    ++presented;
    return true;
}

unsigned int FrameDriver::Run(unsigned int count)
{
    unsigned int run = 0;
    while (run < count && Step())
        ++run;
    return run;
}

std::vector<uint32> FrameDriver::Picture() const
{
    return ReadBitMapARGB(client.RenderBuffer());
}

}  // namespace osl
