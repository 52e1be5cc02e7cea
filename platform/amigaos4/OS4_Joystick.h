#pragma once

#include "engine/core/Array.h"
#include "engine/core/QM2String.h"
#include "oslib/amigainput/amigainput.h"
#include "oslib/exec/types.h"
#include "platform/PadRepeat.h"

namespace QM {
class Input;
}

class OS4Joysticks;

// One game controller of AmigaInput: its axes, hats and buttons become
// input-trigger controls ("Joy 1 Up", "Joy 1 Btn. 1"), its device word the
// hash of its name plus its device id.
class OS4Joystick {
public:
    OS4Joystick(OS4Joysticks* owner, struct AIN_Device* device);
    ~OS4Joystick();
    OS4Joystick(const OS4Joystick&) = delete;
    OS4Joystick& operator=(const OS4Joystick&) = delete;

    // Obtains and describes the device; the number is index + 1.
    bool Activate(uint32 index);
    void Deactivate();
    // Queues the active controls; the last special command set, 0 for none.
    uint32 Update(QM::Input& input);

    // Element kinds, in the order they are polled.
    enum { Kind_Axes = 0, Kind_Hats = 1, Kind_Buttons = 2, Kind_Count = 3 };
    // An axis beyond this distance from the centre is active.
    static constexpr int32 axis_threshold = 4096;

    AIN_DeviceHandle handle = nullptr;
    OS4Joysticks* owner;
    uint32* last_values[Kind_Count] = {nullptr, nullptr, nullptr};
    uint32 counts[Kind_Count] = {0, 0, 0};
    uint32* offsets[Kind_Count] = {nullptr, nullptr, nullptr};
    uint32 identity = 0;
    AIN_DeviceID device_id = 0;
    QM::TString name;
    uint32 number = 0;

private:
    void FreeArrays();
};

// The joysticks of the window object, found once when it is built.
class OS4Joysticks {
public:
    OS4Joysticks();
    ~OS4Joysticks();
    OS4Joysticks(const OS4Joysticks&) = delete;
    OS4Joysticks& operator=(const OS4Joysticks&) = delete;

    void RefreshList();
    static BOOL EnumerateJoysticks(struct AIN_Device* device, void* user_data);
    // Polls every joystick; the first non-zero command, a held direction
    // repeated at a held key's pace (QM::PadCommandRepeat).
    uint32 Update(QM::Input& input);

    struct AIN_Context* context = nullptr;
    struct Library* library = nullptr;
    struct Interface* interface = nullptr;
    QM::Array<OS4Joystick*, QM::DeletePolicy_Delete, QM::UniquePolicy_UniqueDontCare,
              QM::AllocPolicy_Malloc<OS4Joystick*, 32u> >
        joysticks;
    QM::PadCommandRepeat menu_repeat;
};
