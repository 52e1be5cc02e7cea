/*
 * Drives a layout document frame by frame and checks the values its animation items show: key
 * timing, easing, choice of sections, key actions, time offsets, events and transforms. A test
 * adds sections and keys first, then calls Start, which compiles the document, selects "main" and
 * sets the clock to 0. After that it either places the clock with UpdateAt, which lets no time
 * pass, or lets it run with OneItem::Run. Results are read back from the item's current values,
 * from document variables, or from a log filled by the callback.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/layout/Layout.h"
#include "tests/engine/layout/LayoutTestSupport.h"

namespace {

using layout_test::AddFallback;
using layout_test::AddIf;
using layout_test::AddKeyX;
using layout_test::CallbackLog;
using layout_test::Get;
using layout_test::H;
using layout_test::Interp;
using layout_test::Set;
using layout_test::Start;
using layout_test::UpdateAt;

using Strings = std::vector<std::string>;

// A document with one layout item and one animation "main" that shows it.
struct OneItem {
    // The member order matters: the initialisers below run in declaration order, and each uses the
    // layout or an object made from it.
    QM::Layout layout{nullptr, nullptr, nullptr};
    QM::Layout_Item* box = layout_test::AddItem(layout, "box");
    QM::Layout_Animation* main = layout.AddAnimation("main");
    QM::Layout_AnimationItem* item = main->AddAnimationItem("box");

    // This is the animation item's value after the last update, not the layout item's base value.
    float X() const { return item->current_values.position.x.value; }
    // frames of dt each, from the clock as it stands.
    void Run(int frames, float dt)
    {
        // A frame shows the clock as it stood before the call and dt is added afterwards, so from
        // clock 0 the frames show 0, dt, 2*dt and so on. Three frames of 0.5 show 0, 0.5 and 1.0
        // and leave the clock at 1.5.
        for (int i = 0; i < frames; ++i)
            layout.Update(dt, nullptr);
    }
};

TEST(LayoutTimeline, KeyTimesAndTheCurrentKey)
{
    OneItem d;
    QM::Layout_If* s = AddFallback(d.item);
    // A key's time is its distance from the key before it, not a point on the clock: 0, 0.5 and
    // 0.5 give starts of 0, 0.5 and 1.0.
    AddKeyX(s, 0.0f, 0.0f);
    AddKeyX(s, 0.5f, 10.0f);
    AddKeyX(s, 0.5f, 30.0f);
    Start(d.layout);
    EXPECT_EQ(s->keys[1]->start_time, 0.5f);
    EXPECT_EQ(s->keys[2]->start_time, 1.0f);
    // A key ends where the next one starts. The last key has none after it, so its end equals its
    // own start.
    EXPECT_EQ(s->keys[1]->end_time, 1.0f);
    EXPECT_EQ(s->keys[2]->end_time, 1.0f);
    // 0.75 is halfway between the keys at 0.5 and 1.0, so x is halfway between 10 and 30.
    UpdateAt(d.layout, 0.75f);
    EXPECT_FLOAT_EQ(d.X(), 20.0f);
    EXPECT_FLOAT_EQ(d.item->current_values.final_position.x, 20.0f);
    // Past the last key its value is held.
    UpdateAt(d.layout, 5.0f);
    EXPECT_FLOAT_EQ(d.X(), 30.0f);

    // Before the first key's start the first key shows, without interpolation.
    OneItem late;
    QM::Layout_If* t = AddFallback(late.item);
    // The first key has a time of 1, so the keys start at 1 and 2 and there is a stretch before
    // either of them.
    AddKeyX(t, 1.0f, 5.0f);
    AddKeyX(t, 1.0f, 15.0f);
    Start(late.layout);
    UpdateAt(late.layout, 0.5f);
    EXPECT_EQ(late.X(), 5.0f);
    UpdateAt(late.layout, 1.5f);
    EXPECT_FLOAT_EQ(late.X(), 10.0f);
}

TEST(LayoutTimeline, SampledEasingCurves)
{
    for (const char* name : {"lerp", "sqr", "sin", "cos", "sin2", "cos2", "hard", "wave", "waveinv"}) {
        OneItem d;
        QM::Layout_If* s = AddFallback(d.item);
        // Only the first key carries the curve under test. The second stays "lerp", so a match
        // shows that the key being left decides the easing of the stretch up to the next one.
        AddKeyX(s, 0.0f, 0.0f, name);
        AddKeyX(s, 1.0f, 100.0f);
        Start(d.layout);
        for (float t : {0.25f, 0.5f, 0.75f}) {
            UpdateAt(d.layout, t);
            EXPECT_NEAR(d.X(), 100.0f * QM::ModifyInterpolationFactor(t, Interp(name)), 1e-4) << name << " " << t;
        }
    }
}

TEST(LayoutTimeline, SplineRunsOneKeyAhead)
{
    OneItem d;
    QM::Layout_If* s = AddFallback(d.item);
    // The keys start at 0, 1, 2 and 3 with x of 0, 10, 20 and 30.
    for (int i = 0; i < 4; ++i)
        AddKeyX(s, i == 0 ? 0.0f : 1.0f, 10.0f * float(i), "spline");
    Start(d.layout);
    struct Sample {
        float t, x;
    } samples[] = {{0.0f, 10.0f}, {0.5f, 15.0f}, {1.5f, 25.625f}, {2.5f, 30.625f}, {3.5f, 30.0f}};
    // The samples follow a Catmull-Rom curve whose stretch begins one key after the current one,
    // with keys past the end replaced by the last. At 0.5 the points are 0, 10, 20, 30 and the
    // middle is (-0 + 9*10 + 9*20 - 30) / 16 = 15. At 1.5 they are 10, 20, 30, 30, giving 410 / 16
    // = 25.625. At 2.5 they are 20, 30, 30, 30, giving 490 / 16 = 30.625, which overshoots the
    // last key.
    for (const Sample& s : samples) {
        UpdateAt(d.layout, s.t);
        EXPECT_FLOAT_EQ(d.X(), s.x) << s.t;
    }
}

TEST(LayoutTimeline, CompilationInheritsMissingProperties)
{
    OneItem d;
    d.box->base_values.scale = 2.0f;
    d.box->base_values.MarkSet(QM::LayoutValueBit_Scale);
    // The compiled values are a copy made when the item was added, so a later change to the base
    // values has to be copied again.
    d.box->compiled_values = d.box->base_values;
    QM::Layout_If* s = AddFallback(d.item);
    AddKeyX(s, 0.0f, 0.0f);
    // This key sets only its rotation. Its position must come from the keys around it and its
    // scale from the key before it.
    QM::Layout_Key* turn = s->AddKey(1.0f, Interp("lerp"));
    turn->target.rotation = 90.0f;
    turn->target.MarkSet(QM::LayoutValueBit_Rotation);
    AddKeyX(s, 1.0f, 100.0f);
    Start(d.layout);
    // Key 1 has no position: interpolated by time between keys 0 and 2.
    EXPECT_FLOAT_EQ(turn->target.position.x.value, 50.0f);
    EXPECT_TRUE(turn->target.IsSet(QM::LayoutValueBit_Position));
    // Key 0 takes the item's scale, later keys what the key before them had.
    EXPECT_EQ(s->keys[0]->target.scale.value, 2.0f);
    EXPECT_EQ(s->keys[2]->target.rotation.value, 90.0f);
    EXPECT_EQ(s->keys[2]->target.scale.value, 2.0f);
}

TEST(LayoutSections, ChoiceByConditionWithAFallback)
{
    OneItem d;
    // The fallback is added first on purpose: it must still give way to any later section whose
    // condition holds.
    AddKeyX(AddFallback(d.item), 0.0f, 30.0f);
    AddKeyX(AddIf(d.item, "v", "a"), 0.0f, 10.0f);
    AddKeyX(AddIf(d.item, "v", "b"), 0.0f, 20.0f);
    AddKeyX(AddIf(d.item, "n", "5", QM::LayoutIfComparism_IfGT), 0.0f, 40.0f);
    Start(d.layout);
    struct Step {
        const char *v, *n;
        float x;
    } steps[] = {{"", "", 30}, {"a", "", 10}, {"b", "", 20}, {"c", "", 30}, {"c", "6", 40}, {"a", "6", 10}};
    // With v "c" and n "6" only the greater-than section holds, giving 40. With v "a" and n "6"
    // two sections hold and the one added earlier wins, giving 10. An empty n does not count as
    // greater than 5.
    for (const Step& step : steps) {
        Set(d.layout, "v", step.v);
        Set(d.layout, "n", step.n);
        d.Run(1, 0.1f);
        EXPECT_EQ(d.X(), step.x) << step.v << " " << step.n;
    }

    // Without a fallback and no condition holding, the values stay as they were.
    OneItem bare;
    AddKeyX(AddIf(bare.item, "v", "a"), 0.0f, 10.0f);
    Start(bare.layout);
    Set(bare.layout, "v", "a");
    bare.Run(1, 0.1f);
    Set(bare.layout, "v", "z");
    bare.Run(1, 0.1f);
    EXPECT_EQ(bare.X(), 10.0f);
    // No section is active any more, yet x keeps the 10 that the last active section wrote.
    EXPECT_EQ(bare.item->sections.active, nullptr);
}

TEST(LayoutSections, SideKeyBlendsIntoTheNewSection)
{
    OneItem d;
    AddKeyX(AddIf(d.item, "v", "a"), 0.0f, 0.0f);
    QM::Layout_If* b = AddIf(d.item, "v", "b");
    // Entering this section takes 0.5 seconds from whatever the item showed before, here x 0.
    b->side_key_time = 0.5f;
    AddKeyX(b, 0.0f, 100.0f);
    QM::Layout_If* c = AddIf(d.item, "v", "c");
    AddKeyX(c, 0.0f, 50.0f);
    Start(d.layout);
    Set(d.layout, "v", "a");
    d.Run(1, 0.1f);
    EXPECT_EQ(d.X(), 0.0f);
    Set(d.layout, "v", "b");
    // The frame that makes the switch already counts its own 0.1 seconds, so it shows 0.1 / 0.5 of
    // the way, 20, and not 0. The fifth frame arrives at 100 and the sixth checks that it stays
    // there.
    for (float expected : {20.0f, 40.0f, 60.0f, 80.0f, 100.0f, 100.0f}) {
        d.Run(1, 0.1f);
        EXPECT_NEAR(d.X(), expected, 1e-3);
    }
    // Without a side key the switch is at once.
    Set(d.layout, "v", "c");
    d.Run(1, 0.1f);
    EXPECT_EQ(d.X(), 50.0f);
}

TEST(LayoutSections, RewindRestartsAndKeepTimeContinues)
{
    OneItem d;
    QM::Layout_If* a = AddIf(d.item, "page", "a");
    AddKeyX(a, 0.0f, 0.0f);
    AddKeyX(a, 1.0f, 100.0f);
    QM::Layout_If* b = AddIf(d.item, "page", "b");
    // With rewind the section's local time is 0 at each activation. Without it, as in section a,
    // local time follows the clock even while another section is active.
    b->rewind = true;
    AddKeyX(b, 0.0f, 0.0f);
    AddKeyX(b, 1.0f, 200.0f);
    QM::Layout_If* k = AddIf(d.item, "page", "k");
    k->keep_time = true;
    AddKeyX(k, 0.0f, 0.0f);
    // The 5 second stretch leaves room for the carried time: at clock 2 the local time is 2 + 1.75
    // = 3.75, and 3.75 / 5 * 200 = 150.
    AddKeyX(k, 5.0f, 200.0f);
    Start(d.layout);
    struct Step {
        const char* page;
        float clock, x;
    } steps[] = {
        {"a", 0.0f, 0.0f},  {"a", 0.25f, 25.0f}, {"a", 0.5f, 50.0f},
        {"b", 0.75f, 0.0f}, {"b", 1.0f, 50.0f},  // starts over on activation
        {"a", 1.25f, 100.0f},                    // a never stopped its clock
        {"b", 1.5f, 0.0f},  {"b", 1.75f, 50.0f},
        {"k", 2.0f, 150.0f},  // local time: clock + the item's last time (1.75)
    };
    for (const Step& step : steps) {
        Set(d.layout, "page", step.page);
        // The table depends on the clock before the frame, so a wrong clock ends the test here
        // instead of failing every later row. Steps of 0.25 are exact in binary, so no error
        // builds up.
        ASSERT_FLOAT_EQ(d.layout.clock, step.clock);
        d.Run(1, 0.25f);
        EXPECT_FLOAT_EQ(d.X(), step.x) << step.page << " at " << step.clock;
    }
}

TEST(LayoutKeys, ActionsFireOncePerActedKey)
{
    Strings log;
    CallbackLog receiver(&log);

    OneItem d;
    d.layout.SetCallback(&receiver);
    QM::Layout_If* s = AddFallback(d.item);
    s->AddKey(0.0f, Interp("lerp"))->callback = "k0";
    s->AddKey(1.0f, Interp("lerp"))->callback = "k1";
    Start(d.layout);
    // The frames show clocks 0 to 2.75. The second key is current from 1.0 onwards for eight
    // frames, but its callback is logged once.
    d.Run(12, 0.25f);
    EXPECT_EQ(log, (Strings{"k0", "k1"}));
    // After a reset the first key counts as not yet acted on, so it fires again on the next frame.
    d.layout.Reset();
    d.Run(1, 0.25f);
    EXPECT_EQ(log, (Strings{"k0", "k1", "k0"}));

    // Switching sections does not fire a section's single key again.
    Strings toggled;
    CallbackLog toggle_receiver(&toggled);
    OneItem t;
    t.layout.SetCallback(&toggle_receiver);
    AddIf(t.item, "v", "a")->AddKey(0.0f, Interp("lerp"))->callback = "a";
    AddIf(t.item, "v", "b")->AddKey(0.0f, Interp("lerp"))->callback = "b";
    Start(t.layout);
    // Both sections are entered more than once. The note that a key has acted survives leaving its
    // section, so only the first entry into each one logs.
    for (const char* v : {"a", "a", "b", "a", "b"}) {
        Set(t.layout, "v", v);
        t.Run(1, 0.1f);
    }
    EXPECT_EQ(toggled, (Strings{"a", "b"}));
    // The reset clears that note for the whole animation, but v is still "b", so only the key of
    // section b fires.
    t.layout.Animation(0)->Reset();
    t.Run(1, 0.1f);
    EXPECT_EQ(toggled, (Strings{"a", "b", "b"}));
}

TEST(LayoutKeys, LoopingSectionFiresEveryPass)
{
    Strings log;
    CallbackLog receiver(&log);
    OneItem d;
    d.layout.SetCallback(&receiver);
    QM::Layout_If* s = AddFallback(d.item);
    s->AddKey(0.0f, Interp("lerp"))->callback = "a";
    s->AddKey(1.0f, Interp("lerp"))->callback = "b";
    // The third key starts at 2 and sends local time back to 0, so the section repeats every 2
    // seconds. It has no callback itself and leaves no entry in the log.
    s->AddKey(1.0f, Interp("lerp"))->time_offset = -2.0f;
    Start(d.layout);
    // Seventeen frames show clocks 0 to 4.0. The keys are reached at 0, 1, 2, 3 and 4, the last of
    // these on the final frame, which gives a, b, a, b, a.
    d.Run(17, 0.25f);
    EXPECT_EQ(log, (Strings{"a", "b", "a", "b", "a"}));
}

TEST(LayoutKeys, ChangeAnimationSwitchesAtTheNextUpdate)
{
    OneItem d;
    QM::Layout_If* s = AddFallback(d.item);
    s->AddKey(0.0f, Interp("lerp"));
    s->AddKey(1.0f, Interp("lerp"))->change_animation = "second";
    QM::Layout_Animation* second = d.layout.AddAnimation("second");
    QM::Layout_If* t = AddFallback(second->AddAnimationItem("box"));
    t->AddKey(0.0f, Interp("lerp"));
    // The leading $ makes the target the value of a variable, here "third", instead of a fixed
    // animation name.
    t->AddKey(1.0f, Interp("lerp"))->change_animation = "$next";
    QM::Layout_Animation* third = d.layout.AddAnimation("third");
    third->restart_time = 0.5f;
    Set(d.layout, "next", "third");
    Start(d.layout);
    d.Run(3, 0.5f);  // the key at 1 is reached on the third frame
    // Reaching the key only records the new animation as pending, so the rest of that frame still
    // belongs to the old one.
    EXPECT_EQ(d.layout.current_animation, d.main);
    EXPECT_EQ(d.layout.pending_animation, second);
    d.Run(1, 0.5f);
    EXPECT_EQ(d.layout.current_animation, second);
    EXPECT_FLOAT_EQ(d.layout.clock, 0.5f);  // lowered to 0, then one step
    // The first two frames show 0.5 and 1.0, and the second of them reaches the key. The third
    // makes the switch: the clock falls from 1.5 to 0.5 and then gains the frame's 0.5.
    d.Run(3, 0.5f);
    EXPECT_EQ(d.layout.current_animation, third);
    EXPECT_FLOAT_EQ(d.layout.clock, 1.0f);  // lowered to its restart time 0.5
}

TEST(LayoutKeys, VariableListsRunEveryFrame)
{
    OneItem d;
    QM::Layout_If* s = AddFallback(d.item);
    QM::Layout_Key* first = AddKeyX(s, 0.0f, 0.0f, "sqr");
    // A leading + adds to the variable. It has no value at first and counts from 0, so ten frames
    // give 10, stored as text with six decimals.
    first->AddSetVar("n", QM::TString("+1"));
    QM::Layout_Key* second = AddKeyX(s, 1.0f, 10.0f);
    // The clock never gets to this key at 1, yet its list runs too, because it is the key being
    // approached. The factor ?t is the eased one, shaped by the "sqr" of the current key.
    second->AddSetVar("f", QM::TString("?t"));
    // A leading = stores the rest as plain text, so the + after it does not add.
    second->AddSetVar("label", QM::TString("=+1"));
    Start(d.layout);
    d.Run(10, 0.05f);
    EXPECT_EQ(Get(d.layout, "n"), "10.000000");
    EXPECT_EQ(Get(d.layout, "f"), "0.202500");  // sqr of 0.45, the next key's factor
    EXPECT_EQ(Get(d.layout, "label"), "+1");
}

TEST(LayoutKeys, BlendTimeEasesAChangeOfABoundPosition)
{
    OneItem d;
    QM::Layout_If* s = AddFallback(d.item);
    QM::Layout_Key* key = s->AddKey(0.0f, Interp("lerp"));
    // The position is bound to the variable, so a new value of px reaches the item without
    // compiling again.
    QM::SetFromString(key->target.position, "$px");
    key->target.MarkSet(QM::LayoutValueBit_Position);
    key->blend_time = 0.3f;
    Set(d.layout, "px", "0");
    Start(d.layout);
    // Two frames at the first value come before the change, so the blend below starts from a
    // settled 0.
    d.Run(2, 0.1f);
    EXPECT_EQ(d.X(), 0.0f);
    Set(d.layout, "px", "30");
    // A change of 30 over 0.3 seconds moves 10 in each frame of 0.1, beginning with the frame that
    // first sees the new value.
    for (float expected : {10.0f, 20.0f, 30.0f, 30.0f}) {
        d.Run(1, 0.1f);
        EXPECT_NEAR(d.X(), expected, 1e-3);
    }
    // Without blend time the item follows at once.
    key->blend_time = 0.0f;
    Set(d.layout, "px", "=-5");
    d.Run(1, 0.1f);
    EXPECT_EQ(d.X(), -5.0f);
}

TEST(LayoutKeys, TimeOffsetsLoopAndRestart)
{
    OneItem loop;
    QM::Layout_If* s = AddFallback(loop.item);
    AddKeyX(s, 0.0f, 0.0f);
    AddKeyX(s, 1.0f, 10.0f);
    // The keys start at 0, 1 and 2. Reaching the last one takes 1 second off local time, so the
    // stretch from 1 to 2 repeats.
    AddKeyX(s, 1.0f, 20.0f)->time_offset = -1.0f;
    Start(loop.layout);
    UpdateAt(loop.layout, 2.25f);  // shows local time 1.25
    // Local time 1.25 is a quarter of the way from x 10 to x 20.
    EXPECT_FLOAT_EQ(loop.X(), 12.5f);

    OneItem restart;
    QM::Layout_If* r = AddFallback(restart.item);
    AddKeyX(r, 0.0f, 0.0f);
    // An offset larger than the time passed would make local time negative, 2.5 - 5 = -2.5. The
    // section then starts over from the current clock, and that clock becomes its start time.
    AddKeyX(r, 2.0f, 20.0f)->time_offset = -5.0f;
    Start(restart.layout);
    UpdateAt(restart.layout, 2.5f);  // from local time 0 again
    EXPECT_EQ(restart.X(), 0.0f);
    EXPECT_EQ(r->start_time, 2.5f);
    UpdateAt(restart.layout, 3.5f);
    // One second after the restart is half of the 2 second stretch to x 20.
    EXPECT_FLOAT_EQ(restart.X(), 10.0f);
}

// The lookup starts from the key found last; whatever order the clock
// takes, the item shows the key the lookup from key 1 finds: the last one
// that starts by then, stopping at the first that starts later (key times of
// 0 give keys of one start time; a negative one makes later keys start
// earlier).
TEST(LayoutKeys, CurrentKeyIsTheSameWhereverTheLookupStarts)
{
    // These times give starts of 0, 1, 1, 3, 3.5, 4, 4 and 7, with two pairs that share a start.
    const std::vector<float> ordered = {0.0f, 1.0f, 0.0f, 2.0f, 0.5f, 0.5f, 0.0f, 3.0f};
    // These give starts of 0, 1, 3, 0.5, 1.5 and 3.5, so the starts are not sorted and a search
    // that assumes order would pick other keys.
    const std::vector<float> falling = {0.0f, 1.0f, 2.0f, -2.5f, 1.0f, 2.0f};
    // The clocks jump both ways and repeat, so the lookup begins at keys before, at and after the
    // right one.
    const float clocks[] = {0.0f, 0.3f, 2.5f, 2.5f, 1.0f, 7.0f, 3.2f, 0.0f, 10.0f, 4.4f, 1.5f, 3.0f, 0.7f};
    for (const std::vector<float>* times : {&ordered, &falling}) {
        OneItem d;
        QM::Layout_If* s = AddFallback(d.item);
        for (size_t i = 0; i < times->size(); ++i)
            AddKeyX(s, (*times)[i], float(i * 10));
        Start(d.layout);
        const unsigned int n = s->keys.Count();
        for (float clock : clocks) {
            unsigned int r = 0;
            // The reference scan begins at key 1 every time and stops at the first later start.
            // With the falling times at clock 2.5 it stops at key 2, which starts at 3, and stays
            // on key 1 although keys 3 and 4 start at 0.5 and 1.5.
            for (unsigned int i = 1; i < n && s->keys[i]->start_time <= clock; ++i)
                r = i;
            float expected = float(r * 10);
            if (r + 1 < n) {
                const float span = s->keys[r + 1]->start_time - s->keys[r]->start_time;
                if (span > 0.000001f)
                    expected += std::max(0.0f, (clock - s->keys[r]->start_time) / span) * 10.0f;
            }
            UpdateAt(d.layout, clock);
            EXPECT_NEAR(d.X(), expected, 1e-4) << clock;
        }
    }
}

// Key inheritance takes each missing property from the first later key that
// has it, between the key before and that one: the same as the pass over
// every later key, on sections whose keys each set some of position x,
// alpha, scale and rotation.
TEST(LayoutKeys, InheritanceFromLaterKeysMatchesThePassOverEveryLaterKey)
{
    // The seed is fixed, so a round that fails will fail the same way on each run. The shift drops
    // the low bits, which repeat quickly in a generator of this kind.
    uint32_t seed = 12345;
    auto next = [&seed]() { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int round = 0; round < 20; ++round) {
        // Both documents receive identical keys. Only "fast" goes through the layout's own
        // compile; "plain" is compiled by hand below as the reference.
        OneItem fast, plain;
        QM::Layout_If* a = AddFallback(fast.item);
        QM::Layout_If* b = AddFallback(plain.item);
        // Between 3 and 32 keys, so there is at least one key with neighbours on both sides.
        const unsigned int n = 3 + next() % 30;
        for (unsigned int k = 0; k < n; ++k) {
            // A time of 0 is one of the four choices, so some keys share a start time.
            const float time = float(next() % 4) * 0.25f;
            const unsigned int which = next();
            // The random numbers are drawn before this loop. Drawing inside it would give the two
            // sections different keys.
            for (QM::Layout_If* s : {a, b}) {
                QM::Layout_Key* key = s->AddKey(time, Interp("lerp"));
                if (which & 1) {
                    key->target.position.x = float(k * 10);
                    key->target.MarkSet(QM::LayoutValueBit_Position);
                }
                if (which & 2) {
                    key->target.alpha = float(k) / float(n);
                    key->target.MarkSet(QM::LayoutValueBit_Alpha);
                }
                if (which & 4) {
                    key->target.scale = float(k) * 0.5f;
                    key->target.MarkSet(QM::LayoutValueBit_Scale);
                }
                if (which & 8) {
                    key->target.rotation = float(k * 7);
                    key->target.MarkSet(QM::LayoutValueBit_Rotation);
                }
            }
        }
        Start(fast.layout);
        // The plain form: the compile's steps with the pass over every later key.
        plain.item->current_values = plain.box->base_values;
        // Key 0 has no key before it, so it takes its missing properties from the item's base
        // values. This comes first because the passes below use key 0 as a source.
        b->keys[0]->target.SetUnusedValues(plain.item->current_values);
        for (unsigned int i = 0; i < n; ++i)
            b->keys[i]->Compile(&plain.layout, i > 0 ? b->keys[i - 1] : nullptr, i + 1 < n ? b->keys[i + 1] : nullptr,
                                nullptr);
        // The first key has nothing before it and the last nothing after it, so neither is
        // interpolated. Keys go in rising order, so the key before is already filled in, and j
        // rises too, so the nearest later key with a property supplies it.
        for (unsigned int i = 1; i + 1 < n; ++i) {
            for (unsigned int j = i + 1; j < n; ++j)
                b->keys[i]->Compile(&plain.layout, b->keys[i - 1], nullptr, b->keys[j]);
        }
        // What no later key could supply is copied forward. Rising order lets a value travel along
        // the whole row: key 3 takes from key 2 what key 2 took from key 1.
        for (unsigned int i = 1; i < n; ++i)
            b->keys[i]->target.SetUnusedValues(b->keys[i - 1]->target);
        for (unsigned int i = 0; i < n; ++i) {
            const QM::Layout_Values& x = a->keys[i]->target;
            const QM::Layout_Values& y = b->keys[i]->target;
            // The values are compared exactly, without a tolerance, so both ways must do the same
            // arithmetic and not just come close.
            EXPECT_EQ(x.set_mask, y.set_mask) << round << "/" << i;
            EXPECT_EQ(x.position.x.value, y.position.x.value) << round << "/" << i;
            EXPECT_EQ(x.alpha.value, y.alpha.value) << round << "/" << i;
            EXPECT_EQ(x.scale.value, y.scale.value) << round << "/" << i;
            EXPECT_EQ(x.rotation.value, y.rotation.value) << round << "/" << i;
        }
    }
}

// A small forward offset reaches the next key however many advances that
// takes, not only as many as the guard against endless offsets allows.
TEST(LayoutKeys, SmallForwardOffsetJumpsToTheNextKey)
{
    OneItem d;
    QM::Layout_If* s = AddFallback(d.item);
    // From clock 0 it takes about 1000 advances of 0.01 to get to the key at 10.
    AddKeyX(s, 0.0f, 0.0f)->time_offset = 0.01f;
    AddKeyX(s, 10.0f, 100.0f);
    AddKeyX(s, 10.0f, 200.0f);
    Start(d.layout);
    for (float clock : {0.0f, 5.0f, 9.995f}) {
        UpdateAt(d.layout, clock);
        // The last advance may pass the key by up to 0.01 seconds, which is 0.1 in x on the next
        // stretch; the tolerance covers this.
        EXPECT_NEAR(d.X(), 100.0f, 0.2f) << clock;
    }
    // Here the clock itself is past the key at 10, so no offset applies: 100 + 2 / 10 * 100 = 120.
    UpdateAt(d.layout, 12.0f);
    EXPECT_NEAR(d.X(), 120.0f, 1e-3);
}

// Offsets that used to send the key lookup round for ever.
struct EndlessOffsets {
    OneItem d;
    explicit EndlessOffsets(int which)
    {
        QM::Layout_If* s = AddFallback(d.item);
        switch (which) {
        case 0:  // forward on the last key: nothing later to reach
            AddKeyX(s, 0.0f, 0.0f);
            AddKeyX(s, 1.0f, 10.0f)->time_offset = 1.0f;
            break;
        case 1:  // back to 0 on a key that is current again at 0
            AddKeyX(s, 0.0f, 5.0f)->time_offset = -1.0f;
            break;
        case 2:  // forward, then back to 0, and so on
            AddKeyX(s, 0.0f, 0.0f)->time_offset = 1.0f;
            // From 1 this leads to -0.5, which is below 0, so the section starts over at key 0,
            // whose offset leads straight back here.
            AddKeyX(s, 1.0f, 10.0f)->time_offset = -1.5f;
            break;
        }
        Start(d.layout);
    }
    void Run() { d.Run(8, 0.25f); }
};

TEST(LayoutKeysDeathTest, EndlessTimeOffsetsEndWithinOneUpdate)
{
    for (int which = 0; which < 3; ++which) {
        // Each case runs in a child process. If the update does not return, the alarm ends the
        // child with a signal, so the exit code check fails and the test run itself goes on.
        EXPECT_EXIT(
            {
                alarm(20);
                EndlessOffsets(which).Run();
                std::exit(0);
            },
            testing::ExitedWithCode(0), "")
            << "case " << which;
    }
    // The same cases run again in this process, because values computed in the child cannot be
    // read here.
    EndlessOffsets last(0);
    last.Run();
    EXPECT_EQ(last.d.X(), 10.0f);
    EndlessOffsets single(1);
    single.Run();
    EXPECT_EQ(single.d.X(), 5.0f);
    EndlessOffsets both(2);
    both.Run();
    // This case keeps moving between its two keys, so only the range they span is checked.
    EXPECT_GE(both.d.X(), 0.0f);
    EXPECT_LE(both.d.X(), 10.0f);
}

TEST(LayoutEventsOnTheTimeline, InsideAndOutsideFollowTheFiringItem)
{
    QM::Layout layout(nullptr, nullptr, nullptr);
    QM::Layout_Item* zone = layout_test::AddItem(layout, "zone");
    zone->base_values.size = {50.0f, 50.0f, 0.0f};
    zone->base_values.MarkSet(QM::LayoutValueBit_Size);
    // Needed because the size was set after the item was added and its compiled values were
    // copied.
    zone->compiled_values = zone->base_values;
    layout_test::AddItem(layout, "dot");
    QM::Layout_Animation* main = layout.AddAnimation("main");
    QM::Layout_AnimationItem* zone_item = main->AddAnimationItem("zone");
    QM::Layout_Key* zone_key = AddKeyX(AddFallback(zone_item), 0.0f, 100.0f);
    // The position is already marked as set by AddKeyX, so y needs no mark of its own.
    zone_key->target.position.y = 100.0f;
    QM::Layout_AnimationItem* dot = main->AddAnimationItem("dot");
    const QM::TString zone_name("zone");
    // Both events write the same variable, so its value tells which of the two fired last. The
    // last argument names the item whose area is tested.
    dot->events.Add(QM::LayoutEventID_OnInside, QM::TString("in"), QM::TString("=yes"), &zone_name);
    dot->events.Add(QM::LayoutEventID_OnOutside, QM::TString("in"), QM::TString("=no"), &zone_name);
    QM::Layout_Key* dot_key = AddFallback(dot)->AddKey(0.0f, Interp("lerp"));
    QM::SetFromString(dot_key->target.position, "$dx,$dy");
    dot_key->target.MarkSet(QM::LayoutValueBit_Position);
    Start(layout);

    struct Step {
        const char *x, *y, *in;
    } steps[] = {
        {"120", "120", "yes"}, {"150", "150", "yes"},  // the edge counts as inside
        {"151", "150", "no"},  {"99", "120", "no"},   {"100", "100", "yes"},
    };
    // The zone covers 100 to 150 on both axes, so 150 is still inside, while 151 and 99 are
    // outside on x alone.
    for (const Step& step : steps) {
        Set(layout, "dx", step.x);
        Set(layout, "dy", step.y);
        // The events test the final position of this frame, the first one too.
        layout.Update(0.1f, nullptr);
        EXPECT_EQ(Get(layout, "in"), step.in) << step.x << "," << step.y;
    }
    // The dot still stands at 100,100, inside the area. A zone that cannot be touched counts as
    // outside all the same.
    zone_item->touchable = false;
    layout.Update(0.1f, nullptr);
    EXPECT_EQ(Get(layout, "in"), "no");
    zone_item->touchable = true;
    // Touch is restored first, so the alpha of 0 is the only reason left for "no".
    zone_key->target.alpha = 0.0f;
    layout.Update(0.1f, nullptr);
    EXPECT_EQ(Get(layout, "in"), "no");
}

TEST(LayoutAnimationItems, ParentAndGroupTransforms)
{
    QM::Layout layout(nullptr, nullptr, nullptr);
    layout_test::AddItem(layout, "frame");
    layout_test::AddItem(layout, "badge");
    QM::Layout_Item* group = layout_test::AddItem(layout, "group");
    QM::Layout_Item* child = group->AddGroupItem("child");
    child->base_values.position = {5.0f, 0.0f, 3.0f};
    QM::Layout_Animation* main = layout.AddAnimation("main");
    QM::Layout_AnimationItem* frame = main->AddAnimationItem("frame");
    QM::Layout_Key* fk = AddKeyX(AddFallback(frame), 0.0f, 100.0f);
    fk->target.position.y = 100.0f;
    fk->target.anchor = {10.0f, 10.0f, 0.0f};
    fk->target.scale = 2.0f;
    fk->target.rotation = 90.0f;
    // Only marked properties count as set by the key. Unmarked ones would be filled from the item,
    // and the values above would have no effect.
    fk->target.set_mask |= (1u << QM::LayoutValueBit_Anchor) | (1u << QM::LayoutValueBit_Scale) |
                           (1u << QM::LayoutValueBit_Rotation);
    QM::Layout_AnimationItem* badge = main->AddAnimationItem("badge");
    // The parent is an animation item of the same animation, so the badge follows what the frame
    // shows and not its base values.
    badge->parent = frame;
    QM::Layout_Key* bk = AddKeyX(AddFallback(badge), 0.0f, 5.0f);
    bk->target.position.z = 7.0f;
    // The group's children follow the group's animation item.
    QM::Layout_Key* gk = AddKeyX(AddFallback(main->AddAnimationItem("group")), 0.0f, 50.0f);
    gk->target.position.y = 60.0f;
    gk->target.scale = 3.0f;
    gk->target.MarkSet(QM::LayoutValueBit_Scale);
    Start(layout);
    layout.Update(0.1f, nullptr);
    // The parent turns 90 degrees about its anchor and doubles.
    EXPECT_NEAR(badge->current_values.final_position.x, 80.0f, 1e-4);
    EXPECT_NEAR(badge->current_values.final_position.y, 70.0f, 1e-4);
    // The badge has a z of 7 and the child one of 3, but neither reaches the final position.
    EXPECT_EQ(badge->current_values.final_position.z, 0.0f);
    // The group scales the child's offset before adding its own position: 50 + 5 * 3 = 65, and 60
    // + 0 * 3 = 60.
    EXPECT_NEAR(child->base_values.final_position.x, 65.0f, 1e-4);
    EXPECT_NEAR(child->base_values.final_position.y, 60.0f, 1e-4);
    EXPECT_EQ(child->base_values.final_position.z, 0.0f);
}

TEST(LayoutAnimationItems, OrderListMasterAlphaAndInertItems)
{
    OneItem d;
    layout_test::AddItem(d.layout, "other");
    QM::Layout_AnimationItem* other = d.main->AddAnimationItem("other");
    AddFallback(other)->AddKey(0.0f, Interp("lerp"));
    // No layout item has this name, so the animation item has nothing to show. It still takes a
    // place in the animation's lists, which is why three entries are expected below.
    QM::Layout_AnimationItem* ghost = d.main->AddAnimationItem("no_such_item");
    ghost->events.Add(QM::LayoutEventID_OnClick, QM::TString("clicked"), QM::TString("=1"), nullptr);
    AddFallback(ghost)->AddKey(0.0f, Interp("lerp"))->callback = "never";
    QM::Layout_Key* key = AddKeyX(AddFallback(d.item), 0.0f, 1.0f);
    key->to_front = true;
    key->target.master_alpha = 0.5f;
    key->target.MarkSet(QM::LayoutValueBit_MasterAlpha);
    Strings log;
    CallbackLog receiver(&log);
    d.layout.SetCallback(&receiver);
    Start(d.layout);
    d.Run(2, 0.1f);
    EXPECT_EQ(d.layout.master_alpha, 0.5f);
    // This check stops the test on failure, because the next line reads index 2.
    ASSERT_EQ(d.main->order.Count(), 3u);
    // The end of the order list is the front. The item was added first and moved there through its
    // key's to_front.
    EXPECT_EQ(d.main->order[2], d.item);
    EXPECT_EQ(d.main->items[0], d.item);  // the items keep the file's order
    d.main->ToBack(d.item);
    EXPECT_EQ(d.main->order[0], d.item);

    EXPECT_TRUE(ghost->IsInert());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(ghost->current_values.alpha.value, 0.0f);
}

TEST(LayoutAnimationItems, EventsGoToTheActiveOrFirstSection)
{
    OneItem d;
    // Without a section there is nothing to carry the event, and the call reports this with false.
    EXPECT_FALSE(d.item->ApplyEventVariable(QM::LayoutEventID_OnClick));  // no section at all
    d.item->events.Add(QM::LayoutEventID_OnClick, QM::TString("which"), QM::TString("=first"), nullptr);
    QM::Layout_If* a = AddIf(d.item, "v", "a");
    QM::Layout_If* b = AddIf(d.item, "v", "b");
    b->events.Add(QM::LayoutEventID_OnClick, QM::TString("which"), QM::TString("=second"), nullptr);
    Start(d.layout);
    // No update has run, so no section is active and the first one answers. It has no event of its
    // own and runs the one given to the item.
    EXPECT_TRUE(d.item->ApplyEventVariable(QM::LayoutEventID_OnClick));
    EXPECT_EQ(Get(d.layout, "which"), "first");
    Set(d.layout, "v", "b");
    // The change of v takes effect only in an update, which makes section b active.
    d.Run(1, 0.1f);
    EXPECT_EQ(d.item->sections.active, b);
    EXPECT_TRUE(d.item->ApplyEventVariable(QM::LayoutEventID_OnClick));
    EXPECT_EQ(Get(d.layout, "which"), "second");  // the copied action ran first, then its own
    // There is no action for this event in the item or the section, so the call returns false.
    EXPECT_FALSE(d.item->ApplyEventVariable(QM::LayoutEventID_OnDrag));
    (void)a;
}

}  // namespace
