// Documents drawn through the compositing back end into a headless window:
// golden pictures of a menu page, texts in every alignment, arcs, a scissored
// list and fades, and the geometry the pictures rest on.
#if QM_TARGET_OS4

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Crypt.h"
#include "engine/core/Display.h"
#include "engine/core/FileIO.h"
#include "engine/core/Resources.h"
#include "engine/layout/Layout.h"
#include "engine/layout/LayoutFromXML.h"
#include "engine/layout/LayoutRender.h"
#include "engine/media/Font.h"
#include "engine/media/OpenGLES.h"
#include "engine/media/RAL.h"
#include "engine/media/Texture.h"
#include "oslib/graphics/composite.h"
#include "platform/amigaos4/OS4_Window.h"
#include "tests/support/MenuFixture.h"
#include "tests/engine/layout/LayoutTestSupport.h"
#include "tests/support/Picture.h"
#include "tests/support/TestSupport.h"

namespace {

namespace RAL = QM::RAL;
using layout_test::H;
using layout_test::LoadText;

// The same colour that Canvas clears to, with alpha in the top byte. DrawnBox recognises drawn
// pixels by comparing with it, so the two must change together.
constexpr uint32_t kBackground = 0xFF101828u;

// A headless window of zephyrant-os4 whose viewport is the whole buffer.
class Canvas {
public:
    // Sets up the one RAL and the global window size and viewport, so two canvases must not be
    // alive at once. The tests declare it after their layout, which means it is destroyed before
    // the layout.
    Canvas(int width, int height)
    {
        window.buffer_width = width;
        window.buffer_height = height;
        window.screen_depth = 32;
        // The buffer takes its size and depth from the fields above, so they have to be filled in
        // first. With a single buffer, the current one is also the one that was drawn to.
        window.CreateRenderBuffers(1);
        QM::window_width = width;
        QM::window_height = height;
        RAL::InitRAL(&window);
        QM::viewport[0] = 0;
        QM::viewport[1] = 0;
        QM::viewport[2] = width;
        QM::viewport[3] = height;
        RAL::Viewport(0, 0, width, height);
        RAL::ClearColor4f(0x10 / 255.0f, 0x18 / 255.0f, 0x28 / 255.0f, 1.0f);
        RAL::Clear(RAL::ClearBuffer_Color);
    }
    ~Canvas()
    {
        RAL::DestroyRAL();
        // The window member still exists while this body runs, so RAL is given null before the
        // window goes. The global size then returns to 1024 by 768, so that later tests do not see
        // this canvas's size.
        RAL::InitRAL(nullptr);
        QM::window_width = 1024;
        QM::window_height = 768;
    }
    zeph_test::Picture Picture() { return zeph_test::PictureOf(window.GetCurrentRenderBuffer()); }

    OS4Window window;
};

// Both corners are inclusive. The starting values are inside out, so the first pixel replaces all
// four, and a box that met no pixel keeps x1 at -1.
struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};

// The pixels that differ from the background.
Box DrawnBox(const zeph_test::Picture& p)
{
    Box b;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            // Alpha is masked off, so only a change of colour counts. Something drawn in exactly
            // the background colour is therefore not noticed.
            if ((p.At(x, y) & 0xFFFFFFu) == (kBackground & 0xFFFFFFu))
                continue;
            b.x0 = std::min(b.x0, x);
            b.y0 = std::min(b.y0, y);
            b.x1 = std::max(b.x1, x);
            b.y1 = std::max(b.y1, y);
        }
    }
    return b;
}

// Pictures, the font and the catalogue of the menu fixture, in the data folder.
class LayoutPictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test draws without the
        // fixture. The call also fills res, the folder MenuPage writes its file to.
        ASSERT_TRUE(zeph_test::UseMenuFixture(res));
    }
    // Runs after the test body has returned, when its layout and canvas are already destroyed.
    void TearDown() override { QM::Resources::Access().Clear(); }
    // Frames of 1/60 s up to the time, then the picture of one render.
    zeph_test::Picture Draw(QM::Layout& layout, Canvas& canvas, float seconds)
    {
        // Adding a half rounds to the nearest frame, so a product just under a whole number does
        // not lose one: 0.4 s gives 24 frames, 0.5 s gives 30.
        const int frames = int(seconds * 60.0f + 0.5f);
        // This update of zero length lets the keys at time 0 take effect even when no frames
        // follow, as with Draw(layout, canvas, 0.0f), and adds nothing to the time.
        layout.Update(0.0f, nullptr);
        for (int i = 0; i < frames; ++i)
            layout.Update(1.0f / 60.0f, nullptr);
        // EXPECT rather than ASSERT, because ASSERT can only return from a void function.
        EXPECT_TRUE(layout.Render());
        return canvas.Picture();
    }

    std::string res;
};

TEST_F(LayoutPictures, MenuPage)
{
    // The file as the program reads it: a scrambled container.
    QM::TString text(zeph_test::ReadFile(zeph_test::FixturePath("layouts/layout_menu.xml")).c_str());
    QM::TextCrypt::EnCrypt(text, true);
    // The length is passed explicitly, since a zero byte in the scrambled text would otherwise end
    // the string early.
    zeph_test::WriteFile(res + "layout_menu.xml", std::string(text.c_str(), text.Length()));
    QM::Layout layout(nullptr, nullptr, nullptr);
    QM::LayoutFromXML loader;
    ASSERT_TRUE(loader.Load(layout, QM::PathBuilder::Access().BuildCPath("layout_menu.xml", QM::PATH_RESOURCES), true));
    Canvas canvas(480, 320);
    EXPECT_TRUE(zeph_test::MatchesGolden(Draw(layout, canvas, 1.0f), "layout_menu"));
}

TEST_F(LayoutPictures, TextsInEveryAlignment)
{
    QM::Layout layout(nullptr, nullptr, nullptr);
    // MARK and TEXT are macros of the layout language, expanded by the loader with $0, $1 and so
    // on as arguments. Each pair is given the same point, so the small checker shows where the
    // text is anchored. An empty last argument, as for left, adds no tags. The overflow text is
    // listed apart from SHOW because it also needs the clickable and editable tags.
    ASSERT_TRUE(LoadText(layout, R"(<layout><coords value="0,0,240,160"/>
#define MARK <item id="mark_$0"><picture value="checker"/><position value="$1,$2"/><size value="3,3"/><anchor value="1,1"/></item>
#enddef
#define TEXT <item id="text_$0"><font value="sans"/><text value="$3"/><position value="$1,$2"/>$4</item>
#enddef
MARK(left,120,6) TEXT(left,120,6,Left,)
MARK(center,120,26) TEXT(center,120,26,Centred,<halign value="center"/>)
MARK(right,120,46) TEXT(right,120,46,Right,<halign value="right"/>)
MARK(middle,60,84) TEXT(middle,60,84,Middle,<valign value="center"/><halign value="center"/>)
MARK(bottom,180,84) TEXT(bottom,180,84,Bottom,<valign value="bottom"/>)
MARK(overflow,10,110) TEXT(overflow,10,110,A name longer than its box,<halign value="overflow"/><size value="80,16"/>)
MARK(wrapped,130,104) TEXT(wrapped,130,104,Words wrap inside a box,<size value="100,40"/>)
<animation>
#define SHOW <item value="mark_$0"><key value="0"/></item><item value="text_$0"><key value="0"/></item>
#enddef
SHOW(left) SHOW(center) SHOW(right) SHOW(middle) SHOW(bottom) SHOW(wrapped)
<item value="mark_overflow"><key value="0"/></item>
<item value="text_overflow"><clickable/><editable value="40"/><key value="0"/></item>
</animation></layout>)"));
    Canvas canvas(240, 160);
    // The field, focused, is edited from the first frame; at 0.4 s its
    // cursor shows after the end of the text, clear of the box's edge.
    EXPECT_TRUE(zeph_test::MatchesGolden(Draw(layout, canvas, 0.4f), "layout_text"));
    EXPECT_TRUE(layout.IsEditing());
    layout.ExitEditMode();
    // Measured sizes are kept for the game: the right-aligned text ends at its mark.
    const QM::Layout_Item* right = layout.GetItemByName("text_right");
    EXPECT_GT(right->text_size[0], 20.0f);
    EXPECT_GT(right->text_size[1], 10.0f);
}

TEST(LayoutBlending, ModesGiveTheirFactorPairs)
{
    // Premultiplied colours already contain their alpha, so normal then takes One as source factor
    // instead of SrcAlpha. Additive and screen are expected to keep SrcAlpha even when the flag is
    // set.
    const struct {
        const char* mode;
        bool premultiplied;
        RAL::BlendFactor source, destination;
    } cases[] = {
        {"normal", false, RAL::BlendFactor_SrcAlpha, RAL::BlendFactor_OneMinusSrcAlpha},
        {"normal", true, RAL::BlendFactor_One, RAL::BlendFactor_OneMinusSrcAlpha},
        {"additive", true, RAL::BlendFactor_SrcAlpha, RAL::BlendFactor_One},
        {"multiply", false, RAL::BlendFactor_DstColor, RAL::BlendFactor_DstZero},
        {"normal_premultiply", false, RAL::BlendFactor_One, RAL::BlendFactor_OneMinusSrcAlpha},
        {"screen", true, RAL::BlendFactor_SrcAlpha, RAL::BlendFactor_OneMinusSrcAlpha},
    };
    for (const auto& c : cases) {
        QM::SetBlendMode(H(c.mode), c.premultiplied);
        // Both factors are packed into one word, the source in the upper 16 bits and the
        // destination in the lower.
        EXPECT_EQ(RAL::current_blend_factors, (uint32_t(c.source) << 16) | uint32_t(c.destination))
            << c.mode << " " << c.premultiplied;
    }
}

TEST_F(LayoutPictures, ArcsDrawTheirSweep)
{
    QM::Layout layout(nullptr, nullptr, nullptr);
    // The arcs cover the different relations between the two angles: an end ahead of the start by
    // 90, 359 and exactly 360 degrees, an end below the start (300 to 120, and 45 to -135), and a
    // span of 600 degrees, more than a full turn, from -400 to 200.
    ASSERT_TRUE(LoadText(layout, R"(<layout><coords value="0,0,240,160"/>
#define ARC <item id="arc_$0"><picture value="checker"/><position value="$1,$2"/><size value="60,60"/></item>
#enddef
ARC(quarter,40,40) ARC(almost,120,40) ARC(wrapping,200,40) ARC(backwards,40,120) ARC(whole,120,120) ARC(long,200,120)
<animation>
<item value="arc_quarter"><key value="0"><end_angle value="90"/></key></item>
<item value="arc_almost"><key value="0"><end_angle value="359"/></key></item>
<item value="arc_wrapping"><key value="0"><start_angle value="300"/><end_angle value="120"/></key></item>
<item value="arc_backwards"><key value="0"><start_angle value="45"/><end_angle value="-135"/></key></item>
<item value="arc_whole"><key value="0"><end_angle value="360"/></key></item>
<item value="arc_long"><key value="0"><start_angle value="-400"/><end_angle value="200"/></key></item>
</animation></layout>)"));
    Canvas canvas(240, 160);
    EXPECT_TRUE(zeph_test::MatchesGolden(Draw(layout, canvas, 0.0f), "layout_arcs"));
}

TEST_F(LayoutPictures, ScissoredList)
{
    QM::Layout layout(nullptr, nullptr, nullptr);
    // The scissor of the rows repeats the frame's position and size. With scroll at -13, row 1
    // lies at y -3 to 15, wholly above the scissor's top at 20, and row 2 at 17 to 35, so it loses
    // its first three lines.
    ASSERT_TRUE(LoadText(layout, R"(<layout><coords value="0,0,240,160"/><setvar id="scroll" value="-13"/>
<item id="frame"><picture value="panel"/><position value="20,20"/><size value="200,100"/></item>
#define ROW <item id="row_$0"><picture value="button"/><position value="30,$1"/><size value="120,18"/></item>
<item id="text_$0"><font value="sans"/><text value="Entry $0"/><position value="160,$1"/></item>
#enddef
ROW(1,10) ROW(2,30) ROW(3,50) ROW(4,70) ROW(5,90) ROW(6,110) ROW(7,130)
<item id="part"><picture value="checker"/><position value="20,128"/><size value="40,20"/></item>
<item id="local"><picture value="knob"/><position value="180,128"/><size value="32,32"/><anchor value="16,16"/><local_scissor/><anchor_scissor/></item>
<animation>
#define SHOW <item value="row_$0"><key value="0"><offset value="0,$scroll"/><scissor value="20,20,200,100"/></key></item>
<item value="text_$0"><key value="0"><offset value="0,$scroll"/><scissor value="20,20,200,100"/></key></item>
#enddef
<item value="frame"><key value="0"/></item>
SHOW(1) SHOW(2) SHOW(3) SHOW(4) SHOW(5) SHOW(6) SHOW(7)
<item value="part"><key value="0"><partial value="10,0,30,20"/></key></item>
<item value="local"><key value="0"><scissor value="0,0,24,24"/></key></item>
</animation></layout>)"));
    Canvas canvas(240, 160);
    EXPECT_TRUE(zeph_test::MatchesGolden(Draw(layout, canvas, 0.0f), "layout_scissor"));
}

TEST_F(LayoutPictures, FadesMultiplyDownTheAlphaChain)
{
    QM::Layout layout(nullptr, nullptr, nullptr);
    // The order in the animation matters: the backdrop comes before master and keeps its full
    // alpha. Inside the panel, solid has no alpha of its own and ends at 0.5 x 0.5 = 0.25.
    ASSERT_TRUE(LoadText(layout, R"(<layout><coords value="0,0,240,160"/>
<item id="backdrop"><picture value="knob"/><size value="240,160"/></item>
<item id="master"/>
<group id="panel"><alpha value="0.5"/>
  <item id="inner"><picture value="checker"/><position value="10,10"/><size value="60,60"/><alpha value="0.5"/></item>
  <item id="solid"><picture value="checker"/><position value="80,10"/><size value="60,60"/></item>
</group>
<item id="opaque"><picture value="highlight"/><position value="160,10"/><size value="60,60"/><opaque/></item>
<item id="fading"><picture value="checker"/><position value="10,90"/><size value="220,60"/></item>
<animation>
<item value="backdrop"><key value="0"/></item>
<item value="master"><key value="0"><master_alpha value="0.5"/></key></item>
<item value="panel"><key value="0"/></item>
<item value="opaque"><key value="0"/></item>
<item value="fading"><key value="0"><alpha value="0"/></key><key value="1"><alpha value="1"/></key></item>
</animation></layout>)"));
    Canvas canvas(240, 160);
    // Master alpha 0.5 reaches everything after the item that sets it: the
    // inner item shows at 0.125, the fading one at a quarter of its way.
    EXPECT_TRUE(zeph_test::MatchesGolden(Draw(layout, canvas, 0.5f), "layout_fade"));
}

// One picture item, drawn alone: its pixels and its hit rectangle.
struct Shot {
    // Inclusive pixel positions, whereas hit holds edges: a quad from 80 to 160 is drawn up to
    // pixel 159 but has 160 as its right hit edge.
    Box drawn;
    float hit[4];
};

// Puts the given tags into a single key at time 0. Layout and canvas are made anew on each call,
// so nothing from an earlier case is left in the picture; the result is copied into the Shot
// before both are destroyed.
Shot DrawOne(const std::string& values)
{
    QM::Layout layout(nullptr, nullptr, nullptr);
    EXPECT_TRUE(LoadText(layout, "<layout><item id=\"a\"><picture value=\"checker\"/></item><animation>"
                                 "<item value=\"a\"><key value=\"0\">" + values + "</key></item></animation></layout>"));
    Canvas canvas(480, 320);
    layout.Update(0.0f, nullptr);
    layout.Render();
    Shot shot;
    shot.drawn = DrawnBox(canvas.Picture());
    // Taken from the animation item's current values, which Update has filled from the key, and
    // not from the item's base values.
    layout.current_animation->Item(0)->current_values.HitRectangle(shot.hit);
    return shot;
}

TEST_F(LayoutPictures, QuadsAndPartsLieWhereTouchesFindThem)
{
    // The scale also applies to the anchor: the left edge is 100 - 10 x 2 = 80 and the right 80 +
    // 40 x 2 = 160; the top is 50 - 10 x 2 = 30 and the bottom 30 + 20 x 2 = 70.
    const std::string item = "<position value=\"100,50\"/><anchor value=\"10,10\"/><size value=\"40,20\"/>"
                             "<scale value=\"2\"/>";
    // A partial gives two corners in unscaled units, so 10 to 30 becomes 80 + 20 = 100 to 80 + 60
    // = 140. Half a turn about the position mirrors 80 to 160 around x = 100, giving 40 to 120,
    // and leaves y as it was.
    const struct {
        const char* what;
        std::string values;
        float x0, y0, x1, y1;
    } cases[] = {
        {"whole", item, 80, 30, 160, 70},
        {"the left half", item + "<partial value=\"0,0,20,20\"/>", 80, 30, 120, 70},
        {"a part off the corner", item + "<partial value=\"10,0,30,20\"/>", 100, 30, 140, 70},
        {"turned half round", item + "<rotation value=\"180\"/>", 40, 30, 120, 70},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Shot shot = DrawOne(c.values);
        EXPECT_EQ(shot.drawn.x0, int(c.x0));
        EXPECT_EQ(shot.drawn.y0, int(c.y0));
        // The table holds edges, while the box holds the last pixel drawn.
        EXPECT_EQ(shot.drawn.x1, int(c.x1) - 1);
        EXPECT_EQ(shot.drawn.y1, int(c.y1) - 1);
        if (std::string(c.what) != "turned half round") {  // hit rectangles do not turn
            EXPECT_EQ(shot.hit[0], c.x0);
            EXPECT_EQ(shot.hit[1], c.y0);
            EXPECT_EQ(shot.hit[2], c.x1);
            EXPECT_EQ(shot.hit[3], c.y1);
        }
    }
}

TEST_F(LayoutPictures, ManyCustomVerticesAreDrawnInBatches)
{
    // 100 triangles side by side, 300 vertices: more than the local buffer.
    std::string vertices;
    for (int t = 0; t < 100; ++t) {
        const int x = 4 * t;
        // Each triangle is 4 wide at the top and runs down to a point 10 below its left corner;
        // the next starts where it ends, so the strip is 400 wide.
        vertices += "<vertex value=\"" + std::to_string(x) + ",0\"/><vertex value=\"" + std::to_string(x + 4) +
                    ",0\"/><vertex value=\"" + std::to_string(x) + ",10\"/>";
    }
    QM::Layout layout(nullptr, nullptr, nullptr);
    ASSERT_TRUE(LoadText(layout, "<layout><item id=\"strip\"><picture value=\"checker\"/><position value=\"20,20\"/>"
                                 "<vertex_color value=\"1,1,1,1\"/>" + vertices +
                                 "</item><animation><item value=\"strip\"><key value=\"0\"/></item></animation></layout>"));
    ASSERT_EQ(layout.GetItemByName("strip")->custom_vertex_count, 300u);
    Canvas canvas(480, 320);
    layout.Update(0.0f, nullptr);
    // The counter keeps running across tests, so only the difference counts. It is read right
    // before Render to leave out whatever came earlier.
    const uint64_t before = osl::composite_calls;
    layout.Render();
    EXPECT_EQ(osl::composite_calls - before, 2u);
    const Box drawn = DrawnBox(canvas.Picture());
    EXPECT_EQ(drawn.x0, 20);
    EXPECT_EQ(drawn.x1, 20 + 400 - 1);  // the last triangle too
    // The points reach down to y = 30 but are less than half a pixel wide over the last 1.25
    // units, so which row is the last to get a pixel is left as a range.
    EXPECT_GE(drawn.y1, 27);
    EXPECT_LE(drawn.y1, 29);
}

TEST_F(LayoutPictures, AnimationItemsOfOneItemDrawTheirOwnValues)
{
    QM::Layout layout(nullptr, nullptr, nullptr);
    // Three animation items share one item. The second also replaces the picture, which makes the
    // third the one that would show a leftover.
    ASSERT_TRUE(LoadText(layout, R"(<layout>
<item id="dot"><picture value="checker"/><position value="5,5"/><size value="10,10"/></item>
<animation>
<item value="dot"><key value="0"><position value="100,100"/></key></item>
<item value="dot"><key value="0"><position value="300,200"/><picture value="*knob"/></key></item>
<item value="dot"><key value="0"><position value="400,10"/></key></item>
</animation></layout>)"));
    Canvas canvas(480, 320);
    layout.Update(0.0f, nullptr);
    layout.Update(0.1f, nullptr);
    layout.Render();
    const zeph_test::Picture p = canvas.Picture();
    // Sampled one pixel inside the corner of each 10 by 10 quad.
    EXPECT_EQ(p.At(101, 101), 0xFFE02020u);  // the checker's first quadrant
    EXPECT_EQ(p.At(301, 201), 0xFFE08020u);  // the knob
    // The third shows the item's own picture again, not the one drawn before it.
    EXPECT_EQ(p.At(401, 11), 0xFFE02020u);
    const QM::Layout_Item* dot = layout.GetItemByName("dot");
    // The keys' positions and the second key's picture must stay out of the shared base values.
    // The picture there is empty even though the item itself names checker.
    EXPECT_EQ(dot->base_values.position.x.value, 5.0f);
    EXPECT_TRUE(dot->base_values.picture.IsEmpty());
}

TEST_F(LayoutPictures, BlendingStartDelayAndMasterRotation)
{
    QM::Layout layout(nullptr, nullptr, nullptr);
    // The variables alpha and turn drive the wall's alpha and the master rotation, so the test can
    // change both between frames. After each change an Update comes before the Render.
    ASSERT_TRUE(LoadText(layout, R"(<layout><rotation_center value="240,160"/>
<item id="wall"><picture value="checker"/><size value="20,20"/><opaque/></item>
<item id="turn"/>
<animation><start_delay value="1"/>
<item value="wall"><key value="0"><alpha value="$alpha"/><color value="1,1,1,0.5"/></key></item>
<item value="turn"><key value="0"><master_rotation value="$turn"/></key></item>
</animation></layout>)"));
    Canvas canvas(480, 320);
    layout_test::Set(layout, "alpha", "1");
    layout.Update(0.0f, nullptr);
    layout.Update(0.5f, nullptr);
    layout.Render();
    EXPECT_EQ(DrawnBox(canvas.Picture()).x1, -1);  // nothing before the start delay
    // The time is now 0.5 + 0.6 = 1.1 s, past the delay of 1 s.
    layout.Update(0.6f, nullptr);
    layout.Render();
    // Opaque at alpha 1 draws without blending, whatever the colour's alpha.
    EXPECT_EQ(RAL::enabled_render_flags & (1u << RAL::RenderFlag_Blend), 0u);
    // Below full alpha the opaque tag no longer keeps blending off. The flag can be read after
    // Render because turn has no picture, which leaves the wall as the only thing drawn.
    layout_test::Set(layout, "alpha", "0.9");
    layout.Update(0.01f, nullptr);
    layout.Render();
    EXPECT_NE(RAL::enabled_render_flags & (1u << RAL::RenderFlag_Blend), 0u);

    // A master rotation set while drawing turns the next frame's view.
    layout_test::Set(layout, "turn", "90");
    layout.Update(0.01f, nullptr);
    layout.Render();
    EXPECT_EQ(layout.master_rotation, 90.0f);
    // Render has only stored the angle; the view is rebuilt from it here, and the final matrix
    // must then be made before a vertex is transformed.
    layout.ApplyViewMatrices();
    QM::Vector2D<float> corner;
    RAL::CreateFinalMatrix();
    RAL::TransformVertex(corner, QM::Vector2D<float>{0.0f, 0.0f});
    // The origin lies 240 left of and 160 above the centre (240,160). A quarter turn puts it 160
    // to the right of the centre, at x = 400, which is what 480 - 80 gives.
    EXPECT_NEAR(corner.x, 480.0f - (240.0f - 160.0f), 0.01f);
}

}  // namespace

#endif
