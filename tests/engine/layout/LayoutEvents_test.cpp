/*
 * Exercises the actions that a layout runs on events: changes to variables, stored in a container
 * together with the event they belong to and, for some, a target item. Executing an event runs its
 * matching actions in the order added and reports whether there were any. Actions with a target
 * first compare the firing item's position with the target's rectangle. Sections take a copy of
 * their item's actions when they are made, so the order of building decides which actions a
 * section has. A container holds at most sixteen actions, and adding more is refused without harm
 * to the rest.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/layout/Layout.h"
#include "tests/engine/layout/LayoutTestSupport.h"

namespace {

using layout_test::AddFallback;
using layout_test::AddKeyX;
using layout_test::Get;
using layout_test::Set;

// Without a target a null pointer is passed on instead of an empty name. Returns what Add returns,
// which is null once the container is full.
QM::Layout_VariableEvent* AddAction(QM::Layout_EventsContainer& events, QM::LayoutEventID id, const char* variable,
                                    const char* value, const char* target = nullptr)
{
    QM::TString target_name(target != nullptr ? target : "");
    return events.Add(id, QM::TString(variable), QM::TString(value), target != nullptr ? &target_name : nullptr);
}

TEST(LayoutEventActions, RunInTheOrderAdded)
{
    QM::Layout layout(nullptr, nullptr, nullptr);
    QM::Layout_EventsContainer events;
    EXPECT_FALSE(events.ExecuteEvents(QM::LayoutEventID_OnClick, &layout, nullptr));
    AddAction(events, QM::LayoutEventID_OnClick, "pushed", "=first");
    AddAction(events, QM::LayoutEventID_OnEnter, "hover", "=1");
    AddAction(events, QM::LayoutEventID_OnClick, "pushed", "=second");
    // "=" assigns and "+" adds. The variable does not exist yet, so the sum starts from 0 and is
    // written with six decimals: "1.000000".
    AddAction(events, QM::LayoutEventID_OnClick, "count", "+1");
    EXPECT_TRUE(events.ExecuteEvents(QM::LayoutEventID_OnClick, &layout, nullptr));
    EXPECT_EQ(Get(layout, "pushed"), "second");
    EXPECT_EQ(Get(layout, "count"), "1.000000");
    EXPECT_FALSE(layout.ExistsVariable("hover"));
    // A container with actions still answers false when none of them belongs to the event.
    EXPECT_FALSE(events.ExecuteEvents(QM::LayoutEventID_OnDrag, &layout, nullptr));
}

TEST(LayoutEventActions, SectionsStartWithACopyOfTheItemsActions)
{
    QM::Layout layout(nullptr, nullptr, nullptr);
    layout_test::AddItem(layout, "button");
    QM::Layout_AnimationItem* item = layout.AddAnimation("main")->AddAnimationItem("button");
    AddAction(item->events, QM::LayoutEventID_OnClick, "a", "=1");
    AddAction(item->events, QM::LayoutEventID_OnLeave, "b", "=2");
    // The number only has to be recognised again in the section. It is set before AddFallback,
    // which does the copying.
    item->event_sounds[QM::LayoutEventID_OnClick] = 77;
    QM::Layout_If* section = AddFallback(item);
    ASSERT_EQ(section->events.Count(), 2u);
    EXPECT_EQ(section->events[1].variable_hash, layout_test::H("b"));
    EXPECT_EQ(section->event_sounds[QM::LayoutEventID_OnClick], 77u);
    // The copy is independent: the section grows to three actions while the item keeps two.
    AddAction(section->events, QM::LayoutEventID_OnClick, "c", "=3");
    EXPECT_EQ(section->events.Count(), 3u);
    EXPECT_EQ(item->events.Count(), 2u);

    QM::Layout_EventsContainer empty, copy;
    copy.Copy(empty);
    EXPECT_EQ(copy.Count(), 0u);
}

// A target item "zone" (10 x 10 at 100, 100) and a firing item "dot".
struct Targets {
    QM::Layout layout{nullptr, nullptr, nullptr};
    QM::Layout_AnimationItem* zone;
    QM::Layout_AnimationItem* dot;

    Targets()
    {
        layout_test::AddItem(layout, "zone");
        layout_test::AddItem(layout, "dot");
        QM::Layout_Animation* main = layout.AddAnimation("main");
        zone = main->AddAnimationItem("zone");
        dot = main->AddAnimationItem("dot");
        layout.Compile();
        layout.SelectAnimation("main");
        layout.HandleNextAnimation();
        // The items have no keys and the tests never call Update, so values written here by hand
        // stay as they are.
        zone->current_values.alpha = 1.0f;
        zone->current_values.size = {10.0f, 10.0f, 0.0f};
        zone->current_values.final_position = {100.0f, 100.0f, 0.0f};
    }
    // Sets the point that is compared with the rectangle of the zone.
    void At(float x, float y) { dot->current_values.final_position = {x, y, 0.0f}; }
};

TEST(LayoutEventActions, InsideAndOutsideOfATarget)
{
    Targets t;
    QM::Layout_EventsContainer events;
    AddAction(events, QM::LayoutEventID_OnInside, "in", "+1", "zone");
    AddAction(events, QM::LayoutEventID_OnOutside, "out", "+1", "zone");
    AddAction(events, QM::LayoutEventID_OnClick, "clicked", "+1", "zone");  // only inside/outside test
    struct Case {
        // The zone reaches from 100 to 110 in both directions and its edges belong to it: 100 and
        // 110 are inside, 99 and 110.5 are not.
        float x, y;
        bool inside;
    } cases[] = {{105, 105, true}, {110, 110, true}, {100, 100, true}, {110.5f, 105, false}, {99, 105, false}};
    for (const Case& c : cases) {
        // Both counters restart in each round. "=0" is kept as the text "0", while a sum is
        // written as "1.000000", hence the two forms expected below.
        Set(t.layout, "in", "=0");
        Set(t.layout, "out", "=0");
        t.At(c.x, c.y);
        events.ExecuteEvents(QM::LayoutEventID_OnInside, &t.layout, t.dot);
        events.ExecuteEvents(QM::LayoutEventID_OnOutside, &t.layout, t.dot);
        events.ExecuteEvents(QM::LayoutEventID_OnClick, &t.layout, t.dot);
        EXPECT_EQ(Get(t.layout, "in"), c.inside ? "1.000000" : "0") << c.x << "," << c.y;
        EXPECT_EQ(Get(t.layout, "out"), c.inside ? "0" : "1.000000") << c.x << "," << c.y;
    }
    EXPECT_FALSE(t.layout.ExistsVariable("clicked"));
    EXPECT_EQ(t.layout.event_item, t.dot);

    // An invisible target, or one that takes no touches, has nothing inside.
    t.At(105, 105);
    t.zone->current_values.alpha = 0.0f;
    // From here "out" is not set back, so the two checks that follow expect 1 and then 2.
    Set(t.layout, "out", "=0");
    events.ExecuteEvents(QM::LayoutEventID_OnOutside, &t.layout, t.dot);
    EXPECT_EQ(Get(t.layout, "out"), "1.000000");
    // Visible again, so that only the missing touchability can make the next check count as
    // outside.
    t.zone->current_values.alpha = 1.0f;
    t.zone->touchable = false;
    events.ExecuteEvents(QM::LayoutEventID_OnOutside, &t.layout, t.dot);
    EXPECT_EQ(Get(t.layout, "out"), "2.000000");
}

TEST(LayoutEventActions, TargetsAreFoundOnceAndKept)
{
    Targets t;
    QM::Layout_VariableEvent* missing = AddAction(t.dot->events, QM::LayoutEventID_OnOutside, "m", "=1", "later");
    // With no item called "later", even an outside action does nothing, and the target stays null.
    missing->Execute(&t.layout, t.dot);
    EXPECT_FALSE(t.layout.ExistsVariable("m"));
    EXPECT_EQ(missing->target, nullptr);

    QM::Layout_VariableEvent* found = AddAction(t.dot->events, QM::LayoutEventID_OnInside, "f", "+1", "zone");
    t.At(105, 105);
    found->Execute(&t.layout, t.dot);
    EXPECT_EQ(found->target, t.zone);
    // Still the same target after another animation became current.
    QM::Layout_Animation* other = t.layout.AddAnimation("other");
    // This animation has a zone of its own, so a new search would find a different item than the
    // one kept.
    other->AddAnimationItem("zone");
    t.layout.current_animation = other;
    found->Execute(&t.layout, t.dot);
    EXPECT_EQ(found->target, t.zone);
    EXPECT_EQ(Get(t.layout, "f"), "2.000000");
}

TEST(LayoutEventActions, ActionsBeyondSixteenAreRefusedAndTheOthersKept)
{
    QM::Layout layout(nullptr, nullptr, nullptr);
    QM::Layout_EventsContainer events;
    for (unsigned int i = 0; i < QM::Layout_EventsContainer::capacity; ++i)
        EXPECT_NE(AddAction(events, QM::LayoutEventID_OnClick, "v", "+1"), nullptr);
    EXPECT_EQ(AddAction(events, QM::LayoutEventID_OnClick, "w", "=1"), nullptr);
    EXPECT_EQ(events.Count(), 16u);
    EXPECT_TRUE(events.ExecuteEvents(QM::LayoutEventID_OnClick, &layout, nullptr));
    // Sixteen actions of "+1" add up to 16, which shows that each one was kept and ran once.
    EXPECT_EQ(Get(layout, "v"), "16.000000");
    EXPECT_FALSE(layout.ExistsVariable("w"));
}

// Sections start with a copy of their item's actions: ten of the item's and
// seven of the section's overflow the section, and the page still loads.
TEST(LayoutEventActions, AFileWithTooManyActionsInASectionStillLoads)
{
    // The section begins with the item's ten actions and has room for six of its own seven; the
    // seventh is dropped and loading goes on.
    std::string text = "<layout><item id=\"btn\"/><animation id=\"\"><item value=\"btn\">";
    for (int i = 0; i < 10; ++i)
        text += "<on_click id=\"a\" value=\"+1\"/>";
    text += "<if id=\"x\" value=\"0\">";
    for (int i = 0; i < 7; ++i)
        text += "<on_click id=\"b\" value=\"+1\"/>";
    text += "<key value=\"0\"/></if></item></animation></layout>";
    QM::Layout layout(nullptr, nullptr, nullptr);
    ASSERT_TRUE(layout_test::LoadText(layout, text));
    QM::Layout_AnimationItem* btn = layout.Animation(0)->Item(0);
    EXPECT_EQ(btn->events.Count(), 10u);
    ASSERT_EQ(btn->sections.sections.Count(), 1u);
    const QM::Layout_EventsContainer& section = btn->sections.sections[0]->events;
    ASSERT_EQ(section.Count(), 16u);
    // The last place holds one of the section's own actions, so the copied ones come first.
    EXPECT_EQ(section[15].variable_hash, layout_test::H("b"));
}

}  // namespace
