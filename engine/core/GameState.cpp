/*
 * Switches between the program's screens, at the top level and inside a screen alike, and keeps
 * the current one updated and drawn. ChangeToState only records a request and starts the exit
 * layout; a later HandleStateChange carries it out once that layout's entry in finished is set,
 * which normally happens while drawing, in RenderEnterExit. A change with an exit layout therefore
 * needs rendering to go on between updates. UpdateCurrent walks down the chain of current
 * sub-states and carries out their pending changes on the way, while drawing recurses through
 * GameState::Render.
 */
#include "engine/core/GameState.h"

#include <climits>
#include <cstdlib>

#include "engine/core/FileIO.h"
#include "engine/core/GameManager.h"
#include "engine/core/Hash.h"
#include "engine/core/Resources.h"
#include "engine/core/Settings.h"
#include "engine/layout/Layout.h"
#include "engine/layout/LayoutFromXML.h"
#include "engine/media/Music.h"
#include "engine/media/OpenGLES.h"
#include "engine/online/Ad.h"

namespace QM {

namespace {

// Computed at compile time with the case-sensitive hash, so a layout variable spelled "Finished"
// would not match.
constexpr uint32_t kHashFinished = GenerateHashFromString("finished");
constexpr uint32_t kHashMain = GenerateHashFromString("main");

}  // namespace

int ReadLeadingInteger(const char* text)
{
    long value = std::strtol(text, nullptr, 10);
    // Matters where long is wider than int: "3000000000" then becomes 2147483647 instead of
    // wrapping to a negative number. Where both have 32 bits, strtol has already stopped at the
    // limit.
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return int(value);
}

// ---------------------------------------------------------------------------
// The container

GameStates::GameStates(GameState* owner) : resources(&Resources::Access()), owner(owner) {}

GameStates::~GameStates() = default;

bool GameStates::RegisterState(GameState* state)
{
    if (state == nullptr)
        return false;
    if (FindState(state->id) != nullptr) {
        delete state;
        std::exit(duplicate_id_exit_code);
    }
    // Null at the top level. GameState::Update tells a sub-state from a top-level state by this
    // pointer.
    state->parent = owner;
    if (states.Add(state) == 0) {
        delete state;
        return false;
    }
    return true;
}

void GameStates::MakeInitialState(GameState* state)
{
    if (current != nullptr || next != nullptr)
        return;
    // With no current state, HandleStateChange has no exit layout to wait for and enters this one
    // on its next call.
    next = state;
    change_pending = true;
}

GameState* GameStates::FindState(int id) const
{
    for (GameState* state : states) {
        if (state->id == id)
            return state;
    }
    return nullptr;
}

GameState* GameStates::ChangeToState(int id)
{
    if (id == -1) {
        NoState();
        return nullptr;
    }
    // The first request wins: while a next state is waiting, a call for another id changes nothing
    // and gets the waiting state back.
    if (next != nullptr)
        return next;
    // Pending without a next state means that the current sub-state is closing to none; new
    // requests are ignored until that is done.
    if (change_pending)
        return nullptr;
    GameState* target = FindState(id);
    if (current != nullptr) {
        // The veto is also asked when no state has the id, so a page can refuse to be closed.
        if (id == current->id || !current->WantsToChangeStateTo(id))
            return nullptr;
    }
    // Without a current top-level state nothing is drawn at all.
    if (target == nullptr && owner == nullptr)
        return nullptr;
    // May be null here among sub-states, which is why change_pending is kept apart from next.
    next = target;
    change_pending = true;
    // Clears the exit slot's latch, which makes HandleStateChange wait. With an empty slot nothing
    // is cleared and the change goes through at the next call.
    if (current != nullptr)
        current->ActivateLayout(GameStateLayoutID_Exit);
    return next;
}

void GameStates::NoState()
{
    // Exit runs before the pointers are reset, so the state still sees itself as current; a change
    // it requests from there is wiped by the lines below. No exit layout is played, and no sounds,
    // songs or resources are released here.
    if (current != nullptr)
        current->Exit();
    current = next = previous = nullptr;
    change_pending = false;
}

void GameStates::Clear()
{
    // The pointers go first, so none of them refers to a state that the list is deleting.
    current = next = previous = nullptr;
    change_pending = false;
    states.Clear();
}

int GameStates::ActiveID() const
{
    if (current != nullptr)
        return current->id;
    if (next != nullptr)
        return next->id;
    return -1;
}

GameState* GameStates::GetAbsoluteCurrentGameState() const
{
    GameState* state = current;
    while (state != nullptr && state->sub_states.current != nullptr)
        state = state->sub_states.current;
    return state;
}

bool GameStates::IsCurrentStateFinished() const
{
    // A waiting next state means that the current one is still on its way out, so it does not
    // count as finished yet.
    if (next != nullptr)
        return false;
    if (current == nullptr || current->layouts[GameStateLayoutID_Main] == nullptr)
        return true;
    return GameState::FinishedValue(*current->layouts[GameStateLayoutID_Main]) != 0;
}

bool GameStates::HandleStateChange(float dt, Resources* resources, SoundManager* sound_manager,
                                   MusicManager* music_manager)
{
    if (!change_pending)
        return false;
    bool late_purge = false;
    if (GameState* leaving = current) {
        // Tests the latch, not the layout's variable. RenderEnterExit sets the latch and still
        // draws that frame, so the last picture of the transition is shown before the layout is
        // deleted.
        if (leaving->layouts[GameStateLayoutID_Exit] != nullptr && leaving->finished[GameStateLayoutID_Exit] == 0)
            return false;
        // Must precede the purge: it drops the layouts, whose resources could otherwise still be
        // in use.
        leaving->Exit();
        bool keep_music = (leaving->flags & GameStateFlag_KeepMusic) != 0;
        if (sound_manager != nullptr)
            sound_manager->ClearSounds();
        if (music_manager != nullptr && !keep_music)
            music_manager->ClearSongs();
        // For example, mode 0 with KeepMusic purges late, mode 0 without it early, and mode 1 late
        // in both cases, though without KeepMusic the songs are still cleared above.
        bool early_purge = leaving->purge_mode == 2 || (leaving->purge_mode == 0 && !keep_music);
        late_purge = !early_purge;
        if (early_purge && resources != nullptr)
            resources->PurgeUnused();
        previous = leaving;
    } else {
        previous = next;
    }
    // Current and the pending flag are settled before Enter runs, so Enter sees its own state as
    // current and may itself request a further change.
    current = next;
    next = nullptr;
    change_pending = false;
    // A sub-state was closed with nothing to follow. The result is false although the change is
    // done, so UpdateCurrent goes on and finds no current state below.
    if (current == nullptr) {
        if (late_purge && resources != nullptr)
            resources->PurgeUnused();
        return false;
    }
    GameState* entered = current;
    GameManager& manager = GameManager::Access();
    manager.NeedsClearHint(1);
    entered->Enter();
    // Always the top-level state, even when a sub-state has just entered. It comes after Enter
    // because the viewport can depend on a main layout loaded there.
    if (manager.states.current != nullptr)
        manager.UpdateDisplayForState();
    entered->NormalizeLayoutOverscan();
    if (late_purge && resources != nullptr)
        resources->PurgeUnused();
    // The exit layout is left out: its latch stays set until ChangeToState starts it.
    entered->ActivateLayout(GameStateLayoutID_Enter);
    entered->ActivateLayout(GameStateLayoutID_Main);
    entered->ActivateLayout(GameStateLayoutID_Backdrop);
    entered->ActivateLayout(GameStateLayoutID_Overlay);
    if (owner != nullptr)
        owner->EnteredSubState(entered);
    // Gives the new state its first update within the same call. The null ad keeps this pass from
    // triggering one.
    UpdateCurrent(dt, nullptr);
    return true;
}

void GameStates::UpdateCurrent(float dt, Ad* ad)
{
    GameStates* container = this;
    while (GameState* state = container->current) {
        // An ad is triggered only once the enter transition is over or when there is none, and
        // then on each update with the id of each state on the chain.
        if (ad != nullptr &&
            (state->layouts[GameStateLayoutID_Enter] == nullptr || state->finished[GameStateLayoutID_Enter] != 0))
            ad->Trigger(state->id, 1);
        state->frame_step = dt;
        state->Update();
        // The null managers mean that a sub-state change never stops sounds or songs. When a state
        // entered, HandleStateChange has already updated it and its sub-states, so going on would
        // update them twice in one frame.
        if (state->sub_states.HandleStateChange(dt, resources, nullptr, nullptr))
            return;
        container = &state->sub_states;
    }
}

bool GameStates::RenderCurrent()
{
    if (current == nullptr)
        return false;
    current->Render();
    return true;
}

// ---------------------------------------------------------------------------
// The state

GameState::GameState(int id) : sub_states(this), id(id)
{
    // The service pointers are copied once. LoadLayout hands these copies to new layouts, so the
    // manager's services have to be in place before a state is built.
    GameManager& manager = GameManager::Access();
    game_manager = &manager;
    input = &manager.input;
    sound_manager = manager.sound_manager;
    music_manager = manager.music_manager;
    resources = manager.resources;
    leaderboards = &manager.leaderboards;
    settings = manager.settings;
}

GameState::~GameState()
{
    for (Layout*& layout : layouts) {
        delete layout;
        layout = nullptr;
    }
    sub_states.Clear();
}

// The variable holds text, so "1" gives 1 and counts as finished, while "0.5" gives 0 and does
// not.
int GameState::FinishedValue(Layout& layout)
{
    return ReadLeadingInteger(layout.FindVariable(kHashFinished)->value.c_str());
}

void GameState::RenderEnterExit()
{
    // The purge bits must equal 1 << slot, as Update tests them: Enter is slot 1, so 0x02, and
    // Exit is slot 2, so 0x04.
    static const struct {
        GameStateLayoutID slot;
        uint32_t purge_bit;
    } transitions[2] = {{GameStateLayoutID_Enter, 0x02}, {GameStateLayoutID_Exit, 0x04}};
    for (const auto& t : transitions) {
        Layout* layout = layouts[t.slot];
        if (layout == nullptr || finished[t.slot] != 0)
            continue;
        int value = FinishedValue(*layout);
        if (value != 0)
            finished[t.slot] = value;
        layout->Render();
        // Only a request: the purge waits for the next Update, since the layout has just been
        // drawn.
        if (value != 0)
            purge_requests |= t.purge_bit;
    }
}

bool GameState::Enter()
{
    return true;
}

void GameState::Exit()
{
    for (Layout*& layout : layouts) {
        delete layout;
        layout = nullptr;
    }
}

void GameState::Update()
{
    // The requests are dropped even when purge_finished_transitions is off, so switching it on
    // later does not purge transitions that ended before.
    if (purge_requests != 0) {
        if (purge_finished_transitions) {
            for (int slot = 0; slot < GameStateLayoutID_Count; ++slot) {
                if (layouts[slot] != nullptr && (purge_requests & (1u << slot)) != 0)
                    layouts[slot]->Purge();
            }
            if (resources != nullptr)
                resources->PurgeUnused();
        }
        purge_requests = 0;
    }

    Input* layout_input = input;
    // A pending sub-state is looked at only when none is current; otherwise the current one alone
    // decides about the input.
    GameState* modal = sub_states.current != nullptr ? sub_states.current : sub_states.next;
    if (modal != nullptr && (modal->flags & GameStateFlag_ModalSubState) != 0 && (flags & GameStateFlag_KeepInput) == 0)
        layout_input = nullptr;

    static const GameStateLayoutID order[GameStateLayoutID_Count] = {
        GameStateLayoutID_Main, GameStateLayoutID_Enter, GameStateLayoutID_Exit, GameStateLayoutID_Backdrop,
        GameStateLayoutID_Overlay};
    for (GameStateLayoutID slot : order) {
        Layout* layout = layouts[slot];
        // Reads the layout's own variable, not the latch: a slot latched by FinishLayouts keeps
        // being updated until its layout reports the end itself.
        if (layout == nullptr || FinishedValue(*layout) != 0)
            continue;
        layout->Update(frame_step, layout_input);
        // A sub-state's other layouts wait for its enter transition.
        if (parent != nullptr && slot == GameStateLayoutID_Enter)
            layout_input = nullptr;
    }

    // Runs after the updates so that the fade uses this frame's value. With the enter layout at
    // 0.25, main, backdrop and overlay are all drawn at 0.25; enter takes precedence over exit,
    // and without a running transition the value is 1.
    if (Layout* main = layouts[GameStateLayoutID_Main]) {
        float alpha = 1.0f;
        Layout* enter = layouts[GameStateLayoutID_Enter];
        Layout* exit = layouts[GameStateLayoutID_Exit];
        if (enter != nullptr && finished[GameStateLayoutID_Enter] == 0)
            alpha = enter->master_alpha;
        else if (exit != nullptr && finished[GameStateLayoutID_Exit] == 0)
            alpha = exit->master_alpha;
        main->master_alpha = alpha;
        if (layouts[GameStateLayoutID_Backdrop] != nullptr)
            layouts[GameStateLayoutID_Backdrop]->master_alpha = alpha;
        if (layouts[GameStateLayoutID_Overlay] != nullptr)
            layouts[GameStateLayoutID_Overlay]->master_alpha = alpha;
    }
}

void GameState::Render()
{
    Layout* backdrop = layouts[GameStateLayoutID_Backdrop];
    // An empty backdrop slot still calls the hook; a backdrop whose Render returns false holds it
    // back.
    if (backdrop == nullptr || backdrop->Render())
        RenderAfterBackdrop();
    // Starts true so that a state without a main layout still draws its sub-states.
    bool drawn = true;
    if (Layout* main = layouts[GameStateLayoutID_Main]) {
        drawn = main->Render();
        if (drawn)
            RenderAfterNormal();
    }
    // Render stands first in the expression so that the overlay is drawn whatever main returned.
    // One of the two succeeding is enough for the sub-states to be drawn.
    if (Layout* overlay = layouts[GameStateLayoutID_Overlay])
        drawn = overlay->Render() || drawn;
    if (drawn && sub_states.current != nullptr)
        sub_states.current->Render();
    // Last, so that the transitions lie over the sub-states too.
    RenderEnterExit();
}

void GameState::RenderAfterBackdrop() {}

void GameState::RenderAfterNormal() {}

// Passes the call down one level, as Sleep and WakeUp do. An override that does not call the base
// version cuts off the sub-states below it.
void GameState::SetDisplay(int width, int height, float aspect, float factor)
{
    if (sub_states.current != nullptr)
        sub_states.current->SetDisplay(width, height, aspect, factor);
}

void GameState::EnteredSubState(GameState* state)
{
    (void)state;
}

void GameState::Sleep()
{
    if (sub_states.current != nullptr)
        sub_states.current->Sleep();
}

void GameState::WakeUp()
{
    if (sub_states.current != nullptr)
        sub_states.current->WakeUp();
}

bool GameState::FilterSpecialCommand(SpecialCommand& command)
{
    (void)command;
    return false;
}

void GameState::ReloadLayouts()
{
    for (Layout*& layout : layouts) {
        // Reload returns the layout to use from now on, so the slot must take the result.
        if (layout != nullptr)
            layout = layout->Reload();
    }
    if (sub_states.current != nullptr)
        sub_states.current->ReloadLayouts();
}

bool GameState::WantsToChangeStateTo(int id)
{
    (void)id;
    return true;
}

Layout* GameState::LoadLayout(GameStateLayoutID slot, const char* name)
{
    Layout* layout = new Layout(sound_manager, music_manager, leaderboards);
    const char* path = name != nullptr ? PathBuilder::Access().BuildCPath(name, PATH_RESOURCES) : nullptr;
    // A layout that does not load would never report "finished" and so
    // could never be left: it is dropped, and the empty slot counts as finished.
    if (path == nullptr || !LayoutFromXML().Load(*layout, path, false)) {
        delete layout;
        layout = nullptr;
    }
    if (slot >= 0 && slot < GameStateLayoutID_Count) {
        delete layouts[slot];
        // A freshly loaded layout counts as finished until ActivateLayout starts it, so
        // RenderEnterExit does not draw it before then.
        finished[slot] = 1;
        layouts[slot] = layout;
    }
    return layout;
}

bool GameState::LoadStdLayouts(const char* enter, const char* main, const char* exit, const char* backdrop,
                               const char* overlay)
{
    const struct {
        GameStateLayoutID slot;
        const char* name;
    } files[GameStateLayoutID_Count] = {{GameStateLayoutID_Enter, enter},
                                        {GameStateLayoutID_Main, main},
                                        {GameStateLayoutID_Exit, exit},
                                        {GameStateLayoutID_Backdrop, backdrop},
                                        {GameStateLayoutID_Overlay, overlay}};
    bool all = true;
    for (const auto& f : files) {
        // A failed file does not stop the loop; the remaining layouts are still loaded.
        if (f.name != nullptr && LoadLayout(f.slot, f.name) == nullptr)
            all = false;
    }
    return all;
}

void GameState::ActivateLayout(GameStateLayoutID slot)
{
    Layout* layout = layouts[slot];
    if (layout == nullptr)
        return;
    // Both branches can take long, so SlowFrame follows: with the fixed step, the loading time
    // does not make the animation that starts here jump ahead.
    if (!layout->compiled) {
        layout->Compile();
        game_manager->SlowFrame();
    } else if (!layout->assets_loaded) {
        layout->ReloadAssets();
        game_manager->SlowFrame();
    }
    layout->SelectAnimation(kHashMain);
    finished[slot] = 0;
    layout->clock = 0.0f;
}

bool GameState::IsLayoutFinished(GameStateLayoutID slot, bool dont_latch)
{
    Layout* layout = layouts[slot];
    if (layout == nullptr || finished[slot] != 0)
        return true;
    // Answers from the latch alone, so a layout that has ended but is not latched yet gives false;
    // IsReallyFinished reads the layout itself.
    if (dont_latch)
        return false;
    int value = FinishedValue(*layout);
    // Latching a transition here also ends its drawing in RenderEnterExit, which then makes no
    // purge request for it.
    if (value != 0)
        finished[slot] = value;
    return false;
}

bool GameState::IsReallyFinished(GameStateLayoutID slot) const
{
    return layouts[slot] == nullptr || FinishedValue(*layouts[slot]) != 0;
}

void GameState::AcceptInput(bool accept)
{
    for (Layout* layout : layouts) {
        if (layout != nullptr)
            layout->accept_input = accept;
    }
}

// Sets only the latches, so a waiting change goes through at the next HandleStateChange even if
// the exit layout is still running.
void GameState::FinishLayouts()
{
    for (int32_t& latch : finished)
        latch = 1;
}

void GameState::NormalizeLayoutOverscan()
{
    Layout* main = layouts[GameStateLayoutID_Main];
    if (main == nullptr)
        return;
    for (Layout* layout : layouts) {
        if (layout != nullptr)
            layout->overscan = main->overscan;
    }
}

bool GameState::IsEditingInLayout() const
{
    for (Layout* layout : layouts) {
        if (layout != nullptr && layout->IsEditing())
            return true;
    }
    return sub_states.current != nullptr && sub_states.current->IsEditingInLayout();
}

void GameState::ApplyViewport() const
{
    bool full = false;
    // FullViewport wins over the main layout's flag. A state with neither bit, or without a main
    // layout to ask, passes false.
    if ((flags & GameStateFlag_FullViewport) != 0)
        full = true;
    else if ((flags & GameStateFlag_ViewportFromMainLayout) != 0 && layouts[GameStateLayoutID_Main] != nullptr)
        full = layouts[GameStateLayoutID_Main]->overscan;
    BeginFrame(game_manager->aspect, full);
}

}  // namespace QM
