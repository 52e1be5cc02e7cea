// Layout files read into documents: the file forms (containers, plain text,
// 4-byte unit marks), conditional blocks, includes and macros, and what the
// elements build.
#include "engine/layout/LayoutFromXML.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Crypt.h"
#include "engine/core/Display.h"
#include "engine/core/FileIO.h"
#include "engine/layout/Layout.h"
#include "tests/engine/layout/LayoutTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using layout_test::Get;
using layout_test::H;
using layout_test::LoadText;

// The reload test inserts an item at offset 9, just after "<layout>" and its line break, so the
// first line has to keep this length.
const char* const kSmall = R"(<layout>
  <setvar id="lives" value="3"/>
  <item id="logo"><position value="10,20"/></item>
  <animation id="main"><item value="logo"><key value="0"/></item></animation>
  <animation id="other"/>
</layout>)";

// EnCrypt works in place on the text. The result is taken with its length, so a zero byte in it
// would not cut it short.
std::string Container(const std::string& plain, bool pack)
{
    QM::TString text(plain.c_str());
    QM::TextCrypt::EnCrypt(text, pack);
    return std::string(text.c_str(), text.Length());
}

// Every byte of the text as one 4-byte unit with the byte at `at`.
std::string Units(const std::string& mark, const std::string& text, int at)
{
    std::string out = mark;
    for (char c : text) {
        // A unit starts as four zero bytes and receives the character at one place only, so the
        // text grows to four times its size, plus the mark.
        std::string unit(4, '\0');
        unit[size_t(at)] = c;
        out += unit;
    }
    return out;
}

// Writes layout files into a private resource root and loads them from there.
class LayoutFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        zeph_test::PrivateVolumes();
        res = QM::PathBuilder::Access().Root(QM::PATH_RESOURCES).c_str();
        QM::mkpath(res.c_str(), 0777);
    }
    // Writing the same name again replaces the file, which the tests use to feed several contents
    // through one path.
    std::string Write(const std::string& name, const std::string& bytes)
    {
        zeph_test::WriteFile(res + name, bytes);
        return res + name;
    }
    // A new loader for each file, so nothing a loader remembers passes from one load to the next.
    bool Load(QM::Layout& layout, const std::string& path)
    {
        QM::LayoutFromXML loader;
        return loader.Load(layout, path.c_str(), true);
    }

    std::string res;
};

TEST_F(LayoutFile, ContainersAreReadAndPlainTextOnlyByTheMorphOSBuild)
{
    for (bool pack : {false, true}) {
        QM::Layout layout(nullptr, nullptr, nullptr);
        const std::string path = Write("layout_container.xml", Container(kSmall, pack));
        ASSERT_TRUE(Load(layout, path)) << pack;
        // The document keeps the path it was read from.
        EXPECT_EQ(layout.file_name.c_str(), path);
        EXPECT_EQ(Get(layout, "lives"), "3");
        // Loading leaves the first animation pending, so the document can run without a call to
        // SelectAnimation.
        EXPECT_EQ(layout.pending_animation, layout.Animation(0));
        EXPECT_TRUE(layout.compiled);
    }

    // Plain text: refused by zephyrant-os4, with the document untouched.
    QM::Layout layout(nullptr, nullptr, nullptr);
    // This variable shows when a refusal happens: it survives only if the text is turned down
    // before the document is emptied.
    layout_test::Set(layout, "kept", "yes");
    const bool plain = Load(layout, Write("layout_plain.xml", kSmall));
#if QM_TARGET_MOS
    // This build takes the plain text, and the item from the file is there.
    EXPECT_TRUE(plain);
    EXPECT_EQ(layout.items.Count(), 1u);
#else
    EXPECT_FALSE(plain);
    EXPECT_EQ(Get(layout, "kept"), "yes");
    EXPECT_EQ(layout.items.Count(), 0u);
    EXPECT_TRUE(layout.file_name.IsEmpty());
#endif

    // Missing and empty files fail and leave an emptied document.
    for (const std::string& path : {res + "layout_missing.xml", Write("layout_empty.xml", "")}) {
        QM::Layout missing(nullptr, nullptr, nullptr);
        // Set beforehand, so that the count of 0 below proves the emptying and not just a new
        // document.
        layout_test::Set(missing, "gone", "1");
        EXPECT_FALSE(Load(missing, path)) << path;
        EXPECT_EQ(missing.variable_count, 0u);
    }
    QM::LayoutFromXML loader;
    EXPECT_FALSE(loader.Load(layout, nullptr, true));
}

TEST_F(LayoutFile, UnitMarksSelectOneByteOfEveryUnit)
{
    // A container, because plain text would be refused by some builds whatever its units.
    const std::string container = Container(kSmall, true);
    // The mark decides which byte of the four is read: the last after 00 00 FE FF, the third after
    // 00 00 FF FE, the first after FF FE 00 00. The marks are built with an explicit length of 4,
    // since a plain literal would end at its first zero byte.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"no mark", container},
        {"00 00 FE FF: big-endian units", Units(std::string("\0\0\xFE\xFF", 4), container, 3)},
        {"00 00 FF FE: the third byte", Units(std::string("\0\0\xFF\xFE", 4), container, 2)},
        {"FF FE 00 00: little-endian units", Units(std::string("\xFF\xFE\0\0", 4), container, 0)},
        {"a part unit at the end is dropped", Units(std::string("\xFF\xFE\0\0", 4), container, 0) + "\x41\x41"},
    };
    for (const auto& c : cases) {
        QM::Layout layout(nullptr, nullptr, nullptr);
        ASSERT_TRUE(Load(layout, Write("layout_units.xml", c.bytes))) << c.what;
        EXPECT_EQ(Get(layout, "lives"), "3") << c.what;
        ASSERT_EQ(layout.items.Count(), 1u) << c.what;
    }
    // A unit file of plain text is still plain text.
    QM::Layout layout(nullptr, nullptr, nullptr);
    // The units are undone before the text is judged, so the outcome is the same as for an
    // ordinary plain file.
    const bool plain = Load(layout, Write("layout_units.xml", Units(std::string("\0\0\xFE\xFF", 4), kSmall, 3)));
#if QM_TARGET_MOS
    EXPECT_TRUE(plain);
#else
    EXPECT_FALSE(plain);
#endif
}

TEST_F(LayoutFile, ReloadReadsTheFileAgainAndKeepsTheRunningState)
{
    // On the heap because Reload may hand back another document. After that call the test uses and
    // deletes only the returned one.
    auto* layout = new QM::Layout(nullptr, nullptr, nullptr);
    const std::string path = Write("layout_reload.xml", Container(kSmall, false));
    ASSERT_TRUE(Load(*layout, path));
    // A step of zero makes "main" current first, so the later selection of "other" is a real
    // switch. The clock then stands at 0.25.
    layout->Update(0.0f, nullptr);
    layout->SelectAnimation("other");
    layout->Update(0.25f, nullptr);
    layout_test::Set(*layout, "lives", "1");

    // The file changes under the document: the new item appears, the
    // variables and the running animation stay.
    Write("layout_reload.xml", Container(std::string(kSmall).replace(9, 0, "<item id=\"extra\"/>"), false));
    QM::Layout* fresh = layout->Reload();
    ASSERT_NE(fresh, nullptr);
    // The logo and the newly inserted item.
    EXPECT_EQ(fresh->items.Count(), 2u);
    // The running value wins over the 3 that the file sets.
    EXPECT_EQ(Get(*fresh, "lives"), "1");
    ASSERT_NE(fresh->current_animation, nullptr);
    EXPECT_EQ(fresh->current_animation->name_hash, H("other"));
    EXPECT_EQ(fresh->clock, 0.25f);

    // A file that no longer reads keeps the document.
    Write("layout_reload.xml", "");
    // The same pointer comes back when reading fails, so the caller always continues with the
    // result, and one delete is enough.
    EXPECT_EQ(fresh->Reload(), fresh);
    delete fresh;
}

// The display globals for one test, put back afterwards.
class Display {
public:
    // The old values are saved in the initialiser list, before the body overwrites them. The
    // largest size is the longer of the two sides.
    Display(float width, float height)
        : w(QM::aspect_determine_width), h(QM::aspect_determine_height), largest(QM::screen_largest_size)
    {
        QM::aspect_determine_width = width;
        QM::aspect_determine_height = height;
        QM::screen_largest_size = int(width > height ? width : height);
    }
    // Runs even when an ASSERT leaves the test early, so a failure cannot spoil the display values
    // for later tests.
    ~Display()
    {
        QM::aspect_determine_width = w;
        QM::aspect_determine_height = h;
        QM::screen_largest_size = largest;
    }

private:
    float w, h;
    int largest;
};

TEST(LayoutText, ConditionalBlocksFollowTheDisplayClass)
{
    // An os block is kept when its condition holds, an other_os block when it does not. "|" joins
    // alternatives and "!" negates.
    const char* text = R"(<layout>
  <os value="aspect_wide"><item id="wide"/></os>
  <other_os value="aspect_wide"><item id="narrow"/></other_os>
  <os value="small_screen|normal_screen"><setvar id="screen" value="small"/></os>
  <os value="large_screen"><setvar id="screen" value="large"/></os>
  <os value="1600"><coords value="0,0,960,540"/></os>
  <os value="!amiga"><item id="never"/></os>
</layout>)";
    // 1920 x 1080 and 1280 x 720 are wide and belong to neither the small nor the large class
    // named here, so "screen" stays unset. The number 1600 holds for a longest side of 1920 but
    // not of 1280, where the right edge keeps its default of 480.
    const struct {
        float w, h;
        const char* item;
        const char* screen;
        float x1;
    } cases[] = {
        {1920, 1080, "wide", "", 960},
        {1024, 768, "narrow", "large", 480},
        {800, 600, "narrow", "small", 480},
        {1280, 720, "wide", "", 480},
    };
    for (const auto& c : cases) {
        // Must exist before the text is loaded, since the conditions are decided during loading.
        // It ends with the round and restores the globals.
        Display display(c.w, c.h);
        QM::Layout layout(nullptr, nullptr, nullptr);
        ASSERT_TRUE(LoadText(layout, text));
        SCOPED_TRACE(std::to_string(int(c.w)) + "x" + std::to_string(int(c.h)));
        // A count of one shows that exactly one of the two opposite blocks was kept and that
        // "never" was left out.
        ASSERT_EQ(layout.items.Count(), 1u);
        EXPECT_EQ(layout.Item(0)->name_hash, H(c.item));
        EXPECT_EQ(Get(layout, "screen"), c.screen);
        EXPECT_EQ(layout.virtual_coords[2], c.x1);
    }
}

TEST_F(LayoutFile, IncludesAndMacrosAreExpandedFirst)
{
    // The include names this file without a path, so it has to lie in the resource root before the
    // text is loaded.
    Write("layout_parts.xml", R"(<item id="shared"><position value="1,2"/></item>)");
    // Macro arguments are counted from 0: BUTTON(a,10) puts "a" for $0 and "10" for $1, which
    // makes an item button_a at 10,10.
    const char* text = R"(
#define BUTTON <item id="button_$0"><position value="$1,$1"/></item>
#enddef
<layout>
#include layout_parts.xml
BUTTON(a,10)
BUTTON(b,20)
<animation><item value="button_b"><key value="0"/></item></animation>
</layout>)";
    QM::Layout layout(nullptr, nullptr, nullptr);
    ASSERT_TRUE(LoadText(layout, text));
    // One item from the included file and one from each use of the macro, in the order of the
    // text.
    ASSERT_EQ(layout.items.Count(), 3u);
    EXPECT_EQ(layout.Item(0)->name_hash, H("shared"));
    EXPECT_EQ(layout.Item(0)->base_values.position.y.value, 2.0f);
    EXPECT_EQ(layout.GetItemByName("button_b")->base_values.position.x.value, 20.0f);
    ASSERT_EQ(layout.animations.Count(), 1u);
    // An animation without an id is called "main".
    EXPECT_EQ(layout.Animation(0)->name_hash, H("main"));
    EXPECT_EQ(layout.Animation(0)->Item(0)->layout_item, layout.GetItemByName("button_b"));
}

TEST(LayoutText, DocumentElements)
{
    QM::Layout layout(nullptr, nullptr, nullptr);
    // A value from before loading. Were it kept, it would be of no use to the sums below, because
    // the file sets 7 first and then adds 1.
    layout_test::Set(layout, "score", "5");
    ASSERT_TRUE(LoadText(layout, R"(<layout>
  <coords value="0,0,480,320"/><coords_zoom value="0.5"/><coords_offset value="10,20"/>
  <overscan/><keep_input/><no_idle_wait/><anim_speed value="2"/>
  <rotation_center value="240,160"/><master_rotation value="15"/>
  <setvar id="score" value="7"/><setvar id="score" value="+1"/>
  <ITEM id="capitals"/>
  <unknown><item id="inside_unknown"/></unknown>
  <interpolation value="sin"/>
  <animation><item value="inside_unknown"><key value="0"/><interpolation value=""/><key value="1"/></item></animation>
  <compile value="0"/>
</layout>)"));
    // Loading empties the variables first; setvar makes its result the default.
    EXPECT_EQ(Get(layout, "score"), "8.000000");
    // Resetting gives 8 and not 7, so the second setvar replaced the default of the first.
    layout.ResetVariables();
    EXPECT_EQ(Get(layout, "score"), "8.000000");
    // The zoom of 0.5 moves each edge of 0,0,480,320 outwards by a quarter of the size, 120 and
    // 80, which gives -120,-80,600,400. The offset of 10,20 is then subtracted from both corners.
    const float expected[4] = {-130.0f, -100.0f, 590.0f, 380.0f};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(layout.virtual_coords[i], expected[i]) << i;
    EXPECT_TRUE(layout.overscan);
    EXPECT_TRUE(layout.keep_input);
    EXPECT_FALSE(layout.wait_for_idle_input);
    EXPECT_EQ(layout.animation_speed, 2.0f);
    EXPECT_EQ(layout.rotation_center[0], 240.0f);
    EXPECT_EQ(layout.master_rotation, 15.0f);
    // Element names are compared with their case, so ITEM makes nothing. An unknown element is
    // passed over, but the item inside it is still read.
    ASSERT_EQ(layout.items.Count(), 1u);
    EXPECT_EQ(layout.Item(0)->name_hash, H("inside_unknown"));
    QM::Layout_If* section = layout.Animation(0)->Item(0)->sections.sections[0];
    // The interpolation named before the animation applies to the keys that follow it.
    ASSERT_EQ(section->keys.Count(), 2u);
    // An empty interpolation name changes nothing.
    EXPECT_EQ(section->keys[1]->interpolation, int(H("sin")));
    // The compile element with the value 0 leaves the document uncompiled after loading.
    EXPECT_FALSE(layout.compiled);
}

TEST(LayoutText, ItemElementsAndValues)
{
    QM::Layout layout(nullptr, nullptr, nullptr);
    ASSERT_TRUE(LoadText(layout, R"(<layout>
  <item id="label">
    <text value="$name"/><url value="https://example.com/"/><font value="sans"/><blend_mode value="additive"/>
    <halign value="center"/><valign value="bottom"/><pos_halign value="right"/><char_width value="9"/>
    <text_offset value="1,2,3"/><opaque/><dont_measure/><anchor_scissor/><local_scissor/>
    <size value="40,20"/><size_mod value="2,2,0"/><center_anchor/>
    <position value="10;$x"/><color value="0.5,0.5,1,1"/><color value="0.25"/><alpha value="$fade"/>
    <scissor value="1,2,3,4"/><partial value="0,0,20,10"/><start_angle value="45"/><end_angle value="90"/>
    <picture value="logo"/><picture value="*alt"/><picture value=""/>
    <callback value="on_label"/>
  </item>
  <item id="corner"><anchor value="5,5"/><corner_position value="10,10"/><global_offset value="3,4,0"/></item>
  <item id="offset"><global_offset/><color value="#ff0000"/></item>
  <item id="bound"><picture value="$which"/></item>
  <group id="panel"><alpha value="0.5"/>
    <item id="child_a"><position value="1,1"/></item>
    <item id="child_b"/>
    <rotation value="30"/>
  </group>
  <item><position value="99,99"/></item>
</layout>)"));
    QM::Layout_Item* label = layout.GetItemByName("label");
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->text.c_str(), "$name");
    EXPECT_STREQ(label->url.c_str(), "https://example.com/");
    EXPECT_EQ(label->font_id, H("sans"));
    EXPECT_EQ(label->blend_mode, H("additive"));
    EXPECT_EQ(label->halign, H("center"));
    EXPECT_EQ(label->valign, H("bottom"));
    EXPECT_EQ(label->pos_halign, H("right"));
    EXPECT_EQ(label->char_width, 9.0f);
    EXPECT_EQ(label->text_offset[2], 3.0f);
    EXPECT_EQ(label->flags, 1u | 4u | 8u | 16u | 2u);
    EXPECT_STREQ(label->callback_text.c_str(), "on_label");
    const QM::Layout_Values& v = label->compiled_values;
    // size_mod adds to the size read before: 40 + 2 = 42 and 20 + 2 = 22.
    EXPECT_EQ(v.size.x.value, 42.0f);
    EXPECT_EQ(v.anchor.x.value, 21.0f);  // half the size at that moment
    EXPECT_EQ(v.anchor.y.value, 11.0f);
    // A semicolon separates components just as a comma does.
    EXPECT_EQ(v.position.x.value, 10.0f);
    // The variable name is kept in the base values, as a binding on the single component y.
    EXPECT_EQ(label->base_values.position.y.binding, H("x"));
    EXPECT_EQ(v.position.y.binding, 0u);  // compiled values carry no bindings
    // Components a colour does not give are those of the colour read before.
    EXPECT_EQ(v.color.x.value, 0.25f);
    EXPECT_EQ(v.color.y.value, 0.5f);
    EXPECT_EQ(v.color.w.value, 1.0f);
    EXPECT_EQ(label->base_values.alpha.binding, H("fade"));
    EXPECT_EQ(v.scissor.w.value, 4.0f);
    EXPECT_EQ(v.partial.z.value, 20.0f);
    EXPECT_EQ(v.end_angle.value, 90.0f);
    // A picture name sets the picture id, while one with a star is stored as text without the
    // star. The empty name at the end disturbs neither.
    EXPECT_EQ(label->picture_id, H("logo"));
    EXPECT_STREQ(v.picture.c_str(), "alt");
    // Only values that were given set a bit. The anchor and the pictures are also given above but
    // leave no trace in this mask.
    const uint32_t bits = (1u << QM::LayoutValueBit_Size) | (1u << QM::LayoutValueBit_Position) |
                          (1u << QM::LayoutValueBit_Color) | (1u << QM::LayoutValueBit_Alpha) |
                          (1u << QM::LayoutValueBit_Scissor) | (1u << QM::LayoutValueBit_Partial) |
                          (1u << QM::LayoutValueBit_StartAngle) | (1u << QM::LayoutValueBit_EndAngle);
    EXPECT_EQ(v.set_mask, bits);

    const QM::Layout_Values& corner = layout.GetItemByName("corner")->compiled_values;
    // The corner position is taken together with the anchor read before it: 10 + 5 = 15.
    EXPECT_EQ(corner.position.x.value, 15.0f);
    EXPECT_EQ(corner.offset.x.value, 0.0f);  // a global offset with a value is only stored
    const QM::Layout_Values& offset = layout.GetItemByName("offset")->compiled_values;
    // An empty global_offset applies the 3,4,0 stored while the item before was read, so the order
    // of the items matters.
    EXPECT_EQ(offset.offset.x.value, 3.0f);
    EXPECT_EQ(offset.offset.y.value, 4.0f);
    EXPECT_EQ(offset.color.x.value, 1.0f);
    EXPECT_EQ(offset.color.y.value, 0.0f);
    // The colour in # form names no alpha here and ends up opaque.
    EXPECT_EQ(offset.color.w.value, 1.0f);
    // A picture bound to a variable keeps its "$" name in the base values.
    EXPECT_STREQ(layout.GetItemByName("bound")->base_values.picture.c_str(), "$which");

    QM::Layout_Item* panel = layout.GetItemByName("panel");
    ASSERT_TRUE(panel->IsGroup());
    // Children are listed in the group and are also ordinary items of the document, found by name.
    ASSERT_EQ(panel->group_children->Count(), 2u);
    EXPECT_EQ((*panel->group_children)[0], layout.GetItemByName("child_a"));
    // Values after a child belong to the group again.
    EXPECT_EQ(panel->base_values.rotation.value, 30.0f);
    EXPECT_EQ(panel->base_values.alpha.value, 0.5f);
    // The group's alpha of 0.5 is not written into its children.
    EXPECT_EQ(layout.GetItemByName("child_b")->compiled_values.alpha.value, 1.0f);
    // The item without a name is not made, and its values go nowhere.
    EXPECT_EQ(layout.items.Count(), 7u);
}

TEST(LayoutText, CustomVerticesKeepUvAndColourButNotBindings)
{
    QM::Layout layout(nullptr, nullptr, nullptr);
    // Each vertex element takes the uv, colour and offset that are current at that moment, so the
    // order of the elements decides what a vertex gets.
    ASSERT_TRUE(LoadText(layout, R"(<layout>
  <item id="a">
    <vertex_uv value="0.5,1"/><color value="$glow,0.25,0.25,1"/>
    <vertex value="1,2"/>
    <vertex_offset value="5,0,0"/><vertex_offset value="5,0,0"/>
    <vertex value="1,2,3"/>
    <vertex_offset value=""/><vertex_color value="0,1"/>
    <vertex value="4,4"/>
  </item>
  <item id="b"><color value="0.5,1,1,1"/><vertex value="0,0"/></item>
</layout>)"));
    QM::Layout_Item* a = layout.GetItemByName("a");
    ASSERT_EQ(a->custom_vertex_count, 3u);
    const QM::Layout_Vertex* v = a->custom_vertices;
    EXPECT_EQ(v[0].x.value, 1.0f);
    EXPECT_EQ(v[0].u.value, 0.5f);
    // The first vertex takes the item's colour along with its binding.
    EXPECT_EQ(v[0].r.binding, H("glow"));
    EXPECT_EQ(v[0].g.value, 0.25f);
    // Offsets add up until an empty one clears them: 1 + 5 + 5 = 11 here, and the third vertex is
    // back at its plain 4.
    EXPECT_EQ(v[1].x.value, 11.0f);  // two offsets of 5
    EXPECT_EQ(v[1].z.value, 3.0f);
    EXPECT_EQ(v[2].x.value, 4.0f);
    EXPECT_EQ(v[2].v.value, 1.0f);  // uv kept from vertex to vertex
    // vertex_color gives only the first two components, so the third stays at 0.25. The plain 0
    // for the first also removes the binding.
    EXPECT_EQ(v[2].g.value, 1.0f);
    EXPECT_EQ(v[2].b.value, 0.25f);
    EXPECT_EQ(v[2].r.binding, 0u);
    // vertex_color acts on the vertices alone; the item's own colour is still bound.
    EXPECT_EQ(a->base_values.color.x.binding, H("glow"));

    // A later item's colour is its own: no binding carried over from before.
    QM::Layout_Item* b = layout.GetItemByName("b");
    EXPECT_EQ(b->base_values.color.x.binding, 0u);
    EXPECT_EQ(b->base_values.color.x.value, 0.5f);
    EXPECT_EQ(b->custom_vertices[0].r.binding, 0u);
    EXPECT_EQ(b->custom_vertices[0].u.value, 0.5f);  // the uv is the loader's, from item to item
}

TEST(LayoutText, TimelineSectionsAndKeys)
{
    QM::Layout layout(nullptr, nullptr, nullptr);
    // One item carries nearly everything here. Its place in the text matters: elements before the
    // first key belong to the item, those after it to the section or key that is open.
    ASSERT_TRUE(LoadText(layout, R"(<layout>
  <item id="button"><url value="https://example.com/"/><position value="5,6"/><alpha value="0.5"/></item>
  <item id="panel"/>
  <animation id="">
    <restart_time value="1.5"/><start_delay value="0.5"/>
    <item value="panel"><key value="0"/></item>
    <item value="button">
      <parent value="panel"/><can_focus value="0"/><editable value="12"/><keep_touch/><no_touches/>
      <special_command value="cancel"/><focus_item value="button"/><callback value="cb"/>
      <on_click id="pushed" value="1"/>
      <on_click id="" value="ignored"/><on_inside id="over" value="1"/>
      <click_sound value="beep"/>
      <key value="0"><setvar id="a" value="+1"/><modvar id="b" value="+1"/><sound value="tick"/>
        <time_offset value="1"/><time_offset value="0.5"/><blend_time value="0.3"/><to_front/><clear_music/>
        <change_animation value="next"/><music value="$song"/><callback value="key_cb"/>
        <static_offset value="1,1,0"/><picture value="*p"/></key>
      <on_click id="only_implicit" value="1"/>
      <key value="1"/><key value="2"/>
      <if id="page" value="2"><rewind/><keep_time/><side_key value="0.5"/>
        <key value="0"/>
        <ifnot id="sub" value="x"><key value="0"/></ifnot>
        <on_enter id="entered" value="1"/>
      </if>
      <key value="3"/>
      <if_internet id="ignored" value="ignored"/>
    </item>
  </animation>
</layout>)"));
    QM::Layout_Animation* animation = layout.Animation(0);
    EXPECT_EQ(animation->name_hash, H("main"));
    EXPECT_EQ(animation->restart_time, 1.5f);
    EXPECT_EQ(animation->start_delay, 0.5f);
    QM::Layout_AnimationItem* panel = animation->Item(0);
    QM::Layout_AnimationItem* button = animation->Item(1);
    // The parent is named by its item, and "panel" comes earlier in the same animation.
    EXPECT_EQ(button->parent, panel);
    EXPECT_FALSE(button->can_focus);
    EXPECT_EQ(button->editable, 12);
    EXPECT_FALSE(button->release_on_leave);
    EXPECT_FALSE(button->touchable);
    // The text has no clickable element; the item became clickable through its click elements.
    EXPECT_TRUE(button->clickable);
    EXPECT_EQ(button->special_command, H("cancel"));
    EXPECT_EQ(button->focus_item, H("button"));
    EXPECT_STREQ(button->callback.c_str(), "cb");
    // The item's own events: the first on_click and on_inside (the one without
    // an id, and on_inside without a target name, are ignored).
    EXPECT_EQ(button->events.Count(), 1u);
    EXPECT_EQ(button->event_sounds[QM::LayoutEventID_OnClick], H("beep"));
    // At the end of the item both records hold the compiled values.
    EXPECT_EQ(button->current_values.position.x.value, 5.0f);
    EXPECT_EQ(button->start_values.alpha.value, 0.5f);

    const auto& sections = button->sections.sections;
    // The four sections are the keys 0 to 2, the "page" block, the key 3 after it, and the
    // internet block.
    ASSERT_EQ(sections.Count(), 4u);
    QM::Layout_If* implicit = sections[0];
    // A section that is opened by a key and not by a condition has no variable.
    EXPECT_EQ(implicit->variable, 0u);
    // The on_click between the first two keys does not end the section, so all three keys are in
    // it.
    ASSERT_EQ(implicit->keys.Count(), 3u);
    // The item's events were copied in, and the later on_click went to this section only.
    ASSERT_EQ(implicit->events.Count(), 2u);
    EXPECT_EQ(implicit->events[1].variable_hash, H("only_implicit"));
    EXPECT_EQ(implicit->event_sounds[QM::LayoutEventID_OnClick], H("beep"));
    QM::Layout_Key* key = implicit->keys[0];
    ASSERT_EQ(key->set_variables.Count(), 2u);
    // setvar puts "=" in front of its value and so assigns, while modvar keeps the text as it is
    // and so adds.
    EXPECT_STREQ(key->set_variables[0]->value.c_str(), "=+1");
    EXPECT_STREQ(key->set_variables[1]->value.c_str(), "+1");
    EXPECT_EQ(key->sound, H("tick"));
    // Repeated time offsets add up: 1 + 0.5.
    EXPECT_EQ(key->time_offset, 1.5f);
    EXPECT_EQ(key->blend_time, 0.3f);
    EXPECT_TRUE(key->to_front);
    EXPECT_TRUE(key->clear_music);
    EXPECT_STREQ(key->change_animation.c_str(), "next");
    EXPECT_STREQ(key->music.c_str(), "$song");
    EXPECT_STREQ(key->callback.c_str(), "key_cb");
    EXPECT_EQ(key->target.position.x.value, 6.0f);  // the item's 5 and the static offset
    EXPECT_STREQ(key->target.picture.c_str(), "p");

    QM::Layout_If* page = sections[1];
    EXPECT_EQ(page->variable, H("page"));
    EXPECT_STREQ(page->value.c_str(), "2");
    EXPECT_TRUE(page->rewind);
    EXPECT_TRUE(page->keep_time);
    EXPECT_EQ(page->side_key_time, 0.5f);
    // The key inside the nested block belongs to that block and is not counted here.
    EXPECT_EQ(page->keys.Count(), 1u);
    // only_implicit is missing because it was added to the first section and not to the item.
    // After the nested block closes, on_enter goes to this section again.
    ASSERT_EQ(page->events.Count(), 2u);  // copied from the item, then its own on_enter
    ASSERT_EQ(page->child_sections.sections.Count(), 1u);
    QM::Layout_If* nested = page->child_sections.sections[0];
    EXPECT_EQ(nested->comparison, QM::LayoutIfComparism_IfNot);
    // The nested section points back to the section around it.
    EXPECT_EQ(nested->parent, page);
    EXPECT_EQ(nested->keys.Count(), 1u);

    // A key after a section ended opens a new implicit section.
    EXPECT_EQ(sections[2]->variable, 0u);
    EXPECT_EQ(sections[2]->keys.Count(), 1u);
    EXPECT_EQ(sections[3]->comparison, QM::LayoutIfComparism_IfInternet);
    // The id and value written in the text are ignored for this kind of condition; a fixed number
    // stands in place of a variable.
    EXPECT_EQ(sections[3]->variable, 0xFFFFFFFFu);
    EXPECT_TRUE(sections[3]->value.IsEmpty());
}

TEST(LayoutText, ContextFreeElementsAreHarmless)
{
    // Elements outside the context they act on, and end tags that match
    // nothing (the reader closes whatever is open), change nothing and break
    // nothing.
    QM::Layout layout(nullptr, nullptr, nullptr);
    // The stray elements come both before any item or animation is open and directly inside an
    // animation, so that each lacks the context it needs.
    ASSERT_TRUE(LoadText(layout, R"(<layout>
  <a><b><c><d><e></item></key></if></group></animation>
  <key value="1"/><rewind/><on_click id="x" value="1"/><clickable/><time_offset value="1"/>
  <text value="t"/><vertex value="1,1"/><position value="1,1"/><static_offset value="1,1,1"/>
  <animation><rewind/><key value="0"/><item value="ghost"><key value="0"/></item>
    <item id="made_inside"><position value="3,3"/></item>
  </animation>
</layout>)"));
    // Only the item inside the animation is made. The loose text, vertex and position had no item
    // to go to and left none behind.
    ASSERT_EQ(layout.items.Count(), 1u);
    EXPECT_EQ(layout.Item(0)->compiled_values.position.x.value, 3.0f);
    ASSERT_EQ(layout.animations.Count(), 1u);
    // "ghost" names an item that does not exist. The entry is still made, but inert, so the count
    // and order of the animation's items hold.
    QM::Layout_AnimationItem* ghost = layout.Animation(0)->Item(0);
    EXPECT_TRUE(ghost->IsInert());
    // Updating and rendering have to pass over the inert entry, which has no item to draw.
    layout.Update(0.1f, nullptr);
    EXPECT_TRUE(layout.Render());
}

}  // namespace
