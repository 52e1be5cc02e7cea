/*
 * Presents SDL's joysticks through the AmigaInput calls. Enumerating builds the context's device
 * list; queries then find an entry by its id, and a handle is a pointer to the entry itself. A
 * device is opened when obtained, read into its own buffer and closed when released. Enumerating
 * again deletes the entries, so handles, names and data buffers from before it must not be used
 * afterwards.
 */
#include "oslib/amigainput/amigainput.h"

#include <SDL.h>

#include <string>
#include <vector>

namespace {

// Entries live on the heap and the list holds pointers, so record.Name, which points into name,
// stays valid while the list grows. joystick is null except while the device is obtained.
struct HostDevice {
    AIN_Device record;
    std::string name;
    SDL_Joystick* joystick = nullptr;
    int index = 0;
    std::vector<int32> data;
    // Each axis's first reading after the device was obtained: its rest.
    std::vector<int32> rest;
};

}  // namespace

struct AIN_Context {
    std::vector<HostDevice*> devices;
};

namespace {

HostDevice* Find(AIN_Context* context, AIN_DeviceID id)
{
    if (context == nullptr)
        return nullptr;
    for (HostDevice* d : context->devices) {
        if (d->record.DeviceID == id)
            return d;
    }
    return nullptr;
}

// Closes joysticks that are still obtained before deleting their entries, so rebuilding the list
// or ending the context leaves no SDL handle open.
void Forget(AIN_Context* context)
{
    for (HostDevice* d : context->devices) {
        if (d->joystick != nullptr)
            SDL_JoystickClose(d->joystick);
        delete d;
    }
    context->devices.clear();
}

// An axis that rests at one end of its range (a pad's analogue trigger rests
// at -32768) reads as a half axis from 0 at rest to 32767 fully pressed, so
// an untouched trigger is not a stick held to one side.
int32 AxisValue(HostDevice* d, uint32 axis)
{
    const int32 value = SDL_JoystickGetAxis(d->joystick, int(axis));
    // Appending puts the value at the right index only because AIN_ReadDevice asks for the axes in
    // ascending order from 0.
    if (d->rest.size() <= axis)
        d->rest.push_back(value);
    const int32 rest = d->rest[axis];
    if (rest > -32000 && rest < 32000)
        return value;
    // The full travel of 65535 is halved to fit an axis. With rest -32768, a value of 0 gives
    // 32768 / 2 = 16384 and 32767 gives 65535 / 2 = 32767. A rest near the upper end is mirrored,
    // so pressing still counts upwards.
    return (rest < 0 ? value - rest : rest - value) / 2;
}

uint8 HatDirection(uint8 hat)
{
    switch (hat) {
    case SDL_HAT_UP: return 1;
    case SDL_HAT_RIGHTUP: return 2;
    case SDL_HAT_RIGHT: return 3;
    case SDL_HAT_RIGHTDOWN: return 4;
    case SDL_HAT_DOWN: return 5;
    case SDL_HAT_LEFTDOWN: return 6;
    case SDL_HAT_LEFT: return 7;
    case SDL_HAT_LEFTUP: return 8;
    default: return 0;
    }
}

}  // namespace

struct AIN_Context* AIN_CreateContext(uint32 version, const struct TagItem*)
{
    if (version != 1 || SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        return nullptr;
    return new AIN_Context();
}

void AIN_DeleteContext(struct AIN_Context* context)
{
    if (context == nullptr)
        return;
    Forget(context);
    delete context;
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    // Other parts of the program may still use SDL, for video say, so it is shut down as a whole
    // only when no subsystem is left.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
        SDL_Quit();
}

uint32 AIN_EnumDevices(struct AIN_Context* context, AIN_EnumFunc function, void* user_data)
{
    if (context == nullptr || function == nullptr)
        return 0;
    Forget(context);
    SDL_JoystickUpdate();
    int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i) {
        SDL_Joystick* j = SDL_JoystickOpen(i);
        if (j == nullptr)
            continue;
        HostDevice* d = new HostDevice();
        d->index = i;
        // The controller name is preferred, then the joystick's own, then an empty text, so Name
        // is never null.
        const char* name = SDL_IsGameController(i) ? SDL_GameControllerNameForIndex(i) : nullptr;
        if (name == nullptr)
            name = SDL_JoystickName(j);
        d->name = name != nullptr ? name : "";
        d->record.Name = d->name.c_str();
        d->record.Type = AINDT_JOYSTICK;
        d->record.Reserved = 0;
        // SDL reports a failed count as a negative number; it becomes 0 here instead of a huge
        // unsigned count.
        d->record.NumAxes = uint32(SDL_JoystickNumAxes(j) > 0 ? SDL_JoystickNumAxes(j) : 0);
        d->record.NumButtons = uint32(SDL_JoystickNumButtons(j) > 0 ? SDL_JoystickNumButtons(j) : 0);
        d->record.NumHats = uint32(SDL_JoystickNumHats(j) > 0 ? SDL_JoystickNumHats(j) : 0);
        // The id is SDL's index at this enumeration, so 0 is a valid id.
        d->record.DeviceID = AIN_DeviceID(i);
        d->data.assign(d->record.NumAxes + d->record.NumButtons + d->record.NumHats, 0);
        // Opened only to learn the counts; AIN_ObtainDevice opens it again by its index.
        SDL_JoystickClose(j);
        context->devices.push_back(d);
    }
    uint32 accepted = 0;
    // The callbacks run once the list is complete, so they can already query or obtain devices.
    // They must not enumerate again, which would delete the list being walked.
    for (HostDevice* d : context->devices)
        accepted += function(&d->record, user_data) ? 1 : 0;
    return accepted;
}

BOOL AIN_Query(struct AIN_Context* context, AIN_DeviceID id, uint32 query, uint32 index, void* result,
               uint32 size)
{
    HostDevice* d = Find(context, id);
    if (d == nullptr || result == nullptr || size < 4)
        return FALSE;
    uint32 value;
    const AIN_Device& r = d->record;
    switch (query) {
    case AINQ_NUMAXES: value = r.NumAxes; break;
    case AINQ_NUMBUTTONS: value = r.NumButtons; break;
    case AINQ_NUMHATS: value = r.NumHats; break;
    case AINQ_AXIS_OFFSET:
        if (index >= r.NumAxes) return FALSE;
        value = index;
        break;
    case AINQ_BUTTON_OFFSET:
        if (index >= r.NumButtons) return FALSE;
        value = r.NumAxes + index;
        break;
    case AINQ_HAT_OFFSET:
        if (index >= r.NumHats) return FALSE;
        // With 6 axes and 11 buttons, hat 0 is at word 6 + 11 + 0 = 17, the same place
        // AIN_ReadDevice writes it.
        value = r.NumAxes + r.NumButtons + index;
        break;
    default: return FALSE;
    }
    *static_cast<uint32*>(result) = value;
    return TRUE;
}

AIN_DeviceHandle AIN_ObtainDevice(struct AIN_Context* context, AIN_DeviceID id, const struct TagItem*)
{
    HostDevice* d = Find(context, id);
    if (d == nullptr)
        return nullptr;
    // Obtaining a device twice gives the same handle without a second open, so one release closes
    // it for both holders.
    if (d->joystick == nullptr)
        d->joystick = SDL_JoystickOpen(d->index);
    return d->joystick != nullptr ? d : nullptr;
}

void AIN_ReleaseDevice(struct AIN_Context* context, AIN_DeviceHandle handle)
{
    HostDevice* d = static_cast<HostDevice*>(handle);
    if (context == nullptr || d == nullptr || d->joystick == nullptr)
        return;
    SDL_JoystickClose(d->joystick);
    d->joystick = nullptr;
    // The next obtaining measures the rest positions afresh.
    d->rest.clear();
}

// The words belong to the device and are overwritten by its next read. A device that is unplugged
// or not obtained gives FALSE and leaves *buffer unchanged.
BOOL AIN_ReadDevice(struct AIN_Context* context, AIN_DeviceHandle handle, void** buffer)
{
    HostDevice* d = static_cast<HostDevice*>(handle);
    if (context == nullptr || d == nullptr || d->joystick == nullptr || buffer == nullptr ||
        !SDL_JoystickGetAttached(d->joystick))
        return FALSE;
    SDL_JoystickUpdate();
    const AIN_Device& r = d->record;
    for (uint32 i = 0; i < r.NumAxes; ++i)
        d->data[i] = AxisValue(d, i);
    for (uint32 i = 0; i < r.NumButtons; ++i)
        d->data[r.NumAxes + i] = SDL_JoystickGetButton(d->joystick, int(i));
    for (uint32 i = 0; i < r.NumHats; ++i)
        d->data[r.NumAxes + r.NumButtons + i] = HatDirection(SDL_JoystickGetHat(d->joystick, int(i)));
    *buffer = d->data.data();
    return TRUE;
}
