#pragma once

#include "oslib/exec/exec.h"
#include "oslib/utility/tagitem.h"

// AmigaInput.library: game controllers. On the host the devices are SDL's
// joysticks (game controllers included), found when the list is enumerated.
// A device's data buffer holds 32-bit words: its axes (-32768 to 32767),
// then its buttons (0 or 1), then its hats (0 centred, 1 to 8 the eight
// directions clockwise from up).

typedef APTR AIN_DeviceHandle;
typedef uint32 AIN_DeviceID;

struct AIN_Context;

enum : uint32 { AINDT_JOYSTICK = 3 };

struct AIN_Device {
    const char* Name;
    uint32 Type;
    uint32 Reserved;
    uint32 NumAxes;
    uint32 NumButtons;
    uint32 NumHats;
    AIN_DeviceID DeviceID;
};

enum : uint32 {
    AINQ_NUMAXES = 1,
    AINQ_NUMBUTTONS = 2,
    AINQ_NUMHATS = 3,
    AINQ_AXIS_OFFSET = 12,
    AINQ_BUTTON_OFFSET = 13,
    AINQ_HAT_OFFSET = 14,
};

typedef BOOL (*AIN_EnumFunc)(struct AIN_Device* device, void* user_data);

struct AIN_Context* AIN_CreateContext(uint32 version, const struct TagItem* tags);
void AIN_DeleteContext(struct AIN_Context* context);
// Calls the function for every device; the count of devices it accepted.
uint32 AIN_EnumDevices(struct AIN_Context* context, AIN_EnumFunc function, void* user_data);
// The answer to a query about a device into the 4-byte result; FALSE for an
// unknown device, query or index.
BOOL AIN_Query(struct AIN_Context* context, AIN_DeviceID id, uint32 query, uint32 index, void* result,
               uint32 size);
AIN_DeviceHandle AIN_ObtainDevice(struct AIN_Context* context, AIN_DeviceID id, const struct TagItem* tags);
void AIN_ReleaseDevice(struct AIN_Context* context, AIN_DeviceHandle handle);
// Reads the device's state; *buffer then points to its data words.
BOOL AIN_ReadDevice(struct AIN_Context* context, AIN_DeviceHandle handle, void** buffer);
