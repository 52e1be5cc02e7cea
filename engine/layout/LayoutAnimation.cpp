/*
 * Plays key-framed animations. In each update an animation item picks one conditional section, the
 * section finds the key for its local time, and the mix of that key and the next goes into the
 * item's current_values. Sections can nest, and a child section that applies takes the update over
 * from its parent's keys. Layout_Animation::Update works in passes (values, parent and group
 * placement, position events, input), because later passes read positions that earlier ones
 * finish. Compile has to run first: it turns key times into start times and fills in missing
 * properties.
 */
#include "engine/layout/LayoutAnimation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/core/Hash.h"
#include "engine/layout/Layout.h"
#include "engine/layout/LayoutItem.h"

namespace QM {

namespace {

// Key spans at or below this are taken as a jump, not interpolated.
constexpr float min_key_span = 0.000001f;

}  // namespace

// ---- Keys

Layout_Key::Layout_Key(float time, int interpolation) : time(time), interpolation(interpolation) {}

Layout_Key::~Layout_Key() = default;

void Layout_Key::AddSetVar(const char* name, const TString& value)
{
    Layout_Variable* entry = new Layout_Variable;
    entry->Set(name, value);
    // Add returns 0 when the entry was not stored; nothing else holds it then, so it is freed
    // here.
    if (set_variables.Add(entry) == 0)
        delete entry;
}

void Layout_Key::UpdateVariablesToSet(Layout* layout, float t, int with_interpolation)
{
    if (set_variables.Count() == 0)
        return;
    // The factor is stored before the variables are set, so that it is in place while SetVariable
    // runs. Passing false leaves the variables' defaults alone.
    layout->key_factor = ModifyInterpolationFactor(t, with_interpolation);
    for (const Layout_Variable* entry : set_variables)
        layout->SetVariable(entry->name_hash, entry->value, false);
}

// Has two modes. Without a later key it sets the times, where a key's time is the distance from
// the key before it: times 0, 2 and 3 give starts 0, 2 and 5. It must run in key order, since each
// start is the previous key's end. With a later key it leaves the times alone and only fills
// missing properties.
void Layout_Key::Compile(Layout* layout, Layout_Key* prev, Layout_Key* next, Layout_Key* later)
{
    if (later == nullptr) {
        start_time = prev != nullptr ? prev->end_time : time;
        end_time = next != nullptr ? start_time + next->time : start_time;
    } else {
        if (prev != nullptr) {
            float span = later->start_time - prev->start_time;
            // For a key at 2 between keys at 0 and 5 the factor is 0.4. Keys that practically
            // coincide give 1, which avoids dividing by zero.
            float f = span > min_key_span ? (start_time - prev->start_time) / span : 1.0f;
            target.InterpolateUnused(prev->target, later->target, f);
        }
        // The sound and the song were made ready when the times were set.
        return;
    }
    if (sound != 0)
        layout->BufferSound(sound);
    if (!music.IsEmpty())
        layout->BufferMusic(GenerateHashFromString(layout->ReturnStringOrVarContent(music.c_str())));
}

// ---- Section lists

Layout_If_Sections::Layout_If_Sections(Layout_AnimationItem* item) : item(item) {}

Layout_If_Sections::~Layout_If_Sections() = default;

Layout_If* Layout_If_Sections::AddIf(const char* variable, const TString& value, LayoutIfComparism comparison,
                                     Layout_If* parent)
{
    Layout_If* section = new Layout_If(variable, value, item, comparison, parent);
    sections.Add(section);
    return section;
}

void Layout_If_Sections::Reset()
{
    // With no active section, the next choice counts as a first start and does not blend from old
    // values.
    active = nullptr;
    for (Layout_If* section : sections)
        section->Reset();
}

void Layout_If_Sections::Compile()
{
    for (Layout_If* section : sections)
        section->Compile();
}

// Returns true when a section ran, which tells a calling section not to play its own keys.
bool Layout_If_Sections::Update(float time, float dt)
{
    if (sections.Count() == 0)
        return false;
    Layout* layout = item->layout;
    Layout_If* chosen = nullptr;
    Layout_If* fallback = nullptr;
    for (Layout_If* section : sections) {
        // A section without a variable is the fallback. The scan goes on past it, so a matching
        // condition wins wherever it stands; among several fallbacks the last one counts.
        if (section->variable == 0) {
            fallback = section;
            continue;
        }
        if (layout->CompareVariable(section->variable, section->value, section->comparison)) {
            chosen = section;
            break;
        }
    }
    if (chosen == nullptr)
        chosen = fallback;
    if (chosen == nullptr) {
        active = nullptr;
        return false;
    }
    if (chosen != active) {
        // The blend start is taken from the item's current values. This must come before the
        // Compile below, which overwrites them with the base values.
        if (active != nullptr)
            chosen->UpdateSideKey(chosen->side_key_time);
        active = chosen;
        if (chosen->rewind) {
            chosen->Compile();
            // Local time is time minus start_time, so the section starts again at 0.
            chosen->start_time = time;
        } else if (chosen->keep_time) {
            chosen->start_time = -item->item_time;
        }
    }
    active->Update(time, dt);
    return true;
}

bool Layout_If_Sections::ApplyEventVariable(LayoutEventID id)
{
    if (sections.Count() == 0)
        return false;
    // Before the first update no section is active, so events go to the first one in the list.
    Layout_If* section = active != nullptr ? active : sections[0];
    return section->ApplyEventVariable(id, item->layout);
}

// ---- Sections

Layout_If::Layout_If(const char* variable_name, const TString& value, Layout_AnimationItem* item,
                     LayoutIfComparism comparison, Layout_If* parent)
    : value(value),
      comparison(comparison),
      item(item),
      side_key(0.0f, int(GenerateHashFromString("lerp"))),
      child_sections(item),
      parent(parent)
{
    // An empty name gives 0, which marks the section as a fallback. The comparisons after IfGT get
    // a value other than 0, so they are not mistaken for one.
    if (comparison <= LayoutIfComparism_IfGT)
        variable = variable_name != nullptr && variable_name[0] != 0 ? GenerateHashFromString(variable_name) : 0;
    else
        variable = 0xFFFFFFFFu;
    // The events and sounds are copied at this moment; what is added to the item later does not
    // reach this section.
    events.Copy(item->events);
    std::memcpy(event_sounds, item->event_sounds, sizeof event_sounds);
}

Layout_If::~Layout_If() = default;

Layout_Key* Layout_If::AddKey(float time, int interpolation)
{
    Layout_Key* key = new Layout_Key(time, interpolation);
    keys.Add(key);
    // The new key has no start time yet, so lookups use the plain scan until Compile has checked
    // the order.
    keys_in_order = false;
    return key;
}

void Layout_If::Reset()
{
    // Forgetting the acted key makes the actions of the first key run again.
    acted_key = nullptr;
    start_time = 0.0f;
    blend_remaining = 0.0f;
    child_sections.Reset();
}

// The order of the steps matters. The first key is completed from the base values, then the start
// times are set, then gaps are interpolated between keys, which needs those times. What is still
// missing is copied from the key before, going forward so that a value carries along the whole
// chain.
void Layout_If::Compile()
{
    const Layout_Item* layout_item = item->layout_item;
    if (layout_item == nullptr)
        return;
    Layout* layout = item->layout;
    item->current_values = layout_item->base_values;
    const unsigned int n = keys.Count();
    if (n > 0) {
        keys[0]->target.SetUnusedValues(item->current_values);
        for (unsigned int i = 0; i < n; ++i)
            keys[i]->Compile(layout, i > 0 ? keys[i - 1] : nullptr, i + 1 < n ? keys[i + 1] : nullptr, nullptr);
        // A property missing in a key but present before it is interpolated,
        // by time, towards the first later key that has it.
        InheritFromLaterKeys();
        for (unsigned int i = 1; i < n; ++i)
            keys[i]->target.SetUnusedValues(keys[i - 1]->target);
    }
    keys_in_order = true;
    // Starts by comparing keys 1 and 2: key 0 is the current key whenever key 1 has not started,
    // so its own start time does not affect the lookup.
    for (unsigned int i = 2; i < n && keys_in_order; ++i)
        keys_in_order = !(keys[i]->start_time < keys[i - 1]->start_time);
    key_hint = 0;
    for (uint32_t sound : event_sounds) {
        if (sound != 0)
            layout->BufferSound(sound);
    }
    child_sections.Compile();
}

void Layout_If::InheritFromLaterKeys()
{
    Layout* layout = item->layout;
    const unsigned int n = keys.Count();
    if (n < 3)
        return;
    // Key i takes each property from the first later key whose own record has
    // it: the later keys are not changed before key i is, so only the keys
    // that come first for some bit of the record need a pass, not every
    // later key (which would make a long section quadratic to load).
    constexpr unsigned int bits = 32;
    constexpr uint32_t none = ~0u;
    uint32_t* first_later = new (std::nothrow) uint32_t[size_t(n) * bits];
    // Without memory for the table each later key is tried in turn, which is slower but needs no
    // storage.
    if (first_later == nullptr) {
        for (unsigned int i = 1; i + 1 < n; ++i) {
            for (unsigned int j = i + 1; j < n; ++j)
                keys[i]->Compile(layout, keys[i - 1], nullptr, keys[j]);
        }
        return;
    }
    uint32_t ahead[bits];
    for (uint32_t& a : ahead)
        a = none;
    // Goes backwards and saves the row before entering the key's own bits, so row i names only
    // keys after i. The table is finished before a key is changed, so the masks are still those of
    // the keys' own records.
    for (unsigned int i = n; i-- > 0;) {
        std::memcpy(first_later + size_t(i) * bits, ahead, sizeof ahead);
        const uint32_t mask = keys[i]->target.set_mask;
        for (unsigned int b = 0; b < bits; ++b) {
            if (mask & (1u << b))
                ahead[b] = i;
        }
    }
    for (unsigned int i = 1; i + 1 < n; ++i) {
        // The distinct later keys, in order.
        uint32_t* later = first_later + size_t(i) * bits;
        // Sorting puts equal keys side by side and the unused entries, which hold the largest
        // value, at the end. A row of 4, 2, 4 and unused entries leads to one pass with key 2 and
        // one with key 4.
        std::sort(later, later + bits);
        uint32_t previous = none;
        for (unsigned int b = 0; b < bits && later[b] != none; ++b) {
            if (later[b] == previous)
                continue;
            previous = later[b];
            keys[i]->Compile(layout, keys[i - 1], nullptr, keys[later[b]]);
        }
    }
    delete[] first_later;
}

// Keeps what the item shows now as the start of a blend. A duration of zero or less ends a blend
// that is still running.
void Layout_If::UpdateSideKey(float duration)
{
    if (duration > 0.0f) {
        side_key.target = item->current_values;
        blend_total = duration;
        blend_remaining = duration;
    } else {
        blend_remaining = 0.0f;
    }
}

// Returns the last key that has started, or key 0 when the time is before key 1. With starts 0, 2
// and 5, a time of 2 already gives key 1. The hint only sets where the search begins and does not
// change the result, as long as the keys are in order.
Layout_Key* Layout_If::CurrentKey(float t, unsigned int& index) const
{
    const unsigned int n = keys.Count();
    index = 0;
    if (n == 0)
        return nullptr;
    // The walk below relies on ascending start times. A time that is not a number fails the first
    // comparison and gives key 0.
    if (!keys_in_order || t != t) {
        for (unsigned int i = 1; i < n && keys[i]->start_time <= t; ++i)
            index = i;
        return keys[index];
    }
    // Time mostly moves on a little from one frame to the next: walk from
    // the key found last instead of from the first.
    unsigned int i = key_hint < n ? key_hint : n - 1;
    if (i == 0 || keys[i]->start_time <= t) {
        while (i + 1 < n && keys[i + 1]->start_time <= t)
            ++i;
    } else {
        while (i >= 1 && keys[i]->start_time > t)
            --i;
    }
    key_hint = i;
    index = i;
    return keys[index];
}

void Layout_If::Update(float time, float dt)
{
    Layout* layout = item->layout;
    Layout_Key* k = nullptr;
    unsigned int index = 0;
    float t = 0.0f;

    // A time offset moves the time and looks the key up again. The restarts
    // of one update are bounded: offsets that send the lookup back and forth
    // stop after max_time_offset_restarts, and the cases that could only
    // repeat themselves end at once (see below).
    for (unsigned int restarts = 0;; ++restarts) {
        // Asked again on each pass, because variables set by the key below may have changed which
        // child section applies.
        if (child_sections.Update(time, dt))
            return;
        item->item_time = time;
        t = time - start_time;
        k = CurrentKey(t, index);
        if (k == nullptr)
            break;
        if (k->set_variables.Count() > 0)
            k->UpdateVariablesToSet(layout, 0.0f, k->interpolation);
        const float offset = k->time_offset;
        if (offset == 0.0f || restarts >= max_time_offset_restarts)
            break;
        if (offset > 0.0f) {
            if (index + 1 < keys.Count()) {
                // Advancing by the offset again and again finds this key until
                // the next one starts: the advances are taken in one step.
                const double to_next = double(keys[index + 1]->start_time) - double(t);
                // With 1.0 left to the next key and an offset of 0.3, four steps are needed, so
                // the time moves by 1.2 and lands 0.2 past that key's start.
                double steps = to_next > 0.0 ? std::ceil(to_next / double(offset)) : 1.0;
                if (steps < 1.0)
                    steps = 1.0;
                time = float(double(time) + steps * double(offset));
                // Rounding must not leave the time just short of the next key.
                if (time - start_time < keys[index + 1]->start_time)
                    time = start_time + keys[index + 1]->start_time;
                continue;
            }
            time += offset;
            // The last key has no later key to reach: one advance, and it stays current.
            item->item_time = time;
            t = time - start_time;
            break;
        }
        if (offset < 0.0f) {
            const float d = -offset;
            // The jump would go back beyond the start of the section, so the section starts over
            // at the present time instead.
            if (d > k->start_time) {
                start_time = time;
                // Starting over would find this key again, and so on forever.
                unsigned int first;
                if (CurrentKey(0.0f, first) == k) {
                    t = 0.0f;
                    break;
                }
                continue;
            }
            // Goes back in steps of d until the time is before the key. For a key at 5 with d = 2,
            // local time 7.5 gives 5 - 2 + fmod(7.5 - 1, 2) = 3.5, the same as two steps of 2. The
            // section so loops over the stretch from 3 to 5.
            time = start_time + k->start_time - d + std::fmod(t - std::fmod(k->start_time, d), d);
            continue;
        }
        break;  // not a number
    }

    if (k == nullptr) {
        FinishUpdate(nullptr);
        return;
    }

    // A change of the key's bound position starts a blend towards it.
    if (blend_remaining <= 0.0f && k->blend_time > 0.0f) {
        // The mark tells whether side_key already holds a copy from an earlier update. Without one
        // there is nothing to compare with, and the first look at the variables must not start a
        // blend.
        const bool held = side_key.target.IsSet(LayoutValueBit_BlendCopy);
        // Copied before the variables are read again, so it keeps the key's earlier values for the
        // comparison and as the start of the blend.
        side_key.target = k->target;
        side_key.target.MarkSet(LayoutValueBit_BlendCopy);
        k->target.UpdateVariableValues(layout);
        if (held && side_key.target != k->target) {
            blend_total = k->blend_time;
            blend_remaining = k->blend_time;
        }
    } else {
        k->target.UpdateVariableValues(layout);
    }

    // Done on each update while the key is current. It changes only the drawing order list, not
    // the items list that Layout_Animation::Update is walking through.
    if (k->to_front)
        item->animation->ToFront(item);

    // The item's final position is its own: the copies from keys below leave
    // it, so the inside and outside events test where the item is.
    const Vector3D<float> final_position = item->current_values.final_position;
    // With a total of 0.5 and steps of 0.1 the first frame uses f = 0.2. While a blend runs the
    // function returns early, so key actions and position events wait until it is over.
    if (blend_remaining > 0.0f) {
        blend_remaining -= dt;
        item->current_values = side_key.target;
        item->current_values.final_position = final_position;
        // The last frame of a blend lands on the key, not beyond it.
        float f = 1.0f - blend_remaining / blend_total;
        if (f > 1.0f)
            f = 1.0f;
        item->current_values.Interpolate(k->target, f, k->interpolation, nullptr, nullptr);
        item->current_values.UpdateVariableValues(layout);
        return;
    }

    // FinishUpdate stores the key, so its actions run once on entry and not on each frame. Coming
    // back from another key runs them again.
    if (k != acted_key)
        RunKeyActions(k);

    item->current_values = k->target;
    item->current_values.final_position = final_position;
    if (index + 1 < keys.Count()) {
        Layout_Key* next = keys[index + 1];
        const float span = next->start_time - k->start_time;
        // The keys practically coincide, so nothing is mixed and no division by a tiny span takes
        // place; the next key's variables are still set.
        if (span <= min_key_span) {
            next->UpdateVariablesToSet(layout, 0.0f, k->interpolation);
            next->target.UpdateVariableValues(layout);
        } else {
            float f = (t - k->start_time) / span;
            // Negative when the time is before the start of key 0, which is current even then.
            if (f < 0.0f)
                f = 0.0f;
            next->UpdateVariablesToSet(layout, f, k->interpolation);
            next->target.UpdateVariableValues(layout);
            const Layout_Key* after = index + 2 < keys.Count() ? keys[index + 2] : nullptr;
            const Layout_Key* after2 = index + 3 < keys.Count() ? keys[index + 3] : nullptr;
            item->current_values.Interpolate(next->target, f, k->interpolation, after, after2);
        }
    }
    item->current_values.UpdateVariableValues(layout);
    FinishUpdate(k);
}

void Layout_If::FinishUpdate(Layout_Key* k)
{
    Layout* layout = item->layout;
    acted_key = k;
    if (item->current_values.IsSet(LayoutValueBit_MasterAlpha))
        layout->master_alpha = item->current_values.master_alpha.value;
    // The inside and outside events wait until every item of the animation
    // has its final position of this frame.
    item->finished_section = this;
}

void Layout_If::RunKeyActions(Layout_Key* k)
{
    Layout* layout = item->layout;
    // Music is cleared before the key's own song starts below, which would otherwise be stopped
    // again. A selected animation is only pending at this point, so the remaining actions still
    // belong to the present one.
    if (k->clear_music)
        layout->ClearMusic();
    if (!k->change_animation.IsEmpty())
        layout->SelectAnimation(layout->ReturnStringOrVarContent(k->change_animation.c_str()));
    if (k->sound != 0)
        layout->PlaySoundFx(k->sound);
    if (!k->callback.IsEmpty())
        layout->ExecuteCallback(item, k->callback);
    if (!k->music.IsEmpty())
        layout->PlayMusic(GenerateHashFromString(layout->ReturnStringOrVarContent(k->music.c_str())));
}

bool Layout_If::ApplyEventVariable(LayoutEventID id, Layout* layout)
{
    bool ran = events.ExecuteEvents(id, layout, item);
    // The sound plays whether or not an event ran; the result reports only the events.
    if (id < LayoutEventID_Count && event_sounds[id] != 0)
        layout->PlaySoundFx(event_sounds[id]);
    return ran;
}

// ---- Animation items

Layout_AnimationItem::Layout_AnimationItem(const char* name, Layout_Animation* animation)
    : Layout_Object(name, animation->layout),
      layout_item(layout->GetItemByName(name)),
      sections(this),
      clickable(layout_item != nullptr && !layout_item->url.IsEmpty()),
      animation(animation)
{
}

Layout_AnimationItem::~Layout_AnimationItem() = default;

void Layout_AnimationItem::Reset()
{
    sections.Reset();
    item_time = 0.0f;
    last_touch = {0.0f, 0.0f};
    grab_offset = {0.0f, 0.0f};
    drag_step = {0.0f, 0.0f};
    dragging = false;
}

void Layout_AnimationItem::Compile()
{
    if (IsInert())
        return;
    start_values = layout_item->compiled_values;
    sections.Compile();
}

void Layout_AnimationItem::Update(float time, float dt)
{
    if (IsInert())
        return;
    // Cleared first, so that an update in which no section finishes, as during a blend, runs no
    // position events.
    finished_section = nullptr;
    sections.Update(time, dt);
    current_values.UpdateFinalPosition(layout_item);
}

void Layout_AnimationItem::RunPositionEvents()
{
    Layout_If* section = finished_section;
    // Cleared before the events run, so one finished update triggers them once.
    finished_section = nullptr;
    if (section == nullptr)
        return;
    section->events.ExecuteEvents(LayoutEventID_OnInside, layout, this);
    section->events.ExecuteEvents(LayoutEventID_OnOutside, layout, this);
}

bool Layout_AnimationItem::ApplyEventVariable(LayoutEventID id)
{
    return sections.ApplyEventVariable(id);
}

bool Layout_AnimationItem::IsClickable() const
{
    // An item faded out to alpha 0 does not react to clicks.
    return clickable && current_values.alpha.value > 0.0f;
}

namespace {

// Scale s and rotation about the anchor of a parent, then its position.
struct ParentTransform {
    float s, c, sn, tx, ty;

    explicit ParentTransform(const Layout_Values& p)
    {
        s = p.scale.value;
        // Degrees become radians with the sign turned: at rotation 90 and scale 1, the point (1,
        // 0) turns to (0, -1) before the shift.
        float a = -p.rotation.value * 0.017453292f;
        c = std::cos(a);
        sn = std::sin(a);
        // With scale 2, no rotation, anchor (10, 5) and position (100, 50) the shift is (80, 40).
        // A child at (10, 5) then lands on (100, 50), the parent's position.
        tx = p.final_position.x - s * p.anchor.x.value;
        ty = p.final_position.y - s * p.anchor.y.value;
    }
    void Apply(Vector3D<float>& f) const
    {
        float x = f.x, y = f.y;
        f.x = s * (c * x - sn * y) + tx;
        f.y = s * (sn * x + c * y) + ty;
        f.z = 0.0f;
    }
};

}  // namespace

// Runs after each item has its own position. A chain of parents adds up only if a parent comes
// before its children in items, since its position must already include its own parent.
void Layout_AnimationItem::UpdateFinalPositionParentChildren()
{
    if (IsInert())
        return;
    if (parent != nullptr)
        ParentTransform(parent->current_values).Apply(current_values.final_position);
    layout_item->PlaceGroupChildren(current_values);
}

void Layout_Item::PlaceGroupChildren(const Layout_Values& group)
{
    if (group_children == nullptr)
        return;
    ParentTransform transform(group);
    for (Layout_Item* child : *group_children) {
        // The child's position is worked out afresh before the group's transform is applied;
        // otherwise the transform would pile up from frame to frame.
        child->base_values.UpdateFinalPosition(child);
        transform.Apply(child->base_values.final_position);
    }
}

// ---- Animations

Layout_Animation::Layout_Animation(const char* name, Layout* layout) : Layout_Object(name, layout) {}

Layout_Animation::~Layout_Animation()
{
    ShowKeyboard(nullptr);
}

Layout_AnimationItem* Layout_Animation::AddAnimationItem(const char* name)
{
    Layout_AnimationItem* item = new Layout_AnimationItem(name, this);
    // The item goes into order only if items accepted it, so both lists hold the same objects. The
    // items list keeps the order of creation, while order is rearranged by ToFront and ToBack.
    if (items.Add(item) != 0)
        order.Add(item);
    return item;
}

Layout_AnimationItem* Layout_Animation::GetAnimationItemByName(const char* name) const
{
    return GetAnimationItemByNameHash(GenerateHashFromString(name != nullptr ? name : ""));
}

Layout_AnimationItem* Layout_Animation::GetAnimationItemByNameHash(uint32_t hash) const
{
    for (unsigned int i = 0; i < items.Count(); ++i) {
        if (items[i]->name_hash == hash)
            return Item(i);
    }
    return nullptr;
}

void Layout_Animation::ToFront(const Layout_AnimationItem* item)
{
    // The front is the end of the list. The loop leaves out the last entry, which is already
    // there.
    for (unsigned int i = 0; i + 1 < order.Count(); ++i) {
        if (order[i] == item) {
            Layout_Object* moved = order.RemoveAt(i);
            order.Add(moved);
            return;
        }
    }
}

void Layout_Animation::ToBack(const Layout_AnimationItem* item)
{
    // The back is index 0, so the search starts at 1.
    for (unsigned int i = 1; i < order.Count(); ++i) {
        if (order[i] == item) {
            Layout_Object* moved = order.RemoveAt(i);
            order.InsertAt(0, moved);
            return;
        }
    }
}

void Layout_Animation::Reset()
{
    ClearLastOverItem();
    ShowKeyboard(nullptr);
    for (unsigned int i = 0; i < items.Count(); ++i)
        Item(i)->Reset();
}

void Layout_Animation::Compile()
{
    for (unsigned int i = 0; i < items.Count(); ++i)
        Item(i)->Compile();
    edited_item = nullptr;
    focused_item = nullptr;
    FocusNext(0);
}

void Layout_Animation::Update(float time, float dt, Input* input)
{
    last_time = time;
    // Items see time counted from the end of the delay: with a delay of 2, a time of 2.5 reaches
    // them as 0.5. Before that neither items nor input are handled.
    if (time < start_delay)
        return;
    // Remembered before the items run, because their actions may move the focus.
    Layout_AnimationItem* focused_before = focused_item;
    for (unsigned int i = 0; i < items.Count(); ++i) {
        layout->event_item = Item(i);
        Item(i)->Update(time - start_delay, dt);
    }
    // A separate pass, since a parent may come later in the list than its child and must have this
    // frame's values first.
    for (unsigned int i = 0; i < items.Count(); ++i)
        Item(i)->UpdateFinalPositionParentChildren();
    for (unsigned int i = 0; i < items.Count(); ++i)
        Item(i)->RunPositionEvents();
    if (input != nullptr)
        UpdateInput(input, focused_before);
}

}  // namespace QM
