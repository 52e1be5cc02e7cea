/*
 * Drives QM::GameStates and QM::GameState with ProbeState objects that append what happens to them
 * to a shared log, so the order of callbacks can be compared with one list. The container tests go
 * through Running: Add registers states, Enter performs the first change and clears the log, and
 * Frame then runs update, change and render in turn. No transition has to play to its end:
 * SetFinished writes the layout's "finished" variable and the state picks the value up on a later
 * call. Several tests of a single state skip the container and call the state's methods directly.
 */
#include "engine/core/GameState.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstdlib>

#include "engine/core/Display.h"
#include "engine/core/GameManager.h"
#include "engine/core/Resources.h"
#include "engine/media/OpenGLES.h"
#include "engine/online/Ad.h"
#include "tests/engine/core/gamemanager/StateTestSupport.h"
#include "tests/support/FailingRealloc.h"

using namespace state_test;
using QM::GameStateLayoutID_Backdrop;
using QM::GameStateLayoutID_Enter;
using QM::GameStateLayoutID_Exit;
using QM::GameStateLayoutID_Main;
using QM::GameStateLayoutID_Overlay;
using QM::GameStates;

namespace {

constexpr float kStep = 0.02f;

// A container whose first state has entered.
struct Running {
    // With a null owner the container holds top-level states. With an owner it holds that state's
    // sub-states, which changes what a request for an unknown id does.
    explicit Running(QM::GameState* owner = nullptr) : states(owner) {}

    // Every added state is offered as the initial one, but only the first offer counts, so the
    // state added first is the one that Enter brings in. The returned pointer is for looking only;
    // the container has taken the state over.
    ProbeState* Add(int id)
    {
        ProbeState* state = new ProbeState(id, &log);
        EXPECT_TRUE(states.RegisterState(state));
        states.MakeInitialState(state);
        return state;
    }
    // Entering also updates the state once, so its update counter stands at 1 afterwards. Clearing
    // the log lets a test list only the events that follow.
    void Enter()
    {
        EXPECT_TRUE(states.HandleStateChange(kStep, nullptr, nullptr, nullptr));
        log.clear();
    }
    // One frame as the game manager runs it.
    bool Frame()
    {
        // The change sits between update and render: a state that enters here gets its first
        // update inside HandleStateChange and is drawn in the same frame. An end that
        // RenderCurrent notices can therefore only cause a change in the next frame.
        states.UpdateCurrent(kStep, nullptr);
        bool entered = states.HandleStateChange(kStep, nullptr, nullptr, nullptr);
        states.RenderCurrent();
        return entered;
    }

    // Declared before the container so that it is destroyed after it: a ProbeState deleted along
    // with the container still writes "deleted" here.
    Log log;
    GameStates states;
};

// Catalogue entry that notes each purge in the log.
class PurgeProbe : public QM::Resource {
public:
    explicit PurgeProbe(Log* log) : QM::Resource(QM::ResourceType_Texture2D, 1, "probe.png", QM::PATH_FULL), log(log)
    {
    }
    // Writes to the same log as the states, which is what makes the position of the purge relative
    // to "exit" and "enter" visible.
    void PurgeIfUnused() override { log->push_back("purge"); }
    bool LoadPayload() override { return false; }
    void Sleep() override {}
    bool WakeUp() override { return true; }
    Log* log;
};

}  // namespace

TEST(GameStates, FirstStateEntersWithItselfAsPreviousAndIsUpdatedAtOnce)
{
    Running run;
    ProbeState* first = run.Add(1);
    run.Add(2);
    // The second MakeInitialState call did not replace the first state, and ActiveID already
    // reports the waiting state although nothing has entered yet.
    EXPECT_EQ(run.states.next, first);
    EXPECT_EQ(run.states.ActiveID(), 1);
    EXPECT_TRUE(run.states.HandleStateChange(kStep, nullptr, nullptr, nullptr));
    EXPECT_EQ(run.states.current, first);
    EXPECT_EQ(run.states.previous, first);
    EXPECT_EQ(run.states.next, nullptr);
    EXPECT_EQ(run.log, Log({"1 enter"}));
    // The one update comes from HandleStateChange itself, as UpdateCurrent has not been called;
    // last_step shows that the step was handed on before that update.
    EXPECT_EQ(first->updates, 1);
    EXPECT_FLOAT_EQ(first->last_step, kStep);
    // With next consumed there is nothing left to do, so the same call now reports no change.
    EXPECT_FALSE(run.states.HandleStateChange(kStep, nullptr, nullptr, nullptr));
}

TEST(GameStates, ChangeWaitsForTheExitTransitionThenTheNextStateEnters)
{
    Running run;
    ProbeState* leaving = run.Add(1);
    ProbeState* coming = run.Add(2);
    run.Add(3);
    // GiveLayout marks the slot as finished, so the exit layout counts as ended until
    // ChangeToState activates it and resets the value to 0.
    leaving->on_enter = [](ProbeState& s) { GiveLayout(s, GameStateLayoutID_Exit); };
    coming->on_enter = [](ProbeState& s) {
        GiveLayout(s, GameStateLayoutID_Enter);
        GiveLayout(s, GameStateLayoutID_Main);
        GiveLayout(s, GameStateLayoutID_Exit);
    };
    run.Enter();
    QM::Layout* exit = leaving->layouts[GameStateLayoutID_Exit];
    EXPECT_FALSE(exit->compiled) << "the exit layout waits for a change";

    // The return value is the state that is now due to come, not the current one. The request
    // compiles and starts the exit layout at once but leaves the current state in place.
    EXPECT_EQ(run.states.ChangeToState(2), coming);
    EXPECT_TRUE(exit->compiled);
    EXPECT_EQ(leaving->finished[GameStateLayoutID_Exit], 0);
    // The first request wins; later ones are not even asked about.
    EXPECT_EQ(run.states.ChangeToState(3), coming);
    EXPECT_EQ(run.log, Log({"1 asked 2"}));

    // The exit variable is still unset, so the change stays pending. The leaving state keeps being
    // updated meanwhile: one update from Enter plus three frames gives 4.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(run.Frame());
    EXPECT_EQ(run.states.current, leaving);
    EXPECT_EQ(leaving->updates, 4);

    // Found finished while drawn: drawn once more, then the change happens.
    SetFinished(*exit, "2");
    EXPECT_FALSE(run.Frame());
    // The variable's value is stored as it is, 2 and not 1; anything but 0 counts as finished.
    EXPECT_EQ(leaving->finished[GameStateLayoutID_Exit], 2);
    EXPECT_TRUE(run.Frame());
    EXPECT_EQ(run.log, Log({"1 asked 2", "1 exit", "2 enter"}));
    EXPECT_EQ(run.states.current, coming);
    EXPECT_EQ(run.states.previous, leaving);
    // Exit has emptied the layout slots, so the exit pointer taken above must not be used from
    // here on.
    EXPECT_EQ(leaving->layouts[GameStateLayoutID_Exit], nullptr);
    EXPECT_EQ(coming->updates, 1);
    // Entering starts the enter and main layouts, which resets both to 0. The exit layout keeps
    // its 1 and stays uncompiled until this state is left in its turn.
    EXPECT_EQ(coming->finished[GameStateLayoutID_Enter], 0);
    EXPECT_EQ(coming->finished[GameStateLayoutID_Main], 0);
    EXPECT_EQ(coming->finished[GameStateLayoutID_Exit], 1);
    EXPECT_FALSE(coming->layouts[GameStateLayoutID_Exit]->compiled);
}

TEST(GameStates, RequestsThatChangeNothing)
{
    // The last two rows ask for the same unknown id and differ only in the container. Among
    // top-level states the request is dropped; among sub-states it stands, with no state to
    // follow, and the page closes.
    struct Case {
        const char* what;
        int id;
        bool veto;
        bool among_sub_states;
        bool pending;  // the request stands
    } cases[] = {
        {"the current state's own id", 1, false, false, false},
        {"a vetoed change", 2, true, false, false},
        {"an id no top-level state has", 9, false, false, false},
        {"an id no sub-state has closes the page", 9, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The owner has a log of its own so that its notes don't mix with those of the states
        // under test. It is declared before the container, which keeps a pointer to it.
        Log owner_log;
        ProbeState owner(100, &owner_log);
        Running run(c.among_sub_states ? &owner : nullptr);
        ProbeState* current = run.Add(1);
        run.Add(2);
        current->veto = c.veto;
        current->on_enter = [](ProbeState& s) { GiveLayout(s, GameStateLayoutID_Exit); };
        run.Enter();
        EXPECT_EQ(run.states.ChangeToState(c.id), nullptr);
        EXPECT_EQ(run.states.change_pending, c.pending);
        // A standing request has started the exit layout, hence 0. A dropped one must leave the
        // slot at the 1 that GiveLayout stored.
        EXPECT_EQ(current->finished[GameStateLayoutID_Exit], c.pending ? 0 : 1);
        SetFinished(*current->layouts[GameStateLayoutID_Exit], "1");
        // Two frames are needed: the first notices the finished exit layout while drawing, the
        // second carries out the change. In the rows without a request they show that nothing
        // happens late either.
        run.Frame();
        run.Frame();
        EXPECT_EQ(run.states.current, c.pending ? nullptr : current);
    }
}

// Unlike closing a page through an unknown id, this does not wait for the exit layout, even though
// the state has one.
TEST(GameStates, LeavingForNoneExitsAtOnce)
{
    for (bool by_id : {true, false}) {
        SCOPED_TRACE(by_id ? "ChangeToState(-1)" : "NoState()");
        Running run;
        ProbeState* current = run.Add(1);
        current->on_enter = [](ProbeState& s) { GiveLayout(s, GameStateLayoutID_Exit); };
        run.Enter();
        if (by_id)
            EXPECT_EQ(run.states.ChangeToState(-1), nullptr);
        else
            run.states.NoState();
        // There is no "1 asked -1" before the exit: the state is not consulted, so it can't veto
        // leaving for none.
        EXPECT_EQ(run.log, Log({"1 exit"}));
        EXPECT_EQ(run.states.current, nullptr);
        EXPECT_EQ(run.states.previous, nullptr);
        EXPECT_FALSE(run.states.change_pending);
        EXPECT_EQ(run.states.ActiveID(), -1);
    }
}

TEST(GameStates, PurgeComesBeforeOrAfterTheNextStateEnters)
{
    // Mode 0 lets the flag decide: purge first normally, purge last with KeepMusic. Modes 1 and 2
    // override the flag, 1 putting the purge after the next state's entry and 2 before it.
    struct Case {
        uint32_t flags;
        int purge_mode;
        Log expected;
    } cases[] = {
        {0, 0, {"1 exit", "purge", "2 enter"}},
        {QM::GameStateFlag_KeepMusic, 0, {"1 exit", "2 enter", "purge"}},
        {0, 1, {"1 exit", "2 enter", "purge"}},
        {QM::GameStateFlag_KeepMusic, 2, {"1 exit", "purge", "2 enter"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " mode " << c.purge_mode);
        Running run;
        QM::Resources catalogue;
        catalogue.Add(new PurgeProbe(&run.log));
        ProbeState* leaving = run.Add(1);
        run.Add(2);
        leaving->flags |= c.flags;
        leaving->purge_mode = c.purge_mode;
        run.Enter();
        // The leaving state has no exit layout, so the very next HandleStateChange performs the
        // change. Clearing the log afterwards drops the "1 asked 2" note.
        run.states.ChangeToState(2);
        run.log.clear();
        EXPECT_TRUE(run.states.HandleStateChange(kStep, &catalogue, nullptr, nullptr));
        EXPECT_EQ(run.log, c.expected);
    }
}

TEST(GameStates, SecondStateOfAnIdEndsTheProgram)
{
    // This style runs the child as a fresh start of the test binary instead of continuing from a
    // bare fork, which matters if other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // If the second registration returned, the child would reach exit(0) and the test would fail.
    // The expected code is masked because a process reports only the low eight bits of its exit
    // status.
    EXPECT_EXIT(
        {
            GameStates states(nullptr);
            states.RegisterState(new ProbeState(4, nullptr));
            states.RegisterState(new ProbeState(4, nullptr));
            std::exit(0);
        },
        testing::ExitedWithCode(GameStates::duplicate_id_exit_code & 0xFF), "");
}

// Ids must be unique within one container only. Registering also sets the parent: the owner of the
// container for a sub-state, null for a top-level state.
TEST(GameStates, TwoContainersMayHoldTheSameId)
{
    Running run;
    ProbeState* top = run.Add(1);
    EXPECT_TRUE(top->sub_states.RegisterState(new ProbeState(1, nullptr)));
    EXPECT_EQ(top->sub_states.states[0]->parent, top);
    EXPECT_EQ(top->parent, nullptr);
}

#if !defined(ZEPH_SANITIZED)
TEST(GameStates, StateThatCannotBeStoredIsRefused)
{
    Log log;
    GameStates states(nullptr);
    ProbeState* state = new ProbeState(5, &log);
    zeph_test::failing_reallocs = 1;
    // The container owns the state from this call on even when it refuses it: the log shows that
    // it was deleted, so the pointer is dead afterwards. The last registration proves that the
    // failure left the container usable.
    bool stored = states.RegisterState(state);
    zeph_test::failing_reallocs = 0;
    EXPECT_FALSE(stored);
    EXPECT_EQ(states.states.Count(), 0u);
    EXPECT_EQ(log, Log({"5 deleted"}));
    EXPECT_TRUE(states.RegisterState(new ProbeState(5, &log)));
}
#endif

TEST(GameState, FinishedIsTheLeadingIntegerOfTheVariable)
{
    // Parsing skips leading blanks, stops at the first character that isn't a digit and clamps
    // instead of wrapping: "12abc" gives 12, "x1" gives 0 and 99999999999 gives INT_MAX.
    struct Case {
        const char* text;
        int value;
    } cases[] = {{"", 0}, {"0", 0}, {"1", 1}, {"12abc", 12}, {"x1", 0}, {"-3", -3}, {" 7", 7},
                 {"1.000000", 1}, {"99999999999", INT_MAX}};
    QM::Layout layout(nullptr, nullptr, nullptr);
    // Has to come before the loop, as SetFinished creates the variable and the layout is reused
    // for every row.
    EXPECT_EQ(QM::GameState::FinishedValue(layout), 0) << "a missing variable reads as 0";
    for (const Case& c : cases) {
        SetFinished(layout, c.text);
        EXPECT_EQ(QM::GameState::FinishedValue(layout), c.value) << '"' << c.text << '"';
    }
}

// IsReallyFinished reads the layout's variable at once, while IsLayoutFinished answers from the
// stored value. With false as second argument it also stores the new value, but only after
// settling its answer, so the end shows one call later. That delay gives a finished transition one
// more drawing.
TEST(GameState, IsLayoutFinishedReportsALatchedEndOneCallLate)
{
    ProbeState state(1, nullptr);
    EXPECT_TRUE(state.IsLayoutFinished(GameStateLayoutID_Main, false)) << "an empty slot";
    EXPECT_TRUE(state.IsReallyFinished(GameStateLayoutID_Main));
    QM::Layout* main = GiveLayout(state, GameStateLayoutID_Main);
    EXPECT_TRUE(state.IsLayoutFinished(GameStateLayoutID_Main, true)) << "not activated yet";
    state.ActivateLayout(GameStateLayoutID_Main);
    EXPECT_FALSE(state.IsLayoutFinished(GameStateLayoutID_Main, false));
    SetFinished(*main, "1");
    EXPECT_TRUE(state.IsReallyFinished(GameStateLayoutID_Main));
    // Two calls with true in a row both answer false, which shows that such a call stores nothing.
    EXPECT_FALSE(state.IsLayoutFinished(GameStateLayoutID_Main, true)) << "only reports";
    EXPECT_FALSE(state.IsLayoutFinished(GameStateLayoutID_Main, true));
    EXPECT_FALSE(state.IsLayoutFinished(GameStateLayoutID_Main, false)) << "latches now";
    EXPECT_TRUE(state.IsLayoutFinished(GameStateLayoutID_Main, false));
    EXPECT_TRUE(state.IsLayoutFinished(GameStateLayoutID_Main, true));
}

TEST(GameState, TransitionsFadeTheState)
{
    // The enter transition has priority: with both running the alpha is its 0.25, not the exit's
    // 0.5 or a product of the two. With neither running the layouts return to full alpha.
    struct Case {
        bool enter_running;
        bool exit_running;
        float alpha;
    } cases[] = {{true, true, 0.25f}, {false, true, 0.5f}, {false, false, 1.0f}};
    for (const Case& c : cases) {
        ProbeState state(1, nullptr);
        // Starting from 0.75, which no row expects, shows that Update overwrites the alpha in all
        // three cases, including the reset to 1.
        for (auto slot : {GameStateLayoutID_Main, GameStateLayoutID_Backdrop, GameStateLayoutID_Overlay})
            GiveLayout(state, slot)->master_alpha = 0.75f;
        GiveLayout(state, GameStateLayoutID_Enter)->master_alpha = 0.25f;
        GiveLayout(state, GameStateLayoutID_Exit)->master_alpha = 0.5f;
        // Setting the stored value to 0 is enough to make a transition count as running; the
        // layouts need not be activated.
        state.finished[GameStateLayoutID_Enter] = c.enter_running ? 0 : 1;
        state.finished[GameStateLayoutID_Exit] = c.exit_running ? 0 : 1;
        state.Update();
        for (auto slot : {GameStateLayoutID_Main, GameStateLayoutID_Backdrop, GameStateLayoutID_Overlay})
            EXPECT_FLOAT_EQ(state.layouts[slot]->master_alpha, c.alpha) << "slot " << slot;
    }
}

TEST(GameState, LayoutsOfAModalPageAndOfARunningEnterTransitionGetNoInput)
{
    for (bool keep_input : {false, true}) {
        SCOPED_TRACE(keep_input ? "the parent keeps input" : "modal page");
        Running run;
        ProbeState* parent = run.Add(1);
        if (keep_input)
            parent->flags |= QM::GameStateFlag_KeepInput;
        ProbeState* page = new ProbeState(10, &run.log);
        page->flags |= QM::GameStateFlag_ModalSubState;
        ASSERT_TRUE(parent->sub_states.RegisterState(page));
        parent->on_enter = [](ProbeState& s) { GiveLayout(s, GameStateLayoutID_Main); };
        page->on_enter = [](ProbeState& s) {
            for (int slot = 0; slot < QM::GameStateLayoutID_Count; ++slot)
                GiveLayout(s, QM::GameStateLayoutID(slot));
        };
        run.Enter();
        // Entering has already updated the parent once, so the mark is reset here to make it tell
        // about the coming frame only.
        parent->layouts[GameStateLayoutID_Main]->input_was_idle = false;
        // The page container has no current state, so there is nothing to exit and the page enters
        // during the next frame, driven by the parent.
        parent->sub_states.ChangeToState(10);
        run.Frame();
        ASSERT_EQ(parent->sub_states.current, page);
        // The parent is told only after the page's own Enter has run.
        EXPECT_EQ(run.log, Log({"10 enter", "1 entered 10"}));
        EXPECT_EQ(page->updates, 1) << "entered and updated in the same frame";
        // A document that is handed the (idle) input hub notes that it was idle.
        EXPECT_EQ(parent->layouts[GameStateLayoutID_Main]->input_was_idle, keep_input);
        // While the page's enter transition runs, its main and enter layouts are handed the input
        // hub; the exit, backdrop and overlay layouts are not.
        EXPECT_TRUE(page->layouts[GameStateLayoutID_Main]->input_was_idle);
        EXPECT_TRUE(page->layouts[GameStateLayoutID_Enter]->input_was_idle);
        for (auto slot : {GameStateLayoutID_Exit, GameStateLayoutID_Backdrop, GameStateLayoutID_Overlay})
            EXPECT_FALSE(page->layouts[slot]->input_was_idle) << "slot " << slot;
    }
}

TEST(GameState, EndedTransitionIsPurgedWhenTheStateAsksForIt)
{
    for (bool purge : {false, true}) {
        ProbeState state(1, nullptr);
        state.purge_finished_transitions = purge;
        QM::Layout* enter = GiveLayout(state, GameStateLayoutID_Enter);
        state.ActivateLayout(GameStateLayoutID_Enter);
        state.Update();
        SetFinished(*enter, "1");
        // Drawing only notes that the transition has ended and sets the request bit, whether or
        // not the state wants a purge. The following Update clears the bit and drops the assets
        // only if purge_finished_transitions is set.
        state.Render();
        EXPECT_EQ(state.purge_requests, 0x02u);
        state.Update();
        EXPECT_EQ(state.purge_requests, 0u);
        EXPECT_EQ(enter->assets_loaded, !purge);
    }
}

TEST(GameState, PageIsDrawnOnlyWhenTheMainOrOverlayLayoutDrew)
{
    // A missing main layout doesn't hold the page back, even if the overlay shows nothing. Once
    // there is a main layout, it or the overlay must have drawn something.
    struct Case {
        int main;  // 0 none, 1 shows nothing, 2 shows its animation
        int overlay;
        bool page_drawn;
    } cases[] = {{0, 0, true}, {2, 0, true}, {1, 0, false}, {1, 2, true}, {1, 1, false}, {0, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "main " << c.main << " overlay " << c.overlay);
        ProbeState parent(1, nullptr);
        ProbeState* page = new ProbeState(10, nullptr);
        parent.sub_states.RegisterState(page);
        // Made current directly, so the page never enters and the render counter depends on the
        // parent's Render alone.
        parent.sub_states.current = page;
        const std::pair<QM::GameStateLayoutID, int> slots[] = {{GameStateLayoutID_Main, c.main},
                                                               {GameStateLayoutID_Overlay, c.overlay}};
        for (auto [slot, kind] : slots) {
            if (kind == 0)
                continue;
            QM::Layout* layout = GiveLayout(parent, slot);
            // Only an activated layout whose first animation has been taken up has something to
            // show. Kind 1 stays as GiveLayout left it.
            if (kind == 2) {
                parent.ActivateLayout(slot);
                layout->HandleNextAnimation();
            }
        }
        parent.Render();
        EXPECT_EQ(page->renders, c.page_drawn ? 1 : 0);
    }
}

TEST(GameState, ViewportRule)
{
    // Overscan of the main layout matters only together with ViewportFromMainLayout; the last row
    // has overscan but no flag and keeps the narrower viewport.
    struct Case {
        uint32_t flags;
        int main;  // 0 none, 1 without overscan, 2 with overscan
        bool full;
    } cases[] = {
        {QM::GameStateFlag_FullViewport, 0, true},
        {QM::GameStateFlag_ViewportFromMainLayout, 2, true},
        {QM::GameStateFlag_ViewportFromMainLayout, 1, false},
        {QM::GameStateFlag_ViewportFromMainLayout, 0, false},
        {0, 2, false},
    };
    // The manager and the window sizes are shared by the whole test program, so all inputs of the
    // calculation are set here rather than taken as they happen to be.
    QM::GameManager& manager = QM::GameManager::Access();
    QM::window_width = 1024;
    QM::window_height = 768;
    QM::application_width = 1024.0f;
    QM::application_height = 768.0f;
    QM::square_pixel_adjust = 1.0f;
    const float saved_aspect = manager.aspect;
    manager.aspect = 1.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " main " << c.main);
        ProbeState state(1, nullptr);
        // Assigned rather than or-ed, so that no flag set by the constructor can influence the
        // row.
        state.flags = c.flags;
        if (c.main != 0)
            GiveLayout(state, GameStateLayoutID_Main)->overscan = c.main == 2;
        // For the square, a height of 768 at ratio 1 gives a width of 768, and the left edge is
        // (1024 - 768) / 2 = 128.
        state.ApplyViewport();
        // The default window is 1024 x 768; a ratio of 1 gives a centred square.
        const int full[4] = {0, 0, 1024, 768}, square[4] = {128, 0, 768, 768};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(QM::viewport[i], c.full ? full[i] : square[i]) << i;
    }
    // Reached even when a row fails because EXPECT checks don't leave the function; an ASSERT in
    // the loop would skip this and leak the aspect into other tests.
    manager.aspect = saved_aspect;
}

TEST(GameStates, AdIsTriggeredOnceTheEnterTransitionHasEnded)
{
    for (bool enter_running : {true, false}) {
        Running run;
        ProbeState* state = run.Add(7);
        // A state without an enter layout counts as having finished entering, which stands for the
        // ended transition here.
        if (enter_running)
            state->on_enter = [](ProbeState& s) { GiveLayout(s, GameStateLayoutID_Enter); };
        run.Enter();
        QM::Ad ad("ad");
        run.states.UpdateCurrent(kStep, &ad);
        EXPECT_EQ(ad.show_countdown, enter_running ? 0u : 1u);
    }
}
