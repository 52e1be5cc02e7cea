#pragma once

#include <cstdint>

#include "engine/core/Array.h"
#include "engine/core/QM2String.h"
#include "engine/core/Vector.h"
#include "engine/layout/LayoutBase.h"
#include "engine/layout/LayoutEvents.h"
#include "engine/layout/LayoutValues.h"

namespace QM {

class Input;
class Layout_AnimationItem;
class Layout_Animation;
class Layout_If;
class Layout_Item;

// One key of a section: a target record, reached at its start time, and the
// actions that fire when the timeline reaches it.
class Layout_Key {
public:
    Layout_Key(float time, int interpolation);
    Layout_Key(const Layout_Key&) = delete;
    Layout_Key& operator=(const Layout_Key&) = delete;
    ~Layout_Key();

    void AddSetVar(const char* name, const TString& value);
    // With a non-empty list: the document's key factor becomes the eased t,
    // then every entry goes through SetVariable in order.
    void UpdateVariablesToSet(Layout* layout, float t, int interpolation);
    // With later null: the start and end times from prev and next. Otherwise
    // properties missing here are interpolated, by time, between prev and
    // later. Either way the key's sound and music are made ready.
    void Compile(Layout* layout, Layout_Key* prev, Layout_Key* next, Layout_Key* later);

    // The delay after the previous key, as written (the first key: its start).
    float time;
    // Section-local times, computed.
    float start_time = 0.0f;
    float end_time = 0.0f;
    // Keyword hash of the interpolation towards the next key.
    int interpolation;
    // > 0 jumps ahead, < 0 loops back over that many seconds (see Layout_If::Update).
    float time_offset = 0.0f;
    Layout_Values target;
    // An animation to select ('$': named by a variable); empty: none.
    TString change_animation;
    Array<Layout_Variable*, DeletePolicy_Delete> set_variables;
    // > 0: a change of the position by bound variables is blended in over this time.
    float blend_time = 0.0f;
    bool to_front = false;
    bool clear_music = false;
    uint32_t sound = 0;
    // A song to play ('$': named by a variable); empty: none.
    TString music;
    TString callback;
};

// The sections of an animation item or of an enclosing section.
class Layout_If_Sections {
public:
    explicit Layout_If_Sections(Layout_AnimationItem* item);
    Layout_If_Sections(const Layout_If_Sections&) = delete;
    Layout_If_Sections& operator=(const Layout_If_Sections&) = delete;
    ~Layout_If_Sections();

    Layout_If* AddIf(const char* variable, const TString& value, LayoutIfComparism comparison, Layout_If* parent);
    void Reset();
    void Compile();
    // Chooses the section whose condition holds (or the last fallback) and
    // updates it; false when none ran.
    bool Update(float time, float dt);
    // On the active section, or the first when none is active; false when
    // there is no section.
    bool ApplyEventVariable(LayoutEventID id);

    Array<Layout_If*, DeletePolicy_Delete> sections;
    Layout_If* active = nullptr;
    Layout_AnimationItem* item;
};

// A conditional section: the keys an item runs while a variable compares as
// given. A section without a variable is a fallback.
class Layout_If {
public:
    Layout_If(const char* variable, const TString& value, Layout_AnimationItem* item, LayoutIfComparism comparison,
              Layout_If* parent);
    Layout_If(const Layout_If&) = delete;
    Layout_If& operator=(const Layout_If&) = delete;
    ~Layout_If();

    Layout_Key* AddKey(float time, int interpolation);
    void Reset();
    // Key times, inherited values and the sounds of keys and events.
    void Compile();
    void Update(float time, float dt);
    // The item blends from its values now into this section over duration.
    void UpdateSideKey(float duration);
    // Runs the section's actions of that event, then plays its sound.
    bool ApplyEventVariable(LayoutEventID id, Layout* layout);

    // Keyword hash of the variable; 0 for a fallback; all bits for the
    // conditions that read no variable.
    uint32_t variable;
    TString value;
    LayoutIfComparism comparison;
    // The section's local time is the time passed in minus this.
    float start_time = 0.0f;
    bool rewind = false;
    bool keep_time = false;
    float side_key_time = 0.0f;
    Layout_EventsContainer events;
    uint32_t event_sounds[LayoutEventID_Count];
    Layout_AnimationItem* item;
    Array<Layout_Key*, DeletePolicy_Delete> keys;
    // The key current at the end of the last full update: its actions fired.
    Layout_Key* acted_key = nullptr;
    // Only its target is used: the start of a blend.
    Layout_Key side_key;
    float blend_remaining = 0.0f;
    float blend_total = 0.0f;
    Layout_If_Sections child_sections;
    Layout_If* parent;

    // Restarts by time offsets within one update; offsets that keep sending
    // the lookup back and forth stop there.
    static constexpr unsigned int max_time_offset_restarts = 64;

private:
    Layout_Key* CurrentKey(float t, unsigned int& index) const;
    // The inheritance step of Compile for the keys between the first and the last.
    void InheritFromLaterKeys();
    // The key found last, where the next lookup starts; usable only while
    // the start times from key 1 on never fall (set by Compile).
    mutable unsigned int key_hint = 0;
    bool keys_in_order = false;
    void RunKeyActions(Layout_Key* k);
    // The end of a full update with k current (null: no key).
    void FinishUpdate(Layout_Key* k);
};

// A layout item as one animation shows it: its sections, its current values
// and how it takes touches and the focus.
class Layout_AnimationItem : public Layout_Object {
public:
    // The layout item of the same name; an item whose name matches none is
    // inert: it is skipped when compiling, updating, hit testing and drawing.
    Layout_AnimationItem(const char* name, Layout_Animation* animation);
    ~Layout_AnimationItem() override;

    void Reset();
    void Compile();
    void Update(float time, float dt);
    bool ApplyEventVariable(LayoutEventID id);
    // Clickable and visible.
    bool IsClickable() const;
    // 0 when the point misses (or the item takes no touches or is not shown),
    // 1 for a hit on a clickable item, -1 for a hit on one that is not; rect,
    // when given, receives the hit rectangle.
    int HitTest(float x, float y, float* rect) const;
    // The drag of a touch at point (layout units): starts with a press,
    // measures the step while pressed, ends with a release.
    void UpdateTouchCoords(const Vector2D<float>& point, bool pressed);
    // The callback, then the layout item with this item's values.
    void Render();
    // The parent's transform on the final position, and a group's on its children.
    void UpdateFinalPositionParentChildren();
    // The inside and outside events of the section that ended this frame's
    // update, against the final positions of this frame.
    void RunPositionEvents();

    bool IsInert() const { return layout_item == nullptr; }

    Layout_Item* layout_item;
    Layout_If_Sections sections;
    bool clickable;
    bool release_on_leave = true;
    bool touchable = true;
    bool can_focus = true;
    // Not 0: a text field of at most that many characters.
    int editable = 0;
    uint32_t special_command = 0;
    // The animation item drawn as this one's focus highlight.
    uint32_t focus_item = 0;
    // Rewritten by the timeline each frame; no bindings.
    Layout_Values current_values;
    Layout_Values start_values;
    float item_time = 0.0f;
    // The actions and sounds read while no section was open; every section
    // made later starts with a copy.
    Layout_EventsContainer events;
    uint32_t event_sounds[LayoutEventID_Count] = {};
    Layout_Animation* animation;
    // Layout units: the latest point of the touch that holds the item, the
    // final position minus the point where the drag began, and the movement
    // since the previous frame.
    Vector2D<float> last_touch = {0.0f, 0.0f};
    Vector2D<float> grab_offset = {0.0f, 0.0f};
    Vector2D<float> drag_step = {0.0f, 0.0f};
    bool dragging = false;
    Layout_AnimationItem* parent = nullptr;
    TString callback;
    // The section whose update ended this frame (null: none, or a blend).
    Layout_If* finished_section = nullptr;
};

// One slot of an animation's table of held touches.
struct Layout_TouchSlot {
    uint32_t touch_id = 0;
    // Null: the slot is free (and so is every slot after it).
    Layout_AnimationItem* item = nullptr;
    // The item's hit rectangle when the touch began.
    float rect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

// A timeline of a document: animation items in file order.
class Layout_Animation : public Layout_Object {
public:
    static constexpr unsigned int touch_slots = 10;

    Layout_Animation(const char* name, Layout* layout);
    ~Layout_Animation() override;

    Layout_AnimationItem* AddAnimationItem(const char* name);
    Layout_AnimationItem* GetAnimationItemByName(const char* name) const;
    Layout_AnimationItem* GetAnimationItemByNameHash(uint32_t hash) const;
    // Move an item to the end or the front of the order list.
    void ToFront(const Layout_AnimationItem* item);
    void ToBack(const Layout_AnimationItem* item);

    // Called on selection: the timeline starts again; focus and values stay.
    void Reset();
    void Compile();
    // time: the document's clock; input null while input is withheld.
    void Update(float time, float dt, Input* input);

    // The items in file order (the last in front), then the focused item's
    // highlight, then the keyboard's text into the edited item.
    void Render();

    void SetFocusedItem(Layout_AnimationItem* item);
    // -1 backwards, 0 from the first item, anything else forwards. Only
    // items that are shown take the focus.
    void FocusNext(int direction);
    // The nearest shown, clickable item from the focused one in a direction
    // (degrees: 0 up, 90 right, 180 down, -90 left); without one, the next
    // item in order.
    void FindNearestFocusItemFromCurrent(float angle);
    // Starts editing the item's text with the on-screen keyboard; null ends it.
    void ShowKeyboard(Layout_AnimationItem* item);
    Layout_TouchSlot* IsObjectAlreadyTouched(const Layout_AnimationItem* item);
    void ClearLastOverItem();

    unsigned int ItemCount() const { return items.Count(); }
    Layout_AnimationItem* Item(unsigned int i) const { return static_cast<Layout_AnimationItem*>(items[i]); }

    // Owned; updating, drawing and hit testing follow this order.
    Array<Layout_Object*, DeletePolicy_Delete> items;
    // The same items, reordered by ToFront and ToBack.
    Array<Layout_Object*> order;
    Layout_AnimationItem* edited_item = nullptr;
    Layout_AnimationItem* focused_item = nullptr;
    // The document's clock is lowered to it when the animation becomes current.
    float restart_time = 0.0f;
    // Nothing is updated or drawn while the clock is below it.
    float start_delay = 0.0f;
    float last_time = 0.0f;
    Layout_TouchSlot touches[touch_slots];

private:
    // The frame's touches, drags and special commands; focused_before is the
    // focused item before the items were updated.
    void UpdateInput(Input* input, Layout_AnimationItem* focused_before);
    void UpdateTrackedTouches(Input* input);
    void UpdateNewTouches(Input* input);
    void UpdateSpecialCommand(Input* input);
    // on_click, the url, and the keyboard for an editable item.
    void Click(Layout_AnimationItem* item);
    // The front-most shown, clickable item with that special command.
    Layout_AnimationItem* FindCommandItem(uint32_t command) const;
    // The focused item while it is shown; a hidden one acts as none.
    Layout_AnimationItem* ShownFocusedItem() const;
};

}  // namespace QM
