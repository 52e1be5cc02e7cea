// Touches, drags, special commands, focus and editing of documents read from
// layout text, driven through the input hub as the platform drives it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/core/Input.h"
#include "engine/core/Keyboard.h"
#include "engine/layout/Layout.h"
#include "engine/media/OpenGLES.h"
#include "tests/engine/layout/LayoutTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using layout_test::Get;
using layout_test::H;
using layout_test::LoadText;

// The platform's side of a frame: pointer events in window pixels (the
// viewport is the layout's 480 x 320 units), the special command, then the
// hub's update and the document's.
class Platform {
public:
    Platform()
    {
        for (int i = 0; i < 4; ++i)
            saved[i] = QM::viewport[i];
        QM::viewport[0] = 0;
        QM::viewport[1] = 0;
        QM::viewport[2] = 480;
        QM::viewport[3] = 320;
        QM::ShowKeyboard(0);
    }
    ~Platform()
    {
        for (int i = 0; i < 4; ++i)
            QM::viewport[i] = saved[i];
        QM::ShowKeyboard(0);
    }
    void Touch(float x, float y, QM::TouchPhase phase, int id = 1)
    {
        QM::TouchInput event;
        event.x = x;
        event.y = y;
        event.phase = phase;
        event.time = 1.0;
        event.touch_id = id;
        input.QueueTouchInput(event);
    }
    void Press(float x, float y, int id = 1) { Touch(x, y, QM::TouchPhase_Pressed, id); }
    void Move(float x, float y, int id = 1) { Touch(x, y, QM::TouchPhase_Moved, id); }
    void Release(float x, float y, int id = 1) { Touch(x, y, QM::TouchPhase_Released, id); }
    void Frame(QM::Layout& layout, QM::SpecialCommand command = QM::SpecialCommand_None)
    {
        input.SetSpecialCommand(command);
        input.Update();
        layout.Update(1.0f / 60.0f, &input);
    }

    QM::Input input{nullptr};

private:
    int saved[4];
};

// Each event of an item appends its letter to the item's log variable. (An
// item's events run in its sections, so it has a key, as in every file.)
std::string Logged(const char* log)
{
    std::string s = "<key value=\"0\"/>";
    s += "<on_enter id=\"" + std::string(log) + "\" value=\".E\"/>";
    s += "<on_leave id=\"" + std::string(log) + "\" value=\".L\"/>";
    s += "<on_click id=\"" + std::string(log) + "\" value=\".C\"/>";
    s += "<on_drag id=\"" + std::string(log) + "\" value=\".D\"/>";
    return s;
}

std::string Box(const char* name, int x, int y, const char* extra = "", const char* size = "80,40")
{
    return "<item id=\"" + std::string(name) + "\"><position value=\"" + std::to_string(x) + "," +
           std::to_string(y) + "\"/><size value=\"" + size + "\"/>" + extra + "</item>";
}

const std::string kTouchLayout = "<layout><no_idle_wait/>" + Box("button", 100, 100) + Box("sticky", 300, 100) +
                                 Box("under", 100, 200) + Box("cover", 100, 200) + Box("glass", 300, 200) +
                                 Box("behind", 300, 200) + Box("front", 300, 200) +
                                 "<animation>"
                                 "<item value=\"button\">" + Logged("log") + "</item>"
                                 "<item value=\"sticky\"><keep_touch/>" + Logged("sticky") + "</item>"
                                 "<item value=\"under\"><on_click id=\"under\" value=\"=1\"/><key value=\"0\"/></item>"
                                 "<item value=\"cover\"/>"
                                 "<item value=\"behind\"><on_click id=\"behind\" value=\"=1\"/><key value=\"0\"/></item>"
                                 "<item value=\"front\"><on_click id=\"front\" value=\"=1\"/><key value=\"0\"/></item>"
                                 "<item value=\"glass\"><no_touches/><on_click id=\"glass\" value=\"=1\"/><key value=\"0\"/></item>"
                                 "</animation></layout>";

TEST(LayoutTouches, PressAndReleaseInsideClicks)
{
    QM::Layout layout(nullptr, nullptr, nullptr);
    ASSERT_TRUE(LoadText(layout, kTouchLayout));
    Platform p;
    p.Frame(layout);
    p.Press(120, 110);
    p.Frame(layout);
    EXPECT_EQ(Get(layout, "log"), "E");
    p.Frame(layout);  // still held: a drag frame
    EXPECT_EQ(Get(layout, "log"), "ED");
    p.Release(125, 112);
    p.Frame(layout);
    EXPECT_EQ(Get(layout, "log"), "EDLC");
    EXPECT_EQ(layout.current_animation->touches[0].item, nullptr);
}

TEST(LayoutTouches, LeavingTheItemLetsGoWithoutAClickUnlessItKeepsTheTouch)
{
    QM::Layout layout(nullptr, nullptr, nullptr);
    ASSERT_TRUE(LoadText(layout, kTouchLayout));
    Platform p;
    p.Frame(layout);
    p.Press(120, 110);
    p.Frame(layout);
    p.Move(130, 115);
    p.Frame(layout);
    p.Move(250, 20);
    p.Frame(layout);
    p.Release(250, 20);
    p.Frame(layout);
    EXPECT_EQ(Get(layout, "log"), "EDL");

    // With keep_touch the drag goes on outside and ends with a click.
    p.Press(310, 110);
    p.Frame(layout);
    p.Move(10, 300);
    p.Frame(layout);
    p.Move(20, 300);
    p.Frame(layout);
    p.Release(20, 300);
    p.Frame(layout);
    EXPECT_EQ(Get(layout, "sticky"), "EDDLC");
}

TEST(LayoutTouches, TheFrontItemTakesThePressAndNonClickableItemsSwallowIt)
{
    const struct {
        float x, y;
        const char* variable;
        const char* value;
    } cases[] = {
        {110, 210, "under", ""},   // "cover" lies on top and is not clickable
        {310, 210, "front", "1"},  // of two clickable items the later one
        {310, 210, "behind", ""},
        {310, 210, "glass", ""},  // takes no touches: not even swallowing
    };
    for (const auto& c : cases) {
        QM::Layout layout(nullptr, nullptr, nullptr);
        ASSERT_TRUE(LoadText(layout, kTouchLayout));
        Platform p;
        p.Frame(layout);
        p.Press(c.x, c.y);
        p.Frame(layout);
        p.Release(c.x, c.y);
        p.Frame(layout);
        EXPECT_EQ(Get(layout, c.variable), c.value) << c.variable;
    }
}

TEST(LayoutTouches, DragsFollowTheTouchAndTheTableHoldsTenTouches)
{
    std::string text = "<layout><no_idle_wait/>";
    std::string animation = "<animation>";
    for (int i = 0; i < 12; ++i) {
        const std::string name = "b" + std::to_string(i);
        text += Box(name.c_str(), 40 * i, 0);
        animation += "<item value=\"" + name + "\"><on_enter id=\"" + name + "\" value=\"=in\"/>"
                     "<on_drag id=\"x" + name + "\" value=\"?xr\"/><on_drag id=\"d" + name + "\" value=\"?xd\"/>"
                     "<key value=\"0\"/></item>";
    }
    text += animation + "</animation></layout>";
    QM::Layout layout(nullptr, nullptr, nullptr);
    ASSERT_TRUE(LoadText(layout, text));
    Platform p;
    p.input.SetMaxSimultanTouches(12);
    p.Frame(layout);
    for (int i = 0; i < 12; ++i)
        p.Press(40.0f * float(i) + 5.0f, 10, i + 1);
    p.Frame(layout);
    QM::Layout_Animation* a = layout.current_animation;
    for (unsigned int s = 0; s < QM::Layout_Animation::touch_slots; ++s)
        EXPECT_NE(a->touches[s].item, nullptr) << s;
    EXPECT_EQ(Get(layout, "b9"), "in");
    EXPECT_EQ(Get(layout, "b10"), "");
    EXPECT_EQ(Get(layout, "b11"), "");

    // The grab offset keeps the item's anchor where the touch took it.
    p.Move(25, 30, 1);
    p.Frame(layout);
    EXPECT_EQ(Get(layout, "xb0"), "20.000000");
    EXPECT_EQ(Get(layout, "db0"), "20.000000");

    // Freed slots close up; the touch left over finds a slot now.
    p.Release(25, 30, 1);
    p.Frame(layout);
    p.Frame(layout);
    EXPECT_EQ(Get(layout, "b10"), "in");
    EXPECT_EQ(a->touches[9].item, a->Item(10));

    // When the hub drops its touches, what was held is released and the table emptied.
    p.input.SetMaxSimultanTouches(3);
    p.Frame(layout);
    for (const QM::Layout_TouchSlot& slot : a->touches)
        EXPECT_EQ(slot.item, nullptr);
}

// A stand-in for the desktop's opener, first on PATH, recording its arguments.
class Opener {
public:
    Opener()
    {
        zeph_test::WriteFile(dir / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> " +
                                                   zeph_test::ShellQuote(dir / "opened") + "\n");
        ::chmod((dir / "xdg-open").c_str(), 0755);
        old_path = std::getenv("PATH");
        ::setenv("PATH", (dir.Path() + ":" + old_path).c_str(), 1);
    }
    ~Opener() { ::setenv("PATH", old_path.c_str(), 1); }
    std::string Opened(size_t lines)
    {
        std::string text;
        for (int i = 0; i < 500; ++i) {
            text = zeph_test::ReadFile(dir / "opened");
            if (size_t(std::count(text.begin(), text.end(), '\n')) >= lines)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return text;
    }

private:
    zeph_test::TempDir dir;
    std::string old_path;
};

TEST(LayoutTouches, AClickOpensTheItemsWebAddress)
{
    Opener opener;
    QM::Layout layout(nullptr, nullptr, nullptr);
    ASSERT_TRUE(LoadText(layout, "<layout><no_idle_wait/>" +
                                     Box("site", 0, 0, "<url value=\"https://example.com/a?b=1;c\"/>") +
                                     "<animation><item value=\"site\"/></animation></layout>"));
    Platform p;
    p.Frame(layout);
    p.Press(5, 5);
    p.Frame(layout);
    p.Release(5, 5);
    p.Frame(layout);
    EXPECT_EQ(opener.Opened(1), "https://example.com/a?b=1;c\n");
}

// Nine buttons of 40 x 20 on a 3 x 3 grid, 100 units apart, with a hidden
// tenth. (The search measures to the nearest corner of a candidate's box, so
// a neighbour in the row counts as below once the boxes nearly touch.)
const std::string kGrid = [] {
    std::string text = "<layout><no_idle_wait/>";
    std::string animation = "<animation>";
    for (int i = 0; i < 9; ++i) {
        const std::string name = "g" + std::to_string(i);
        text += Box(name.c_str(), 100 + 100 * (i % 3), 40 + 100 * (i / 3), "", "40,20");
        animation += "<item value=\"" + name + "\"><clickable/></item>";
    }
    text += Box("hidden", 200, 140, "<alpha value=\"0\"/>");
    text += Box("highlight", 0, 0);
    animation += "<item value=\"hidden\"><clickable/><focus_item value=\"highlight\"/></item>"
                 "<item value=\"highlight\"><focus_item value=\"highlight\"/></item>";
    return text + animation + "</animation></layout>";
}();

std::string FocusedName(QM::Layout& layout)
{
    const QM::Layout_AnimationItem* f = layout.current_animation->focused_item;
    if (f == nullptr)
        return "none";
    for (int i = 0; i < 9; ++i) {
        if (f->name_hash == H(("g" + std::to_string(i)).c_str()))
            return "g" + std::to_string(i);
    }
    return "other";
}

TEST(LayoutFocus, DirectionsMoveAlongTheGridAndSkipHiddenItems)
{
    QM::Layout layout(nullptr, nullptr, nullptr);
    ASSERT_TRUE(LoadText(layout, kGrid));
    Platform p;
    p.Frame(layout);
    // The hidden item has a highlight but is not shown: it is not preferred.
    EXPECT_EQ(FocusedName(layout), "g0");
    const struct {
        QM::SpecialCommand command;
        const char* focused;
    } steps[] = {
        {QM::SpecialCommand_Right, "g1"}, {QM::SpecialCommand_Right, "g2"}, {QM::SpecialCommand_Down, "g5"},
        {QM::SpecialCommand_Left, "g4"},  {QM::SpecialCommand_Down, "g7"},  {QM::SpecialCommand_Up, "g4"},
        {QM::SpecialCommand_Up, "g1"},
        // Nothing above: the previous item in order.
        {QM::SpecialCommand_Up, "g0"},
        {QM::SpecialCommand_Down, "g3"},
    };
    for (const auto& s : steps) {
        p.Frame(layout, s.command);
        EXPECT_EQ(FocusedName(layout), s.focused) << "after command " << int(s.command);
        // The command is used up.
        EXPECT_EQ(p.input.special_command, QM::SpecialCommand_None);
    }
    // Nothing below the bottom right: the next in order, past the hidden item
    // and the highlight, round to the first.
    layout.current_animation->SetFocusedItem(layout.current_animation->Item(8));
    p.Frame(layout, QM::SpecialCommand_Down);
    EXPECT_EQ(FocusedName(layout), "g0");
}

TEST(LayoutFocus, DirectionsDeviatingTooFarDoNotMoveThere)
{
    QM::Layout layout(nullptr, nullptr, nullptr);
    ASSERT_TRUE(LoadText(layout, "<layout><no_idle_wait/>" + Box("a", 100, 100) + Box("b", 200, 100) +
                                     Box("c", 100, 250) +
                                     "<animation><item value=\"a\"><clickable/></item>"
                                     "<item value=\"b\"><clickable/></item>"
                                     "<item value=\"c\"><clickable/></item></animation></layout>"));
    Platform p;
    p.Frame(layout);
    QM::Layout_Animation* a = layout.current_animation;
    ASSERT_EQ(a->focused_item, a->Item(0));
    // b lies to the right, not above: up finds nothing and goes back in
    // order, round to the last item.
    a->FindNearestFocusItemFromCurrent(0.0f);
    EXPECT_EQ(a->focused_item, a->Item(2));
    a->SetFocusedItem(a->Item(0));
    a->FindNearestFocusItemFromCurrent(90.0f);
    EXPECT_EQ(a->focused_item, a->Item(1));
    a->FindNearestFocusItemFromCurrent(90.0f);  // nothing further right: the next in order
    EXPECT_EQ(a->focused_item, a->Item(2));
}

TEST(LayoutFocus, EventsOfDirectionsConfirmBackAndKeepInput)
{
    const std::string text = "<layout><no_idle_wait/><setvar id=\"shown\" value=\"1\"/>" + Box("menu", 100, 100) +
                             Box("ok", 300, 100) + Box("back", 0, 0) + Box("help", 0, 280) +
                             "<animation>"
                             "<item value=\"menu\"><on_down id=\"menu\" value=\"=down\"/>"
                             "<on_click id=\"menu\" value=\"=click\"/><key value=\"0\"><alpha value=\"$shown\"/></key></item>"
                             "<item value=\"ok\"><special_command value=\"confirm\"/><can_focus value=\"0\"/>"
                             "<on_click id=\"ok\" value=\"=1\"/><key value=\"0\"/></item>"
                             "<item value=\"back\"><special_command value=\"cancel\"/><can_focus value=\"0\"/>"
                             "<on_click id=\"back\" value=\"=1\"/><key value=\"0\"/></item>"
                             "<item value=\"help\"><special_command value=\"pause\"/><can_focus value=\"0\"/>"
                             "<on_click id=\"help\" value=\"=1\"/><key value=\"0\"/></item>"
                             "</animation></layout>";
    QM::Layout layout(nullptr, nullptr, nullptr);
    ASSERT_TRUE(LoadText(layout, text));
    Platform p;
    p.Frame(layout);
    QM::Layout_Animation* a = layout.current_animation;
    ASSERT_EQ(a->focused_item, a->Item(0));
    // The focused item's own direction event is used instead of a move.
    p.Frame(layout, QM::SpecialCommand_Down);
    EXPECT_EQ(Get(layout, "menu"), "down");
    EXPECT_EQ(a->focused_item, a->Item(0));
    p.Frame(layout, QM::SpecialCommand_Confirm);
    EXPECT_EQ(Get(layout, "menu"), "click");
    p.Frame(layout, QM::SpecialCommand_Back);
    EXPECT_EQ(Get(layout, "back"), "1");
    p.Frame(layout, QM::SpecialCommand_Pause);
    EXPECT_EQ(Get(layout, "help"), "1");

    // A focused item that is not shown is not clicked: confirm goes to the
    // "confirm" item instead.
    layout_test::Set(layout, "shown", "0");
    layout_test::Set(layout, "menu", "");
    p.Frame(layout);
    p.Frame(layout, QM::SpecialCommand_Confirm);
    EXPECT_EQ(Get(layout, "ok"), "1");
    EXPECT_EQ(Get(layout, "menu"), "");

    // A command no item takes stays for the game; with keep_input even a
    // used one does.
    a->Item(2)->clickable = false;
    p.Frame(layout, QM::SpecialCommand_Back);
    EXPECT_EQ(p.input.special_command, QM::SpecialCommand_Back);
    layout.keep_input = true;
    p.Frame(layout, QM::SpecialCommand_Pause);
    EXPECT_EQ(p.input.special_command, QM::SpecialCommand_Pause);
}

TEST(LayoutFocus, EditingStartsWithAClickTakesKeysAndEnds)
{
    const std::string text = "<layout><no_idle_wait/><setvar id=\"name\" value=\"ab\"/>" +
                             Box("field", 100, 100, "<text value=\"$name\"/>") + Box("other", 300, 100) +
                             "<animation><item value=\"other\"><clickable/></item>"
                             "<item value=\"field\"><clickable/><editable value=\"4\"/></item></animation></layout>";
    QM::Layout layout(nullptr, nullptr, nullptr);
    ASSERT_TRUE(LoadText(layout, text));
    Platform p;
    p.Frame(layout);
    QM::Layout_Animation* a = layout.current_animation;
    EXPECT_FALSE(QM::IsKeyboardActive());

    // Confirm on the focused field starts the edit with the variable's text.
    a->SetFocusedItem(a->Item(1));
    p.Frame(layout, QM::SpecialCommand_Confirm);
    EXPECT_TRUE(layout.IsEditing());
    EXPECT_TRUE(QM::IsKeyboardActive());
    EXPECT_STREQ(QM::l_keyboard_text.c_str(), "ab");
    for (char c : std::string("cdef")) {
        QM::keyboard_char = c;
        layout.Render();
    }
    // Cut to the field's four characters.
    EXPECT_EQ(Get(layout, "name"), "abcd");
    QM::keyboard_char = 13;
    layout.Render();
    EXPECT_FALSE(layout.IsEditing());
    EXPECT_FALSE(QM::IsKeyboardActive());

    // A press and release on the field starts it again; a press elsewhere ends it.
    p.Frame(layout);
    p.Press(110, 110);
    p.Frame(layout);
    p.Release(110, 110);
    p.Frame(layout);
    EXPECT_TRUE(layout.IsEditing());
    p.Press(310, 110);
    p.Frame(layout);
    EXPECT_FALSE(QM::IsKeyboardActive());
    EXPECT_EQ(a->edited_item, nullptr);
}

}  // namespace
