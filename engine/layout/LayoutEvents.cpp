/*
 * Stores the actions that animation items and sections run on events, and carries them out. A
 * container allocates one fixed block on its first action, appends to it, and runs the entries
 * whose event matches in the order they were added. Execute then sets a layout variable, either at
 * once or, for an action with a target, after testing the firing item's final position against the
 * target's hit rectangle.
 */
#include "engine/layout/LayoutEvents.h"

#include "engine/core/Hash.h"
#include "engine/layout/Layout.h"

namespace QM {

void Layout_VariableEvent::Execute(Layout* layout, Layout_AnimationItem* item)
{
    // A null firing item leaves the event item of an earlier event in place instead of clearing
    // it.
    if (item != nullptr)
        layout->event_item = item;
    if (target_hash == 0) {
        layout->SetVariable(variable_hash, value, false);
        return;
    }
    // Looked up on first use, since the target may stand later in the file than the action. A
    // failed lookup leaves null, so the next run tries again.
    if (target == nullptr) {
        if (layout->current_animation != nullptr)
            target = layout->current_animation->GetAnimationItemByNameHash(target_hash);
        if (target == nullptr)
            return;
    }
    // The firing item's position is tested; without one there is nothing to test.
    if (item == nullptr)
        return;
    const Layout_Values& v = target->current_values;
    float rect[4];
    v.HitRectangle(rect);
    const float x = item->current_values.final_position.x;
    const float y = item->current_values.final_position.y;
    // The edges count as inside. An untouchable or fully transparent target counts as outside, so
    // on_outside fires for it.
    const bool inside = target->touchable && v.alpha.value > 0.0f && rect[0] <= x && x <= rect[2] &&
                        rect[1] <= y && y <= rect[3];
    if ((event_id == LayoutEventID_OnInside && inside) || (event_id == LayoutEventID_OnOutside && !inside))
        layout->SetVariable(variable_hash, value, false);
}

Layout_EventsContainer::~Layout_EventsContainer()
{
    delete[] actions;
}

Layout_VariableEvent* Layout_EventsContainer::Add(unsigned int event_id, const TString& variable, const TString& value,
                                                  const TString* target)
{
    if (actions == nullptr)
        actions = new Layout_VariableEvent[capacity];
    // The block is never enlarged: an action that does not fit is refused
    // and the page goes on with the others.
    if (count >= capacity)
        return nullptr;
    Layout_VariableEvent& e = actions[count++];
    e.event_id = event_id;
    e.variable_hash = GenerateHashFromString(variable.c_str());
    e.value = value;
    e.target_hash = target != nullptr ? GenerateHashFromString(target->c_str()) : 0;
    e.target = nullptr;
    return &e;
}

bool Layout_EventsContainer::ExecuteEvents(unsigned int event_id, Layout* layout, Layout_AnimationItem* item)
{
    bool ran = false;
    for (unsigned int i = 0; i < count; ++i) {
        if (actions[i].event_id == event_id) {
            actions[i].Execute(layout, item);
            ran = true;
        }
    }
    return ran;
}

void Layout_EventsContainer::Copy(const Layout_EventsContainer& other)
{
    if (other.count == 0 || &other == this)
        return;
    if (actions == nullptr)
        actions = new Layout_VariableEvent[capacity];
    // Both blocks have the same capacity, so other.count fits without a check.
    for (unsigned int i = 0; i < other.count; ++i) {
        Layout_VariableEvent& e = actions[i];
        const Layout_VariableEvent& o = other.actions[i];
        e.event_id = o.event_id;
        e.variable_hash = o.variable_hash;
        e.value = o.value;
        e.target_hash = o.target_hash;
        e.target = o.target;
    }
    count = other.count;
}

}  // namespace QM
