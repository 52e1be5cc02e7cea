/*
 * Drives layout documents built in code through selection, timing, input, coordinates, callbacks
 * and focus, and reads the results straight from their fields. Selecting an animation only marks
 * it as pending; the next Update, or HandleNextAnimation, makes it current, and later updates move
 * its items along the clock. The documents have no sound or music manager, so nothing here needs
 * an audio device. Screen size, design orientation and the on-screen keyboard are global, so tests
 * that use them set them first, and the screen values are put back afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Display.h"
#include "engine/core/Input.h"
#include "engine/core/Keyboard.h"
#include "engine/layout/Layout.h"
#include "engine/media/OpenGLES.h"
#include "tests/engine/layout/LayoutTestSupport.h"

namespace {

using layout_test::AddFallback;
using layout_test::AddKeyX;
using layout_test::CallbackLog;
using layout_test::Get;
using layout_test::H;
using layout_test::Interp;
using layout_test::Set;

// Two animations "a" and "b" showing one item; each key moves it to x.
struct TwoAnimations {
    QM::Layout layout{nullptr, nullptr, nullptr};
    // Both pointers come from layout.AddAnimation and are never deleted here.
    QM::Layout_Animation* a;
    QM::Layout_Animation* b;

    TwoAnimations()
    {
        layout_test::AddItem(layout, "box");
        a = layout.AddAnimation("a");
        b = layout.AddAnimation("b");
        // The x value tells which animation placed the item last: 1 for a, 2 for b. With the key
        // at time 0 it holds from the first update on.
        AddKeyX(AddFallback(a->AddAnimationItem("box")), 0.0f, 1.0f);
        AddKeyX(AddFallback(b->AddAnimationItem("box")), 0.0f, 2.0f);
        layout.Compile();
    }
};

TEST(LayoutDocument, AnimationSelection)
{
    // A document without animations accepts every call: nothing becomes pending, it counts as
    // finished, and its clock stays at 0 even after an update of 0.5.
    QM::Layout empty(nullptr, nullptr, nullptr);
    empty.SelectAnimation("main");
    EXPECT_EQ(empty.pending_animation, nullptr);
    empty.Update(0.5f, nullptr);
    EXPECT_TRUE(empty.IsAnimationFinished());
    EXPECT_EQ(empty.clock, 0.0f);
    EXPECT_FALSE(empty.HandleNextAnimation());

    TwoAnimations d;
    // An unknown name does not leave the document without an animation; the first one is pending.
    d.layout.SelectAnimation("no such animation");
    EXPECT_EQ(d.layout.pending_animation, d.a);
    d.layout.Update(0.25f, nullptr);
    EXPECT_EQ(d.layout.current_animation, d.a);
    EXPECT_EQ(d.layout.pending_animation, nullptr);
    EXPECT_FALSE(d.layout.IsAnimationFinished());
    // The first update only made the animation current at item time 0, so after two updates of
    // 0.25 the item stands at 0.25, not 0.5.
    d.layout.Update(0.25f, nullptr);
    QM::Layout_AnimationItem* item = d.a->Item(0);
    EXPECT_EQ(item->item_time, 0.25f);

    // The current animation selected again keeps running, not reset.
    d.layout.SelectAnimation(H("a"));
    EXPECT_EQ(d.layout.pending_animation, nullptr);
    EXPECT_EQ(item->item_time, 0.25f);
    d.layout.SelectAnimation("b");
    EXPECT_EQ(d.layout.pending_animation, d.b);
    // Switches at once, without an update, and returns true because something was pending.
    EXPECT_TRUE(d.layout.HandleNextAnimation());
    EXPECT_EQ(d.layout.current_animation, d.b);
}

TEST(LayoutDocument, SwitchingLowersTheClockToTheRestartTime)
{
    struct Case {
        // The clock after a switch is the lower of the clock and the new animation's restart time:
        // 3.5 with a restart of 1.0 becomes 1.0, while a restart of 5.0 leaves it at 3.5.
        float restart, clock, after;
    } cases[] = {{0.0f, 3.5f, 0.0f}, {5.0f, 3.5f, 3.5f}, {1.0f, 3.5f, 1.0f}, {1.0f, 1.0f, 1.0f}};
    for (const Case& c : cases) {
        TwoAnimations d;
        d.b->restart_time = c.restart;
        d.layout.SelectAnimation("a");
        // A step of zero makes "a" current without moving the clock, which is then set by hand.
        // The zero step after the second selection likewise shows the switch alone.
        d.layout.Update(0.0f, nullptr);
        d.layout.clock = c.clock;
        d.layout.SelectAnimation("b");
        d.layout.Update(0.0f, nullptr);
        EXPECT_EQ(d.layout.clock, c.after) << c.restart << " " << c.clock;
        EXPECT_EQ(d.b->Item(0)->current_values.position.x.value, 2.0f);
    }
}

TEST(LayoutDocument, ClockStepsAndStartDelay)
{
    TwoAnimations d;
    // At speed 2 an update of 0.25 is a step of 0.5. Items are updated with the clock from before
    // the step, so the four updates see 0, 0.5, 1.0 and 1.5. With a delay of 1.0 the item starts
    // in the third at item time 0 and reaches 0.5 in the fourth.
    d.layout.animation_speed = 2.0f;
    d.a->start_delay = 1.0f;
    d.layout.SelectAnimation("a");
    QM::Layout_AnimationItem* item = d.a->Item(0);
    d.layout.Update(0.25f, nullptr);
    EXPECT_EQ(d.layout.step, 0.5f);
    EXPECT_EQ(d.layout.clock, 0.5f);
    d.layout.Update(0.25f, nullptr);
    EXPECT_EQ(item->current_values.position.x.value, 0.0f);  // not updated before the delay
    // The animation notes the time of the second update although its item is still waiting.
    EXPECT_EQ(d.a->last_time, 0.5f);
    d.layout.Update(0.25f, nullptr);
    EXPECT_EQ(item->item_time, 0.0f);
    EXPECT_EQ(item->current_values.position.x.value, 1.0f);
    EXPECT_EQ(d.layout.event_item, item);
    d.layout.Update(0.25f, nullptr);
    EXPECT_EQ(item->item_time, 0.5f);  // clock minus the delay
}

TEST(LayoutDocument, InputWaitsUntilEverythingWasIdleOnce)
{
    TwoAnimations d;
    d.layout.SelectAnimation("a");
    QM::Input input(nullptr);
    input.SetMaxSimultanTouches(2);
    QM::TouchInput press;
    press.phase = QM::TouchPhase_Pressed;
    press.touch_id = 1;
    // The copy keeps touch_id 1, so the release ends the same touch that was pressed.
    QM::TouchInput release = press;
    release.phase = QM::TouchPhase_Released;
    // Held when the document appears, held, released, then a quiet frame:
    // only after the quiet frame does input reach the document.
    struct Frame {
        const QM::TouchInput* event;
        bool idle_after;
    } frames[] = {{&press, false}, {nullptr, false}, {&release, false}, {nullptr, true}, {&press, true}};
    for (const Frame& f : frames) {
        if (f.event != nullptr)
            input.QueueTouchInput(*f.event);
        // The queued event has to be taken in by the input before the document looks at it in the
        // same frame.
        input.Update();
        d.layout.Update(0.1f, &input);
        // The release frame still counts as busy. Once set, the flag survives the new press in the
        // last frame.
        EXPECT_EQ(d.layout.input_was_idle, f.idle_after);
    }
    // Freeing clears the flag, so the document would have to see a quiet frame again before taking
    // input.
    d.layout.Free();
    EXPECT_FALSE(d.layout.input_was_idle);
}

TEST(LayoutDocument, TouchCoordinatesAndVisibleRectangle)
{
    QM::Layout layout(nullptr, nullptr, nullptr);
    layout.CalcViewMatrices();
    // Touches run from 0 to 1 over the default virtual rectangle of 480 x 320, so 0.5 lands on 240
    // and 160, and a movement of 0.1 is 48 across and 32 down.
    QM::Vector2D<float> p = layout.TransformTouchCoords({0.5f, 0.5f});
    EXPECT_EQ(p.x, 240.0f);
    EXPECT_EQ(p.y, 160.0f);
    QM::Vector2D<float> m = layout.ScaleTouchCoords({0.1f, 0.1f});
    EXPECT_FLOAT_EQ(m.x, 48.0f);
    EXPECT_FLOAT_EQ(m.y, 32.0f);

    // These globals are shared with other tests. The checks up to the restoring lines are EXPECT,
    // not ASSERT, so a failure cannot skip the restoring.
    const int saved_w = QM::screen_width, saved_h = QM::screen_height;
    const int saved_orientation = QM::application_design_orientation;
    QM::screen_width = 1024;
    QM::screen_height = 768;
    layout.overscan = true;
    // The screen ratio is 1024 / 768 = 1.333, the virtual one 1.5. Orientation 0 keeps the width:
    // 480 / 1.333 = 360 high, 20 more above and below. Orientation 1 keeps the height: 320 * 1.333
    // = 426.67 wide, 26.67 less at each side.
    struct Case {
        int orientation;
        float x0, y0, x1, y1;
    } cases[] = {{0, 0.0f, -20.0f, 480.0f, 340.0f}, {1, 26.666666f, 0.0f, 453.33333f, 320.0f}};
    for (const Case& c : cases) {
        QM::application_design_orientation = c.orientation;
        layout.CalcViewMatrices();
        EXPECT_NEAR(layout.visible[0], c.x0, 1e-3) << c.orientation;
        EXPECT_NEAR(layout.visible[1], c.y0, 1e-3) << c.orientation;
        EXPECT_NEAR(layout.visible[2], c.x1, 1e-3) << c.orientation;
        EXPECT_NEAR(layout.visible[3], c.y1, 1e-3) << c.orientation;
    }
    QM::Layout other(nullptr, nullptr, nullptr);
    // Overscan and the visible rectangle are both taken from the other document; a null source is
    // accepted too.
    other.UseCoordsFrom(&layout);
    EXPECT_TRUE(other.overscan);
    EXPECT_EQ(other.visible[0], layout.visible[0]);
    other.UseCoordsFrom(nullptr);

    QM::screen_width = 0;
    layout.CalcViewMatrices();  // no screen yet: the virtual rectangle
    EXPECT_EQ(layout.visible[0], 0.0f);
    EXPECT_EQ(layout.visible[3], 320.0f);
    QM::screen_width = saved_w;
    QM::screen_height = saved_h;
    QM::application_design_orientation = saved_orientation;
}

TEST(LayoutDocument, FreeResetAndTakingOverARunningDocument)
{
    TwoAnimations d;
    QM::Layout_Item* box = d.layout.Item(0);
    // The last argument makes "3" the default. The plain set to 1 that follows changes only the
    // current value, so Reset returns to 3.
    Set(d.layout, "lives", "3", true);
    Set(d.layout, "lives", "=1");
    box->compiled_values.rotation = 15.0f;
    box->compiled_values.uv.y = 0.25f;
    box->compiled_values.picture = "title";
    // Reset copies the compiled values over the base values, so this 99 has to give way to 15.
    box->base_values.rotation = 99.0f;
    d.layout.clock = 4.0f;
    d.layout.Reset();
    EXPECT_EQ(d.layout.clock, 0.0f);
    EXPECT_EQ(Get(d.layout, "lives"), "3");
    EXPECT_EQ(box->base_values.rotation.value, 15.0f);
    EXPECT_EQ(box->base_values.uv.y.value, 0.25f);
    EXPECT_STREQ(box->base_values.picture.c_str(), "title");

    // What Reload carries into the freshly loaded document.
    std::vector<std::string> log;
    CallbackLog receiver(&log);
    d.layout.SetCallback(&receiver);
    // Leaves "b" current and "a" pending, so that both have to be carried over.
    d.layout.SelectAnimation("b");
    d.layout.Update(0.5f, nullptr);
    d.layout.SelectAnimation("a");
    d.layout.master_alpha = 0.5f;
    d.layout.accept_input = false;
    TwoAnimations fresh;
    fresh.layout.TakeOverRunningState(d.layout);
    // The new document must point at its own animations, not at those of the document it replaces.
    EXPECT_EQ(fresh.layout.current_animation, fresh.b);
    EXPECT_EQ(fresh.layout.pending_animation, fresh.a);
    EXPECT_EQ(Get(fresh.layout, "lives"), "3");
    EXPECT_EQ(fresh.layout.clock, 0.5f);
    EXPECT_EQ(fresh.layout.master_alpha, 0.5f);
    EXPECT_FALSE(fresh.layout.accept_input);
    EXPECT_EQ(fresh.layout.step, 0.5f);
    // The callback came along as well: the receiver installed on the old document gets the value
    // of the variable.
    fresh.layout.ExecuteCallback(nullptr, QM::TString("$lives"));
    EXPECT_EQ(log, (std::vector<std::string>{"3"}));

    // Built in code: nothing to read again.
    EXPECT_EQ(d.layout.Reload(), &d.layout);

    // Freeing drops the running state and the variables and accepts input again, but the
    // animations themselves remain.
    d.layout.Free();
    EXPECT_EQ(d.layout.current_animation, nullptr);
    EXPECT_EQ(d.layout.pending_animation, nullptr);
    EXPECT_EQ(d.layout.variable_count, 0u);
    EXPECT_TRUE(d.layout.accept_input);
    EXPECT_EQ(d.layout.animations.Count(), 2u);
}

TEST(LayoutDocument, CallbacksResolveVariables)
{
    QM::Layout layout(nullptr, nullptr, nullptr);
    std::vector<std::string> log;
    layout.ExecuteCallback(nullptr, QM::TString("ignored"));  // none installed
    // Without a receiver the call ends before the argument is even stored.
    EXPECT_TRUE(layout.callback_argument.IsEmpty());
    CallbackLog receiver(&log);
    layout.SetCallback(&receiver);
    Set(layout, "who", "player");
    layout.ExecuteCallback(nullptr, QM::TString("$who"));
    layout.ExecuteCallback(nullptr, QM::TString("plain"));
    // An unknown variable still reaches the receiver, as an empty string.
    layout.ExecuteCallback(nullptr, QM::TString("$nobody"));
    EXPECT_EQ(log, (std::vector<std::string>{"player", "plain", ""}));
    // The argument is the very object being replaced, so its clone has to be made before the old
    // one goes.
    layout.SetCallback(layout.callback);  // its own clone replaces it
    layout.ExecuteCallback(nullptr, QM::TString("again"));
    layout.SetCallback(nullptr);
    layout.ExecuteCallback(nullptr, QM::TString("gone"));
    EXPECT_EQ(log.back(), "again");
}

TEST(LayoutDocument, FocusAndTheOnScreenKeyboard)
{
    QM::Layout layout(nullptr, nullptr, nullptr);
    const char* names[] = {"plain", "button", "field", "highlight"};
    for (const char* name : names)
        layout_test::AddItem(layout, name)->text = "abc";
    layout.GetItemByName("field")->text = "$entry";
    Set(layout, "entry", "hello");
    QM::Layout_Animation* main = layout.AddAnimation(nullptr);
    EXPECT_EQ(main->name_hash, H("main"));
    std::vector<QM::Layout_AnimationItem*> items;
    for (const char* name : names) {
        items.push_back(main->AddAnimationItem(name));
        AddKeyX(AddFallback(items.back()), 0.0f, 0.0f);
    }
    // Items 1 and 2 are both clickable. Item 2 wins the initial focus although it comes later,
    // because it names a highlight item other than itself.
    items[1]->clickable = true;
    items[2]->clickable = true;
    items[2]->editable = 8;
    items[2]->focus_item = H("highlight");
    items[3]->focus_item = H("highlight");  // a highlight item is not preferred
    layout.Compile();
    // An item with a focus highlight is preferred even while invisible.
    EXPECT_EQ(main->focused_item, items[2]);

    // The keyboard state is global; one left active earlier would pass for one opened by this
    // document.
    QM::ShowKeyboard(0);
    layout.SelectAnimation("main");
    layout.Update(0.1f, nullptr);  // clock 0: the focused text field is edited
    EXPECT_TRUE(QM::IsKeyboardActive());
    // The keyboard gets the value of the variable the text is bound to, not the text "$entry".
    EXPECT_STREQ(QM::l_keyboard_text.c_str(), "hello");
    EXPECT_TRUE(layout.IsEditing());
    layout.ExitEditMode();
    EXPECT_FALSE(QM::IsKeyboardActive());
    EXPECT_FALSE(layout.IsEditing());

    // Without highlights, the next clickable visible item in either direction.
    items[2]->focus_item = 0;
    // From item 2 the search passes items 3 and 0, which are not clickable, and goes round to item
    // 1.
    main->FocusNext(1);
    EXPECT_EQ(main->focused_item, items[1]);
    main->FocusNext(1);
    EXPECT_EQ(main->focused_item, items[2]);
    main->FocusNext(1);
    EXPECT_EQ(main->focused_item, items[1]);  // wraps round
    main->FocusNext(-1);
    EXPECT_EQ(main->focused_item, items[2]);
    // Item 1 can no longer take the focus and item 2 is no longer clickable, so a search with no
    // direction leaves nothing focused.
    items[1]->can_focus = false;
    items[2]->clickable = false;
    main->FocusNext(0);
    EXPECT_EQ(main->focused_item, nullptr);
}

TEST(LayoutDocument, PurgeAndReloadAssetsFollowTheirFlags)
{
    QM::Layout layout(nullptr, nullptr, nullptr);
    layout.ReloadAssets();
    EXPECT_TRUE(layout.assets_loaded);
    // Purging twice is allowed. Compile then loads the assets again besides setting its own flag.
    layout.Purge();
    layout.Purge();
    EXPECT_FALSE(layout.assets_loaded);
    layout.Compile();
    EXPECT_TRUE(layout.compiled);
    EXPECT_TRUE(layout.assets_loaded);
}

}  // namespace
