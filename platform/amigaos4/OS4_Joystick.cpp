/*
 * Polls game controllers through AmigaInput and turns what is held into queued trigger controls
 * plus one menu command. Building the set opens library, interface and context in that order,
 * enumerates the devices, then activates each kept one, which obtains a handle and caches where
 * each axis, hat and button lies in the device's data. Polling reads one data block per device and
 * indexes it with those cached offsets. The joysticks reach the context through their owner, so
 * they have to go before it does.
 */
#include "platform/amigaos4/OS4_Joystick.h"

#include <cstdio>
#include <new>

#include "engine/core/Hash.h"
#include "engine/core/Input.h"
#include "platform/PlatformShared.h"

namespace {

// AmigaInput's count and offset queries, by element kind (axes, hats, buttons).
const uint32 l_count_query[OS4Joystick::Kind_Count] = {AINQ_NUMAXES, AINQ_NUMHATS, AINQ_NUMBUTTONS};
const uint32 l_offset_query[OS4Joystick::Kind_Count] = {AINQ_AXIS_OFFSET, AINQ_HAT_OFFSET, AINQ_BUTTON_OFFSET};

// Direction bits of the hat values 1 to 8 (1 up, 2 right, 4 down, 8 left).
const uint32 l_hat_bits[9] = {0, 1, 3, 2, 6, 4, 12, 8, 9};

struct HatDirection {
    uint32 bit;
    uint32 command;
    const char* name;
};
const HatDirection l_hat_directions[4] = {
    {1, QM::SpecialCommand_Up, "Up"},
    {2, QM::SpecialCommand_Right, "Right"},
    {4, QM::SpecialCommand_Down, "Down"},
    {8, QM::SpecialCommand_Left, "Left"},
};

// The label is built into the control while a trigger is being configured; otherwise an empty
// string is queued, so no stale text from an earlier control goes along.
void Queue(QM::Input& input, QM::InputTriggerMappingInfo& control, const char* text)
{
    if (input.trigger_under_configuration != nullptr)
        control.SetText(text);
    else
        control.text[0] = 0;
    input.QueueTriggerInput(control);
}

}  // namespace

OS4Joystick::OS4Joystick(OS4Joysticks* owner, struct AIN_Device* device) : owner(owner)
{
    device_id = device->DeviceID;
    name = device->Name != nullptr ? device->Name : "";
    // The sum wraps as unsigned arithmetic. Two pads with the same name still differ as long as
    // their device ids do.
    identity = QM::GenerateHashFromString(name.c_str()) + device_id;
}

OS4Joystick::~OS4Joystick()
{
    Deactivate();
}

void OS4Joystick::FreeArrays()
{
    // Works on a half-filled set too: deleting a null array does nothing, and the reset pointers
    // make a second call harmless.
    for (int k = 0; k < Kind_Count; ++k) {
        delete[] last_values[k];
        delete[] offsets[k];
        last_values[k] = nullptr;
        offsets[k] = nullptr;
        counts[k] = 0;
    }
}

bool OS4Joystick::Activate(uint32 index)
{
    // The number is taken before the early return, so a joystick that is already active can be
    // renumbered.
    number = index + 1;
    if (handle != nullptr)
        return true;
    handle = AIN_ObtainDevice(owner->context, device_id, nullptr);
    if (handle == nullptr)
        return false;
    // Stops at the first failed query or allocation. Kinds not reached still hold null arrays and
    // zero counts, which the shared clean-up below accepts.
    bool ok = true;
    for (int k = 0; k < Kind_Count && ok; ++k) {
        ok = AIN_Query(owner->context, device_id, l_count_query[k], 0, &counts[k], 4) != FALSE;
        if (!ok)
            break;
        // One element more than the count, so a kind without elements still gets a real array.
        last_values[k] = new (std::nothrow) uint32[counts[k] + 1];
        offsets[k] = new (std::nothrow) uint32[counts[k] + 1];
        ok = last_values[k] != nullptr && offsets[k] != nullptr;
        for (uint32 e = 0; ok && e < counts[k]; ++e) {
            last_values[k][e] = 0;
            ok = AIN_Query(owner->context, device_id, l_offset_query[k], e, &offsets[k][e], 4) != FALSE;
        }
    }
    if (ok)
        return true;
    FreeArrays();
    AIN_ReleaseDevice(owner->context, handle);
    handle = nullptr;
    return false;
}

void OS4Joystick::Deactivate()
{
    if (handle == nullptr)
        return;
    FreeArrays();
    AIN_ReleaseDevice(owner->context, handle);
    handle = nullptr;
}

uint32 OS4Joystick::Update(QM::Input& input)
{
    if (handle == nullptr)
        return 0;
    QM::InputTriggerMappingInfo control;
    control.Clear();
    control.device[1] = identity;
    void* data = nullptr;
    if (!AIN_ReadDevice(owner->context, handle, &data) || data == nullptr)
        return 0;
    const int32* words = static_cast<const int32*>(data);
    uint32 command = 0;
    char text[32];
    for (uint32 k = 0; k < Kind_Count; ++k) {
        // Gives 0 for axes, 256 for hats and 512 for buttons, which keeps equal codes of different
        // kinds apart.
        control.device[0] = k * 256;
        for (uint32 j = 0; j < counts[k]; ++j) {
            int32 value = words[offsets[k][j]];
            // Values outside 16 bits keep their sign and the low 16 bits of their magnitude: 65537
            // becomes 1 and -65537 becomes -1. The 64-bit step lets the lowest int32 be negated
            // without overflow.
            if (k == Kind_Axes) {
                if (value > 32767)
                    value &= 0xFFFF;
                else if (value < -32768)
                    value = -int32(uint32(-int64_t(value)) & 0xFFFF);
                if (value < -axis_threshold || value > axis_threshold) {
                    bool negative = value < 0;
                    // Even axes count as horizontal and odd ones as vertical. Axis 1 pushed
                    // positive gives code 1 * 256 + 2 = 258 and the text "Down".
                    bool horizontal = (j & 1) == 0;
                    control.code = j * 256 + (negative ? 1 : 2);
                    command = horizontal ? (negative ? QM::SpecialCommand_Left : QM::SpecialCommand_Right)
                                         : (negative ? QM::SpecialCommand_Up : QM::SpecialCommand_Down);
                    std::snprintf(text, sizeof text, "Joy %u %s", unsigned(number),
                                  horizontal ? (negative ? "Left" : "Right") : (negative ? "Up" : "Down"));
                    Queue(input, control, text);
                }
            } else if (k == Kind_Hats) {
                // A diagonal queues two controls: value 2 maps to bits 3, so Up and then Right are
                // queued, and Right remains as the command. The range test also keeps the table
                // index valid.
                if (value >= 1 && value <= 8) {
                    for (const HatDirection& d : l_hat_directions) {
                        if ((l_hat_bits[value] & d.bit) == 0)
                            continue;
                        control.code = j * 256 + d.bit;
                        command = d.command;
                        std::snprintf(text, sizeof text, "Joy %u %s", unsigned(number), d.name);
                        Queue(input, control, text);
                    }
                }
            } else if (value != 0) {
                control.code = j;
                // Buttons are polled last, so a held button replaces a direction found on the same
                // device.
                command = QM::SpecialCommand_Confirm;
                std::snprintf(text, sizeof text, "Joy %u Btn. %u", unsigned(number), unsigned(j + 1));
                Queue(input, control, text);
            }
            last_values[k][j] = uint32(value);
        }
    }
    return command;
}

OS4Joysticks::OS4Joysticks()
{
    library = OpenLibrary("AmigaInput.library", 51);
    if (library == nullptr)
        return;
    interface = GetInterface(library, "main", 1, nullptr);
    if (interface == nullptr)
        return;
    context = AIN_CreateContext(1, nullptr);
    if (context != nullptr)
        RefreshList();
}

OS4Joysticks::~OS4Joysticks()
{
    // Releasing a joystick's handle needs the context, so the list is emptied before the context,
    // interface and library are closed in reverse order of opening.
    joysticks.Clear();
    if (library != nullptr) {
        if (interface != nullptr) {
            if (context != nullptr)
                AIN_DeleteContext(context);
            DropInterface(interface);
        }
        CloseLibrary(library);
    }
}

void OS4Joysticks::RefreshList()
{
    if (context == nullptr)
        return;
    joysticks.Clear();
    AIN_EnumDevices(context, EnumerateJoysticks, this);
    // The index advances only on success. If the second of three devices fails, the third moves to
    // index 1 and becomes "Joy 2", so the numbers have no gaps.
    for (uint32 i = 0; i < joysticks.Count();) {
        if (joysticks[i]->Activate(i)) {
            ++i;
            continue;
        }
        delete joysticks.RemoveAt(i);
    }
}

BOOL OS4Joysticks::EnumerateJoysticks(struct AIN_Device* device, void* user_data)
{
    OS4Joysticks* self = static_cast<OS4Joysticks*>(user_data);
    if (device == nullptr || self == nullptr || device->Type != AINDT_JOYSTICK || device->NumAxes == 0 ||
        device->NumButtons == 0)
        return FALSE;
    // Obtained just to find out whether the device can be had, and released below; Activate
    // obtains its own handle later.
    AIN_DeviceHandle handle = AIN_ObtainDevice(self->context, device->DeviceID, nullptr);
    if (handle == nullptr)
        return FALSE;
    OS4Joystick* joystick = new (std::nothrow) OS4Joystick(self, device);
    // A joystick that could not be added has no handle yet, so deleting it releases nothing in
    // AmigaInput.
    if (joystick != nullptr && self->joysticks.Add(joystick) == 0)
        delete joystick;
    AIN_ReleaseDevice(self->context, handle);
    return TRUE;
}

uint32 OS4Joysticks::Update(QM::Input& input)
{
    return menu_repeat.Next(PlatformShared::FirstCommandOf(*this, input));
}
