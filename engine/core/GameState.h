#pragma once

#include <cstdint>

#include "engine/core/Array.h"
#include "engine/core/Input.h"
#include "engine/core/QM2String.h"

// The game manager (GameManager.h) is the function-local singleton every
// QM::GameState binds to.

namespace QM {

class Ad;
class GameManager;
class GameState;
class Layout;
class Leaderboards;
class MusicManager;
class Resources;
class Settings;
class SoundManager;

// The five layouts of a state, by role.
enum GameStateLayoutID {
    GameStateLayoutID_Main = 0,
    GameStateLayoutID_Enter = 1,     // transition in
    GameStateLayoutID_Exit = 2,      // transition out
    GameStateLayoutID_Backdrop = 3,
    GameStateLayoutID_Overlay = 4,
    GameStateLayoutID_Count = 5
};

// Bits of GameState::flags, chosen by the states' constructors.
enum : uint32_t {
    // Leaving the state neither clears the songs nor purges resources before
    // the next state has entered.
    GameStateFlag_KeepMusic = 0x01,
    // While this sub-state is current or pending its parent's layouts get no
    // input (unless the parent keeps input).
    GameStateFlag_ModalSubState = 0x02,
    GameStateFlag_KeepInput = 0x04,
    // Drawn in the whole application area.
    GameStateFlag_FullViewport = 0x08,
    // The main layout's overscan flag decides the viewport.
    GameStateFlag_ViewportFromMainLayout = 0x10,
};

// A text's leading decimal integer as atoi reads it, kept within int; 0
// when the text does not start with one.
int ReadLeadingInteger(const char* text);

// The states of one owner (the game manager's top level, or one state's
// sub-states): one current state, at most one requested next state and the
// one that was current before. A change plays the leaving state's exit
// layout until it reports "finished", then the leaving state exits and the
// next one enters with its enter layout running.
class GameStates {
public:
    // owner: the state whose sub-states these are; null for the top level.
    explicit GameStates(GameState* owner);
    GameStates(const GameStates&) = delete;
    GameStates& operator=(const GameStates&) = delete;
    // Deletes every state, the last registered first, without Exit.
    ~GameStates();

    // Takes a state made with new. A second state of an id already present
    // ends the program (a broken build of the game, exit code -1111). False,
    // the state deleted, when the list cannot grow.
    bool RegisterState(GameState* state);
    // The state becomes the pending next state while nothing is current or next.
    void MakeInitialState(GameState* state);
    // Requests a change; the next state, or null when the request is ignored,
    // vetoed or refused. -1 leaves the current state at once for none. At the
    // top level an id that no state has is refused (the screen would stay
    // blank); among sub-states it closes the current one through its exit
    // transition, which the game uses to close a page.
    GameState* ChangeToState(int id);
    // The current state exits at once; nothing is current, next or pending.
    void NoState();
    // Forgets current, next and previous without Exit and deletes every state.
    void Clear();

    // The current state's id, else the next one's, else -1.
    int ActiveID() const;
    // The current state and, down the chain, its current sub-states: the deepest.
    GameState* GetAbsoluteCurrentGameState() const;
    bool IsCurrentStateFinished() const;
    GameState* FindState(int id) const;

    // Carries out a pending change once the leaving state's exit layout has
    // finished; true when a state entered. Any of the services may be null.
    bool HandleStateChange(float dt, Resources* resources, SoundManager* sound_manager, MusicManager* music_manager);
    // Updates the current state and its current sub-states, top down.
    void UpdateCurrent(float dt, Ad* ad);
    // False when nothing is current.
    bool RenderCurrent();

    GameState* current = nullptr;
    GameState* next = nullptr;
    // Current before the last change; after the very first change the entered state itself.
    GameState* previous = nullptr;
    // In registration order; owned.
    Array<GameState*, DeletePolicy_Delete, UniquePolicy_UniqueDontCare, AllocPolicy_Malloc<GameState*, 32u> > states;
    bool change_pending = false;
    Resources* resources;
    GameState* owner;

    static constexpr int duplicate_id_exit_code = -1111;
};

// A screen of the program, or a page or pop-up inside one: up to five
// layouts and the sub-states below it. Derived states override the virtual
// operations; the base keeps the layouts running and drawn.
class GameState {
public:
    // Binds the engine's services (building the game manager on first use).
    explicit GameState(int id);
    GameState(const GameState&) = delete;
    GameState& operator=(const GameState&) = delete;
    // Deletes the layouts and the sub-states; Exit is not called.
    virtual ~GameState();

    // Draws the running transition layouts and latches their end.
    virtual void RenderEnterExit();
    // Each time the state becomes current; states load their layouts here.
    virtual bool Enter();
    // Deletes the layouts; derived states call it after releasing their own objects.
    virtual void Exit();
    virtual void Update();
    virtual void Render();
    virtual void RenderAfterBackdrop();
    virtual void RenderAfterNormal();
    // Window size in pixels, the viewport's aspect ratio and the manager's display factor.
    virtual void SetDisplay(int width, int height, float aspect, float factor);
    virtual void EnteredSubState(GameState* state);
    virtual void Sleep();
    virtual void WakeUp();
    // Offered every platform command, the deepest state first; may change
    // or clear it, and returns true to keep it from the parents.
    virtual bool FilterSpecialCommand(SpecialCommand& command);
    virtual void ReloadLayouts();
    // Asked before a change away from this state; false vetoes it.
    virtual bool WantsToChangeStateTo(int id);

    // Reads a layout file of the resource folder into the slot (replacing
    // its layout) and returns it; a slot outside 0..4 leaves the layout to
    // the caller. A file that does not load gives null and an empty slot,
    // which counts as finished: a missing transition never blocks a change.
    Layout* LoadLayout(GameStateLayoutID slot, const char* name);
    // The files of enter, main, exit, backdrop and overlay; null names are
    // skipped. True when every named file loaded.
    bool LoadStdLayouts(const char* enter, const char* main, const char* exit, const char* backdrop,
                        const char* overlay);
    // Compiles (or brings back the assets of) the slot's layout and starts its animation "main".
    void ActivateLayout(GameStateLayoutID slot);
    // True for an empty slot or a latched end. Unless dont_latch, a layout
    // found finished latches, which this call does not report yet.
    bool IsLayoutFinished(GameStateLayoutID slot, bool dont_latch);
    // An empty slot, or a layout that reports "finished" now.
    bool IsReallyFinished(GameStateLayoutID slot) const;
    void AcceptInput(bool accept);
    void FinishLayouts();
    // The main layout's overscan flag for every layout.
    void NormalizeLayoutOverscan();
    bool IsEditingInLayout() const;

    // Places the viewport for this state: the whole application area with
    // FullViewport, the main layout's overscan flag with
    // ViewportFromMainLayout, else the manager's aspect ratio.
    void ApplyViewport() const;

    // The value of the layout's variable "finished" as a leading decimal
    // integer; non-zero means finished. Reading creates the variable.
    static int FinishedValue(Layout& layout);

    // Written before each Update, in seconds.
    float frame_step = 0.0f;
    Layout* layouts[GameStateLayoutID_Count] = {};
    GameManager* game_manager;
    Input* input;
    SoundManager* sound_manager;
    MusicManager* music_manager;
    Resources* resources;
    Leaderboards* leaderboards;
    Settings* settings;
    uint32_t flags = GameStateFlag_ViewportFromMainLayout;
    // For the derived state's own formatting.
    TString scratch;
    // Non-zero: the slot's layout counts as finished.
    int32_t finished[GameStateLayoutID_Count] = {1, 1, 1, 1, 1};
    // When a change away from this state purges unreferenced resources: 2
    // before the next state enters, 1 after its Enter (what both use stays
    // loaded), 0 before unless KeepMusic, else after.
    int32_t purge_mode = 0;
    // Layouts whose purge was requested are purged in Update.
    bool purge_finished_transitions = false;
    // Bit 1 << slot: purge that layout (set when a transition ends).
    uint32_t purge_requests = 0;
    GameState* parent = nullptr;
    GameStates sub_states;
    int32_t id;
};

}  // namespace QM
