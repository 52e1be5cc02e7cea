#pragma once

#include <cstdint>

#include "engine/core/QM2String.h"

namespace QM {

class Layout;
class Layout_AnimationItem;

// The events of animation items, by the names of their file elements.
enum LayoutEventID : uint32_t {
    LayoutEventID_OnEnter = 0,
    LayoutEventID_OnLeave = 1,
    LayoutEventID_OnClick = 2,
    LayoutEventID_OnInside = 3,
    LayoutEventID_OnOutside = 4,
    LayoutEventID_OnDrag = 5,
    LayoutEventID_OnLeft = 6,
    LayoutEventID_OnRight = 7,
    LayoutEventID_OnUp = 8,
    LayoutEventID_OnDown = 9,
    LayoutEventID_Count = 10,
};

// One event action: sets a variable through the operator language, with a
// target item only when the firing item lies inside (on_inside) or outside
// (on_outside) of it.
struct Layout_VariableEvent {
    uint32_t event_id = 0;
    uint32_t variable_hash = 0;
    TString value;
    // 0: no target.
    uint32_t target_hash = 0;
    // The target as first found in the current animation; kept from then on.
    Layout_AnimationItem* target = nullptr;

    // The firing item (may be null) becomes the document's event item.
    void Execute(Layout* layout, Layout_AnimationItem* item);
};

// The actions of one animation item or section, in the order they were added.
class Layout_EventsContainer {
public:
    // Actions one container holds; a file that gives it more loses the rest
    // and the page loads on.
    static constexpr unsigned int capacity = 16;

    Layout_EventsContainer() = default;
    Layout_EventsContainer(const Layout_EventsContainer&) = delete;
    Layout_EventsContainer& operator=(const Layout_EventsContainer&) = delete;
    ~Layout_EventsContainer();

    // Null, and nothing added, once the container is full.
    Layout_VariableEvent* Add(unsigned int event_id, const TString& variable, const TString& value,
                              const TString* target);
    // Runs every action of that event; true when at least one ran.
    bool ExecuteEvents(unsigned int event_id, Layout* layout, Layout_AnimationItem* item);
    // Into an empty container: copies of all the other's actions.
    void Copy(const Layout_EventsContainer& other);

    unsigned int Count() const { return count; }
    const Layout_VariableEvent& operator[](unsigned int i) const { return actions[i]; }

private:
    Layout_VariableEvent* actions = nullptr;
    unsigned int count = 0;
};

}  // namespace QM
