#pragma once

#include <cstdint>

#include "engine/core/Array.h"
#include "engine/core/Closure.h"
#include "engine/core/QM2String.h"
#include "engine/core/Vector.h"
#include "engine/layout/LayoutAnimation.h"
#include "engine/layout/LayoutBase.h"
#include "engine/layout/LayoutEvents.h"
#include "engine/layout/LayoutItem.h"
#include "engine/layout/LayoutValues.h"

// Numbers in variables and value texts are read by QM::ReadLayoutNumber
// (atof's result, quicker) and written as "%f" writes them; every call into
// textures, fonts, models, sound and music is in
// engine/layout/LayoutMedia.cpp. Items take their assets when the document
// compiles (Layout_Item::Compile; drawing's retry for an item without one is
// RetryAsset, at most once a drawn frame). Tests build documents in code with
// tests/engine/layout/LayoutTestSupport.h (LoadText reads layout text).

namespace QM {

class Input;
class Leaderboards;
class MusicManager;
class SoundManager;
class Texture2D;

typedef ClosureDispatcher_2<Layout_Object*, const TString&> Layout_Callback;

// A layout document: the items of a menu, heads-up display or transition,
// the animations that show them, a table of up to 256 text variables and a
// clock. One animation runs at a time: a selected animation is pending and
// becomes current at the next Update. Owners call Update, then Render, every
// frame; the game reads and writes the variables.
class Layout {
public:
    // Any of the services may be null; none is owned.
    Layout(SoundManager* sound_manager, MusicManager* music_manager, Leaderboards* leaderboards);
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;
    ~Layout();

    // The running state and the variables; items and animations stay.
    void Free();
    // Once: takes every item's assets, compiles every animation.
    void Compile();
    // Clock 0, variables back to their defaults, every animation reset.
    void Reset();
    // A freshly loaded copy of the file that carries the variables and the
    // running state over; the caller replaces its pointer with the result
    // (this document may then be gone). Without a file name, or when the file
    // does not load, this document itself.
    Layout* Reload();
    // What Reload carries from the old document into the fresh one: the
    // variables, the clock and the running state, the callback, and the
    // animations of the same names as current and pending.
    void TakeOverRunningState(const Layout& old);

    void Update(float dt, Input* input);
    // Draws the current animation; false when there is none.
    bool Render();
    // The visible rectangle from the virtual coordinates and, with overscan,
    // the screen's aspect ratio.
    void CalcViewMatrices();
    // The visible rectangle as the render layer's orthographic projection (y
    // down), and the master rotation about the rotation centre.
    void ApplyViewMatrices();

    // Named "main" when the name is null or empty.
    Layout_Animation* AddAnimation(const char* name);
    // The first animation of that name, or the first of all; the pending one
    // unless it is the current one.
    void SelectAnimation(const char* name);
    void SelectAnimation(uint32_t name_hash);
    // The pending animation becomes current; true when one did, else whether
    // one is current.
    bool HandleNextAnimation();
    bool IsAnimationFinished() const { return current_animation == nullptr; }

    Layout_Item* AddItem(const char* name);
    Layout_Item* GetItemByName(const char* name) const;
    Layout_Item* Item(unsigned int i) const { return static_cast<Layout_Item*>(items[i]); }
    Layout_Animation* Animation(unsigned int i) const { return static_cast<Layout_Animation*>(animations[i]); }

    // Assets of the items: released while sleeping, requested again on waking.
    void Purge();
    void ReloadAssets();
    // Holds the catalogue's texture of that id (bound once) for the life of
    // the document; nothing when there is none or it does not load.
    void PreloadTexture(uint32_t id);

    // Normalised touch movement and point (0..1 across the screen) in layout units.
    Vector2D<float> ScaleTouchCoords(const Vector2D<float>& v) const;
    Vector2D<float> TransformTouchCoords(const Vector2D<float>& v) const;
    void UseCoordsFrom(const Layout* other);

    bool IsEditing() const;
    void ExitEditMode();

    // Sound and music; each does nothing without the manager it needs.
    void PlaySoundFx(uint32_t id);
    void BufferSound(uint32_t id);
    void PlayMusic(uint32_t id);
    void BufferMusic(uint32_t id);
    void ClearMusic();
    void SetMusicVolume(float volume);
    void SetMasterVolume(float volume);

    // Variables (the table is kept sorted by name hash). FindVariable creates
    // a missing variable; the record stays valid until the next one is made.
    // When all 256 slots are taken a new name is refused: its lookups get a
    // scratch record outside the table, emptied each time, and writes to it
    // are lost.
    Layout_Variable* FindVariable(uint32_t name_hash);
    bool ExistsVariable(const char* name);
    // The text through the operator language; make_default also makes the
    // result the default.
    void SetVariable(uint32_t name_hash, const TString& text, bool make_default);
    bool CompareVariable(uint32_t name_hash, const TString& text, LayoutIfComparism comparison);
    // The value of the variable of that name, created empty when missing.
    TString& GetVariable(const char* name);
    // The value becomes the number's decimal text ("%d"), no operator read;
    // the default stays.
    void SetVariable(const char* name, int value);
    void ClearVariables();
    void ResetVariables();
    void CopyVariablesFrom(const Layout* other);
    // Null: every variable's default becomes its value.
    void MakeCurrentVarValueDefault(const char* name);
    // '$' and a name: that variable's value string; else the text itself.
    TString& ReturnStringToModify(TString& text);
    const char* ReturnStringOrVarContent(const char* text);

    // Hands the text ('$': a variable's value) to the installed callback.
    void ExecuteCallback(Layout_Object* object, const TString& text);
    // Keeps a clone; null removes the callback.
    void SetCallback(const Layout_Callback* callback);

    float clock = 0.0f;
    // Multiplies the alpha of everything drawn.
    float master_alpha = 1.0f;
    Layout_Animation* current_animation = nullptr;
    Layout_Animation* pending_animation = nullptr;
    // Every layout item in creation order, group children included.
    Array<Layout_Object*, DeletePolicy_Delete> items;
    Array<Layout_Object*, DeletePolicy_Delete> animations;
    Layout_Variable* variables;
    unsigned int variable_count = 0;
    unsigned int last_hit = 0;
    // x0, y0, x1, y1 of layout space shown on screen.
    float visible[4] = {0.0f, 0.0f, 480.0f, 320.0f};
    // x0, y0, x1, y1 of layout space that the file's positions are given in.
    float virtual_coords[4] = {0.0f, 0.0f, 480.0f, 320.0f};
    bool overscan = false;
    float rotation_center[2] = {0.0f, 0.0f};
    float master_rotation = 0.0f;
    SoundManager* sound_manager;
    MusicManager* music_manager;
    Leaderboards* leaderboards;
    bool accept_input = true;
    bool wait_for_idle_input = true;
    bool input_was_idle = false;
    bool keep_input = false;
    // The eased factor of the key whose variables are being set.
    float key_factor = 0.0f;
    // This frame's time step after the animation speed.
    float step = 0.0f;
    // Frames drawn (Render), so that drawing retries a missing asset at most
    // once a frame.
    unsigned int render_frame = 0;
    float animation_speed = 1.0f;
    // The animation item being updated or whose event runs.
    Layout_AnimationItem* event_item = nullptr;
    TString callback_argument;
    Layout_Callback* callback = nullptr;
    TString file_name;
    // One reference each.
    Array<Texture2D*> preloaded_textures;
    bool compiled = false;
    bool assets_loaded = false;

private:
    int SearchVariable(uint32_t name_hash);
    Layout_Animation* GetAnimationByNameHash(uint32_t name_hash) const;
    // Reads the file into a new document for Reload.
    static bool LoadForReload(Layout& fresh, const char* path);
    void ReleasePreloadedTextures();

    // The text and the operand of the operator running in SetVariable.
    TString command;
    TString operand;
};

}  // namespace QM
