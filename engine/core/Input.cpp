/*
 * Turns queued platform events into per-frame input state: which triggers are on, where the
 * touches are and which special command is new. Controls, pointer events and commands arrive
 * between two calls of Update, which then closes the frame by counting pressed touches, expiring
 * triggers that got no control and resetting the event counters. Controls take the same path when
 * the player assigns them: ConfigureTrigger diverts them from the triggers, and Update arms the
 * capture after a quiet frame. Mappings travel to and from the settings as text through
 * GetAsString and SetFromString.
 */
#include "engine/core/Input.h"

#include <sys/time.h>

#include <cstdlib>
#include <new>

#include "engine/core/FrontEndHooks.h"
#include "engine/core/Settings.h"
#include "engine/media/OpenGLES.h"
#include "oslib/clib/time.h"

namespace QM {

namespace {

// The game gives default controls to triggers 0 to 15 only.
constexpr unsigned int l_default_trigger_ids = 16;
constexpr unsigned int l_default_touches = 10;

// One number as "%u" reads it (blanks, a sign, digits, kept to 32 bits);
// false when no digit follows.
bool ReadWord(const char*& p, uint32_t& word)
{
    char* end = nullptr;
    unsigned long n = std::strtoul(p, &end, 10);
    if (end == p)
        return false;
    p = end;
    word = uint32_t(n);
    return true;
}

}  // namespace

const TString& InputTriggerMappingInfo::GetAsString() const
{
    static TString l_text;
    if (IsClear())
        l_text.Empty();
    else
        l_text.Printf("%u-%u-%u-%u-%s", code, device[0], device[1], device[2], text);
    return l_text;
}

void InputTriggerMappingInfo::SetFromString(const char* from)
{
    if (from == nullptr || from[0] == 0)
        return;
    Clear();
    uint32_t words[4] = {0, 0, 0, 0};
    const char* p = from;
    int read = 0;
    while (read < 4 && ReadWord(p, words[read])) {
        ++read;
        // Only the first three separators are consumed here. For "30-1-2-3-A" the loop ends with
        // read at 4 and p at "-A".
        if (read < 4 && *p++ != '-')
            break;
    }
    code = words[0];
    device[0] = words[1];
    device[1] = words[2];
    device[2] = words[3];
    // The text follows the fourth '-' of the whole string.
    const char* name = from;
    // Counting dashes from the start keeps a control name that contains one whole: "12-0-0-0--"
    // gives the name "-". A missing dash leaves name null, and the mapping is cleared even when
    // four numbers were read.
    for (int dashes = 0; dashes < 4 && name != nullptr; ++dashes) {
        name = std::strchr(name, '-');
        if (name != nullptr)
            ++name;
    }
    if (read == 4 && name != nullptr)
        SetText(name);
    else
        Clear();
}

InputTrigger::InputTrigger(unsigned int id, const char* settings_key, const char* description)
    : id(id), settings_key(settings_key), description(description)
{
}

void InputTrigger::Activate(bool pressed)
{
    if (pressed) {
        triggered = true;
        ++press_count;
        activated = true;
    } else {
        triggered = false;
        press_count = 0;
        activated = false;
    }
}

void TouchHandler::QueueTouchInput(const TouchInput& event)
{
    int32_t phase = event.phase;
    // The older event of this phase must be saved before it is overwritten, because the relative
    // case below adds it to the new one.
    previous[phase] = latest[phase];
    latest[phase] = event;
    last_phase = phase;
    switch (phase) {
    case TouchPhase_Relative:
        // Movements add up while the touch is down.
        if (active) {
            latest[phase].x += previous[phase].x;
            latest[phase].y += previous[phase].y;
        }
        x = latest[phase].x;
        y = latest[phase].y;
        break;
    case TouchPhase_Unused:
        break;
    default:
        x = event.x;
        y = event.y;
        break;
    }
    // A release or relative event on a free handler still takes over the touch id here, although
    // the handler is inactive again after the next test. GetByID can therefore find a touch that
    // has ended.
    if (!active) {
        active = true;
        touch_id = event.touch_id;
    }
    if (last_phase <= TouchPhase_Relative)
        active = false;
}

Input::Input(Settings* settings) : settings(settings)
{
    SetMaxSimultanTouches(l_default_touches);
}

Input::~Input()
{
    delete[] touch_handlers;
}

InputTrigger* Input::RegisterInputTrigger(InputTrigger* trigger)
{
    if (trigger == nullptr)
        return nullptr;
    // Ownership passed with the call, so a trigger the array refuses is deleted here and the
    // caller must not use its pointer again.
    if (triggers.Add(trigger) == 0) {
        delete trigger;
        return nullptr;
    }
    if (trigger->id < l_default_trigger_ids)
        SetupDefaultInputTriggerMappings(trigger->id, trigger->mapping);
    if (settings != nullptr)
        settings->RegisterValue(trigger->settings_key.c_str(), "");
    return trigger;
}

InputTrigger* Input::GetInputTriggerByID(unsigned int id) const
{
    // Triggers are usually registered in the order of their ids.
    if (id < triggers.Count() && triggers[id]->id == id)
        return triggers[id];
    // Ids that do not match their slot are searched in order; among duplicates the first one wins
    // here.
    for (InputTrigger* trigger : triggers) {
        if (trigger->id == id)
            return trigger;
    }
    return nullptr;
}

bool Input::IsTriggered(unsigned int id) const
{
    const InputTrigger* trigger = GetInputTriggerByID(id);
    return trigger != nullptr && trigger->triggered;
}

void Input::QueueTriggerInput(const InputTriggerMappingInfo& control)
{
    if (control.IsClear())
        return;
    if (trigger_under_configuration != nullptr) {
        // Until armed, controls are dropped. A key still held when the configuration starts is
        // queued every frame and would otherwise become the mapping at once. No trigger is
        // activated by these controls either.
        if (configuration_armed) {
            configuration_armed = false;
            trigger_under_configuration->mapping = control;
            last_configured_trigger = trigger_under_configuration;
            trigger_under_configuration = nullptr;
            configuration_ended = true;
            special_commands_quiet = true;
        }
    } else {
        for (InputTrigger* trigger : triggers) {
            if (trigger->mapping.Equals(control))
                trigger->Activate(true);
        }
    }
    // Dropped controls count too, so that Update does not take the frame for a quiet one and arm
    // the capture.
    ++events_since_update;
    ++input_events;
}

void Input::QueueTouchInput(const TouchInput& event)
{
    if (event.phase < 0 || event.phase >= TouchPhase_Count || touch_handler_count == 0)
        return;
    ++input_events;
    TouchInput touch = event;
    // Relative input is a movement, not a position, so it is scaled instead of normalized: 250
    // pixels become 0.25.
    if (touch.phase == TouchPhase_Relative) {
        touch.x *= 0.001f;
        touch.y *= 0.001f;
    } else {
        NormalizeTouchCoordinates(touch.x, touch.y, false);
    }
    if (touch.time <= 0.0) {
        struct timeval now;
        osl::gettimeofday(&now, nullptr);
        touch.time = double(now.tv_sec);
    }

    TouchHandler* chosen = nullptr;
    // The search for the touch's own handler must finish before a free one is taken; otherwise a
    // free handler earlier in the array would split a running touch in two.
    for (unsigned int i = 0; i < touch_handler_count && chosen == nullptr; ++i) {
        if (touch_handlers[i].active && touch_handlers[i].touch_id == touch.touch_id)
            chosen = &touch_handlers[i];
    }
    for (unsigned int i = 0; i < touch_handler_count && chosen == nullptr; ++i) {
        if (!touch_handlers[i].active)
            chosen = &touch_handlers[i];
    }
    if (chosen == nullptr) {
        // Every handler is down: more touches than the hub tracks. Start over.
        for (unsigned int i = 0; i < touch_handler_count; ++i) {
            touch_handlers[i].touch_id = 0;
            touch_handlers[i].active = false;
        }
        chosen = &touch_handlers[0];
    }
    chosen->QueueTouchInput(touch);
}

void Input::SetSpecialCommand(SpecialCommand command)
{
    // The command is only recorded, without an edge. Update can then test it for Back, and a
    // command still held afterwards equals special_command and does not count as new.
    if (trigger_under_configuration != nullptr || special_commands_quiet) {
        special_command = command;
        return;
    }
    ++events_since_update;
    if (command == special_command) {
        new_special_command = SpecialCommand_None;
    } else {
        new_special_command = command;
        special_command = command;
    }
}

void Input::Update()
{
    pressed_touches = 0;
    previous_input_events = input_events;
    input_events = 0;
    for (unsigned int i = 0; i < touch_handler_count; ++i) {
        if (touch_handlers[i].last_phase > TouchPhase_Relative)
            ++pressed_touches;
    }
    // Arming needs a whole frame without events, so the control that opened the configuration has
    // to be let go first.
    if (trigger_under_configuration != nullptr && events_since_update == 0)
        configuration_armed = true;
    // The back key completes the configuration and cancels it as well: the
    // action ends up unmapped.
    if (trigger_under_configuration == nullptr && last_configured_trigger != nullptr &&
        special_command == SpecialCommand_Back)
        last_configured_trigger->mapping.Clear();
    // These two are reset only after the Back test above, which has to see the trigger configured
    // in the frame now closing.
    special_commands_quiet = false;
    last_configured_trigger = nullptr;
    events_since_update = 0;
    // A trigger survives the Update after its control was queued and expires at the next one
    // without a new control. Queued in frames 1 and 2, it has press_count 1, then 2, and frame 3
    // clears it.
    for (InputTrigger* trigger : triggers) {
        if (trigger->activated) {
            trigger->activated = false;
        } else {
            trigger->triggered = false;
            trigger->press_count = 0;
        }
    }
}

// After Update, previous_input_events holds what was queued before that call and input_events what
// has come since, so both must be 0.
bool Input::IsIdle() const
{
    if (pressed_touches != 0 || input_events != 0 || previous_input_events != 0 ||
        new_special_command != SpecialCommand_None)
        return false;
    for (unsigned int i = 0; i < touch_handler_count; ++i) {
        if (touch_handlers[i].active)
            return false;
    }
    return true;
}

TouchHandler* Input::GetByID(unsigned int touch_id) const
{
    for (unsigned int i = 0; i < touch_handler_count; ++i) {
        // The cast lets a caller pass -1 as an unsigned number and still find the relative
        // pointer. Handlers that were never used carry id 0.
        if (touch_handlers[i].touch_id == int32_t(touch_id))
            return &touch_handlers[i];
    }
    return nullptr;
}

void Input::SetMaxSimultanTouches(unsigned int count)
{
    if (count == 0 || count == touch_handler_count)
        return;
    // Allocating first keeps the old handlers working when memory runs out. On success, pointers
    // from GetByID become invalid and running touches are forgotten.
    TouchHandler* fresh = new (std::nothrow) TouchHandler[count];
    if (fresh == nullptr)
        return;
    delete[] touch_handlers;
    touch_handlers = fresh;
    touch_handler_count = count;
    pressed_touches = 0;
}

void Input::ConfigureTrigger(unsigned int id)
{
    if (trigger_under_configuration != nullptr)
        return;
    trigger_under_configuration = GetInputTriggerByID(id);
    if (trigger_under_configuration == nullptr)
        return;
    trigger_under_configuration->mapping.Clear();
    special_commands_quiet = false;
    configuration_armed = false;
}

// The mapping cleared by ConfigureTrigger is not restored, so the trigger stays without a control.
void Input::CancelConfigureTrigger()
{
    if (trigger_under_configuration == nullptr)
        return;
    configuration_ended = true;
    trigger_under_configuration = nullptr;
    special_commands_quiet = true;
}

void Input::LoadInputTriggersFromSettings()
{
    if (settings == nullptr)
        return;
    for (InputTrigger* trigger : triggers)
        trigger->mapping.SetFromString(settings->Get(trigger->settings_key.c_str()).c_str());
}

void Input::SaveInputTriggersToSettings()
{
    if (settings == nullptr)
        return;
    for (InputTrigger* trigger : triggers)
        settings->Set(trigger->settings_key.c_str(), trigger->mapping.GetAsString());
}

}  // namespace QM
