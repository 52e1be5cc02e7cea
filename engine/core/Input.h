#pragma once

#include <cstdint>
#include <cstring>

#include "engine/core/Array.h"
#include "engine/core/QM2String.h"

namespace QM {

class Settings;

// The platform's command of the frame, from keys or joysticks.
enum SpecialCommand {
    SpecialCommand_None = 0,
    SpecialCommand_Pause = 1,  // also help
    SpecialCommand_Back = 2,
    SpecialCommand_Confirm = 3,
    SpecialCommand_Up = 4,
    SpecialCommand_Down = 5,
    SpecialCommand_Left = 6,
    SpecialCommand_Right = 7
};

// One physical control: the control code (a raw key code for keys), the
// device's three identity words and the control's display name. A mapping is
// clear when all four words are 0 and the text is empty.
struct InputTriggerMappingInfo {
    uint32_t code = 0;
    uint32_t device[3] = {0, 0, 0};
    char text[32] = {};

    void Clear()
    {
        code = 0;
        device[0] = device[1] = device[2] = 0;
        text[0] = 0;
    }
    bool IsClear() const
    {
        return code == 0 && device[0] == 0 && device[1] == 0 && device[2] == 0 && text[0] == 0;
    }
    // The same control: the four words agree; the text is not compared.
    bool Equals(const InputTriggerMappingInfo& other) const
    {
        return code == other.code && device[0] == other.device[0] && device[1] == other.device[1] &&
               device[2] == other.device[2];
    }
    // At most 31 characters; a null text leaves it empty.
    void SetText(const char* name)
    {
        text[0] = 0;
        if (name != nullptr) {
            std::strncpy(text, name, sizeof text - 1);
            text[sizeof text - 1] = 0;
        }
    }

    // The form stored in the settings, "%u-%u-%u-%u-%s" (the four words, then
    // the text); empty for a clear mapping. The text lives in one string
    // shared by the program, overwritten by the next call.
    const TString& GetAsString() const;
    // Reads that form. An empty (or null) text leaves the mapping as it is; a
    // text without four numbers and four '-' clears it.
    void SetFromString(const char* text);
};

// The keyboard's device identity.
inline constexpr uint32_t keyboard_identity[3] = {0xFF00FF00u, 0x00FF00FFu, 0xFF00FF00u};

// One action of the game (up, fire, pause ...) and the control it is mapped to.
class InputTrigger {
public:
    // Null texts become empty.
    InputTrigger(unsigned int id, const char* settings_key, const char* description);

    // Pressed: triggered, one more frame of the press, activated this frame.
    // Released: all three cleared.
    void Activate(bool pressed);

    uint32_t id;
    InputTriggerMappingInfo mapping;
    TString settings_key;
    TString description;
    bool triggered = false;
    uint32_t press_count = 0;
    bool activated = false;
};

// Phases of pointer events. The platform sends press, release, move with the
// button held, and relative movement (x and y are then a movement, in pixels).
enum TouchPhase {
    TouchPhase_Released = 0,
    TouchPhase_Unused = 1,
    TouchPhase_Relative = 2,
    TouchPhase_Pressed = 3,
    TouchPhase_Moved = 4,
    TouchPhase_Count = 5,
    TouchPhase_None = 5  // a record not filled yet
};

// One pointer event. Touch ids: 1 left button, 2 right button, -1 the
// relative pointer. A time of 0 or less means now.
struct TouchInput {
    float x = 0.0f;
    float y = 0.0f;
    int32_t phase = TouchPhase_None;
    double time = 0.0;
    int32_t touch_id = 0;
};

// The state of one touch: its position in fractions of the viewport (or the
// movement of relative input) and the latest two events of every phase.
class TouchHandler {
public:
    TouchHandler() = default;

    // Records an event whose phase is 0 to 4.
    void QueueTouchInput(const TouchInput& event);

    int32_t touch_id = 0;
    bool active = false;
    float x = 0.0f;
    float y = 0.0f;
    int32_t last_phase = TouchPhase_Unused;
    TouchInput latest[TouchPhase_Count];
    TouchInput previous[TouchPhase_Count];
};

// The engine's input hub: the game's triggers and their mappings, the touch
// handlers the layouts read, and the platform's special command with its
// edge. The platform queues events during its event handling; the game
// manager calls Update once per frame before the states update.
class Input {
public:
    // The settings store that keeps the mappings; may be null.
    explicit Input(Settings* settings);
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;
    ~Input();

    // Takes a trigger made with new (owned from then on), gives it the game's
    // default control and registers its settings key. Null when the trigger is
    // null or cannot be stored (it is deleted then).
    InputTrigger* RegisterInputTrigger(InputTrigger* trigger);
    InputTrigger* GetInputTriggerByID(unsigned int id) const;
    bool IsTriggered(unsigned int id) const;

    // A control is active: queued for each press, and again every frame while held.
    void QueueTriggerInput(const InputTriggerMappingInfo& control);
    // A pointer event in window pixels; events of other phases than 0 to 4 are ignored.
    void QueueTouchInput(const TouchInput& event);
    // The frame's command, 0 when there is none.
    void SetSpecialCommand(SpecialCommand command);
    // Once per frame, before the states' update.
    void Update();
    // No input activity this frame or the last, and no touch down.
    bool IsIdle() const;

    // The first handler with that touch id (active or not), or null.
    TouchHandler* GetByID(unsigned int touch_id) const;
    // Replaces the handlers by that many fresh ones when the number differs;
    // 0 is refused (a touch must have somewhere to go).
    void SetMaxSimultanTouches(unsigned int count);

    // The player assigns a control to a trigger: its mapping is cleared, and
    // the next control queued after a frame without any becomes the mapping.
    void ConfigureTrigger(unsigned int id);
    void CancelConfigureTrigger();

    // Mappings from and to the settings under the triggers' keys; an empty
    // setting keeps the game's default.
    void LoadInputTriggersFromSettings();
    void SaveInputTriggersToSettings();

    TouchHandler* touch_handlers = nullptr;
    unsigned int touch_handler_count = 0;
    unsigned int pressed_touches = 0;
    SpecialCommand special_command = SpecialCommand_None;
    // The special command when it differs from the one of the frame before, else 0.
    SpecialCommand new_special_command = SpecialCommand_None;
    Array<InputTrigger*, DeletePolicy_Delete, UniquePolicy_UniqueDontCare, AllocPolicy_Malloc<InputTrigger*, 32u> >
        triggers;
    // The platform attaches display names to the controls it queues only while set.
    InputTrigger* trigger_under_configuration = nullptr;
    InputTrigger* last_configured_trigger = nullptr;
    unsigned int events_since_update = 0;
    bool configuration_armed = false;
    bool special_commands_quiet = false;
    Settings* settings = nullptr;
    unsigned int input_events = 0;
    unsigned int previous_input_events = 0;
    // Set when a configuration completes or is cancelled; the game clears it.
    bool configuration_ended = false;
};

}  // namespace QM
