/*
 * Runs a layout document: it owns the items, the animations, the variable table and a clone of the
 * callback, and drives one animation by its clock. Each Update decides whether input may pass,
 * makes a pending animation current, works out the visible rectangle and then hands the animation
 * the clock and the scaled step. Objects are found by the hash of their name. That is also how
 * Reload carries the running animation into a second document, since pointers into the old one die
 * with it.
 */
#include "engine/layout/Layout.h"

#include "engine/core/Display.h"
#include "engine/core/Input.h"
#include "engine/core/Hash.h"
#include "engine/layout/LayoutFromXML.h"
#include "engine/media/OpenGLES.h"

namespace QM {

Layout_Object::Layout_Object(const char* name, Layout* layout)
    : name_hash(GenerateHashFromString(name != nullptr ? name : "")), layout(layout)
{
}

Layout_Object::~Layout_Object() = default;

Layout::Layout(SoundManager* sound_manager, MusicManager* music_manager, Leaderboards* leaderboards)
    // One record more than the table holds: what lookups of a refused name get.
    : variables(new Layout_Variable[layout_variable_slots + 1]),
      sound_manager(sound_manager),
      music_manager(music_manager),
      leaderboards(leaderboards)
{
}

Layout::~Layout()
{
    delete[] variables;
    ReleasePreloadedTextures();
    // The callback is the document's own clone, made in SetCallback, so it is deleted here.
    delete callback;
    animations.Clear();
    items.Clear();
}

// The compiled flag stays set, so a later Compile returns at once. Clearing input_was_idle makes
// Update wait for released controls again.
void Layout::Free()
{
    clock = 0.0f;
    current_animation = nullptr;
    pending_animation = nullptr;
    input_was_idle = false;
    accept_input = true;
    ClearVariables();
}

void Layout::Compile()
{
    if (compiled)
        return;
    compiled = true;
    assets_loaded = true;
    // Items come before animations, because compiling an animation item copies the compiled and
    // base values of its layout item.
    for (unsigned int i = 0; i < items.Count(); ++i)
        Item(i)->Compile();
    for (unsigned int i = 0; i < animations.Count(); ++i)
        Animation(i)->Compile();
}

void Layout::Reset()
{
    clock = 0.0f;
    ResetVariables();
    for (unsigned int i = 0; i < items.Count(); ++i) {
        Layout_Item* item = Item(i);
        item->base_values.rotation = item->compiled_values.rotation;
        item->base_values.uv.y = item->compiled_values.uv.y;
        item->base_values.picture = item->compiled_values.picture;
    }
    for (unsigned int i = 0; i < animations.Count(); ++i)
        Animation(i)->Reset();
    // Does nothing for a document that is already compiled; one that never was gets compiled here.
    Compile();
}

Layout* Layout::Reload()
{
    if (file_name.IsEmpty())
        return this;
    Layout* fresh = new Layout(sound_manager, music_manager, leaderboards);
    if (!LoadForReload(*fresh, file_name.c_str())) {
        delete fresh;
        return this;
    }
    // The old document must live until its state is copied, so it deletes itself last. Nothing may
    // touch a member after that.
    fresh->TakeOverRunningState(*this);
    delete this;
    return fresh;
}

bool Layout::LoadForReload(Layout& fresh, const char* path)
{
    LayoutFromXML loader;
    return loader.Load(fresh, path, false);
}

void Layout::TakeOverRunningState(const Layout& old)
{
    CopyVariablesFrom(&old);
    master_alpha = old.master_alpha;
    key_factor = old.key_factor;
    accept_input = old.accept_input;
    step = old.step;
    callback_argument = old.callback_argument;
    SetCallback(old.callback);
    // The old pointer belongs to the other document, so the animation is looked up again by name
    // hash; a name that is gone from the file gives null.
    current_animation = old.current_animation != nullptr
                            ? GetAnimationByNameHash(old.current_animation->name_hash)
                            : nullptr;
    pending_animation = old.pending_animation != nullptr
                            ? GetAnimationByNameHash(old.pending_animation->name_hash)
                            : nullptr;
}

void Layout::Update(float dt, Input* input)
{
    step = dt * animation_speed;

    // A control held when the document appears must be let go first.
    Input* passed = nullptr;
    if (input != nullptr) {
        // The frame that first sees idle input still passes none on; input reaches the animation
        // from the next frame.
        if (wait_for_idle_input && !input_was_idle) {
            if (input->IsIdle())
                input_was_idle = true;
        } else if (accept_input) {
            passed = input;
        }
    }

    HandleNextAnimation();
    if (current_animation == nullptr)
        return;
    Layout_AnimationItem* focused = current_animation->focused_item;
    if (clock <= 0.0f && focused != nullptr && focused->editable != 0)
        current_animation->ShowKeyboard(focused);
    CalcViewMatrices();
    current_animation->Update(clock, step, passed);
    // Advanced after the update, so the first frame after a reset plays at time 0 and not one step
    // in.
    clock += step;
}

// With overscan, a 480x320 layout on a 1280x720 screen has sx = 2.67 and sy = 2.25. Design
// orientation 0 then widens it: d = (480 - 568.9) / 2 = -44.4, so x runs from -44.4 to 524.4. Any
// other orientation crops the height: d = (320 - 270) / 2 = 25, so y runs from 25 to 295.
void Layout::CalcViewMatrices()
{
    for (int i = 0; i < 4; ++i)
        visible[i] = virtual_coords[i];
    if (!overscan)
        return;
    int w = 0, h = 0;
    GetScreenSize(w, h);
    // Without a screen size the virtual rectangle stays, since the aspect ratio would divide by
    // zero.
    if (w == 0 || h == 0)
        return;
    const float sw = float(w), sh = float(h);
    const float cw = virtual_coords[2] - virtual_coords[0];
    const float ch = virtual_coords[3] - virtual_coords[1];
    const float sx = sw / cw, sy = sh / ch;
    // Design orientation 0 grows the rectangle to show more; otherwise it
    // shrinks to fill the screen.
    const bool adjust_width = application_design_orientation == 0 ? sy <= sx : sx <= sy;
    if (adjust_width) {
        float d = (cw - ch * sw / sh) / 2.0f;
        visible[0] = virtual_coords[0] + d;
        visible[2] = virtual_coords[0] + cw - d;
    } else {
        float d = (ch - cw * sh / sw) / 2.0f;
        visible[1] = virtual_coords[1] + d;
        visible[3] = virtual_coords[1] + ch - d;
    }
}

Layout_Animation* Layout::AddAnimation(const char* name)
{
    Layout_Animation* animation = new Layout_Animation(name != nullptr && name[0] != 0 ? name : "main", this);
    animations.Add(animation);
    return animation;
}

Layout_Animation* Layout::GetAnimationByNameHash(uint32_t name_hash) const
{
    for (unsigned int i = 0; i < animations.Count(); ++i) {
        if (animations[i]->name_hash == name_hash)
            return Animation(i);
    }
    return nullptr;
}

void Layout::SelectAnimation(const char* name)
{
    SelectAnimation(GenerateHashFromString(name != nullptr ? name : ""));
}

void Layout::SelectAnimation(uint32_t name_hash)
{
    Layout_Animation* animation = GetAnimationByNameHash(name_hash);
    if (animation == nullptr && animations.Count() > 0)
        animation = Animation(0);
    // Choosing the animation that already runs only cancels a pending change; it is not reset and
    // plays on.
    if (animation == current_animation) {
        pending_animation = nullptr;
        return;
    }
    pending_animation = animation;
    if (animation != nullptr)
        animation->Reset();
}

bool Layout::HandleNextAnimation()
{
    if (pending_animation == nullptr)
        return current_animation != nullptr;
    current_animation = pending_animation;
    pending_animation = nullptr;
    // The clock only ever moves back here: with a restart time of 2, a clock of 5 becomes 2 and a
    // clock of 1 stays.
    if (clock - current_animation->restart_time > 0.0f)
        clock = current_animation->restart_time;
    return true;
}

Layout_Item* Layout::AddItem(const char* name)
{
    Layout_Item* item = new Layout_Item(name, this);
    items.Add(item);
    return item;
}

Layout_Item* Layout::GetItemByName(const char* name) const
{
    uint32_t hash = GenerateHashFromString(name != nullptr ? name : "");
    for (unsigned int i = 0; i < items.Count(); ++i) {
        if (items[i]->name_hash == hash)
            return Item(i);
    }
    return nullptr;
}

void Layout::Purge()
{
    if (!assets_loaded)
        return;
    assets_loaded = false;
    for (unsigned int i = 0; i < items.Count(); ++i)
        Item(i)->Purge();
}

void Layout::ReloadAssets()
{
    if (assets_loaded)
        return;
    assets_loaded = true;
    for (unsigned int i = 0; i < items.Count(); ++i)
        Item(i)->ReloadAssets();
}

// A movement has no origin, so the corner of the visible rectangle is left out;
// TransformTouchCoords adds it for points.
Vector2D<float> Layout::ScaleTouchCoords(const Vector2D<float>& v) const
{
    return {v.x * (visible[2] - visible[0]), v.y * (visible[3] - visible[1])};
}

Vector2D<float> Layout::TransformTouchCoords(const Vector2D<float>& v) const
{
    return {visible[0] + (visible[2] - visible[0]) * v.x, visible[1] + (visible[3] - visible[1]) * v.y};
}

void Layout::UseCoordsFrom(const Layout* other)
{
    if (other == nullptr)
        return;
    for (int i = 0; i < 4; ++i) {
        visible[i] = other->visible[i];
        virtual_coords[i] = other->virtual_coords[i];
    }
    // Copied as well, or the next CalcViewMatrices would work out a different rectangle from the
    // same virtual coordinates.
    overscan = other->overscan;
}

bool Layout::IsEditing() const
{
    return current_animation != nullptr && current_animation->edited_item != nullptr &&
           current_animation->edited_item == current_animation->focused_item;
}

void Layout::ExitEditMode()
{
    for (unsigned int i = 0; i < animations.Count(); ++i)
        Animation(i)->ShowKeyboard(nullptr);
}

void Layout::ExecuteCallback(Layout_Object* object, const TString& text)
{
    if (callback == nullptr)
        return;
    // "$score" passes the value of the variable score, empty if it did not exist. The value is
    // copied because the record is only valid until another variable is created.
    if (text[0] == '$')
        callback_argument = FindVariable(GenerateHashFromString(text.c_str() + 1))->value;
    else
        callback_argument = text;
    (*callback)(object, callback_argument);
}

void Layout::SetCallback(const Layout_Callback* new_callback)
{
    // Cloned first: the new callback may be the one held now.
    Layout_Callback* copy = new_callback != nullptr ? new_callback->Clone() : nullptr;
    delete callback;
    callback = copy;
}

}  // namespace QM
