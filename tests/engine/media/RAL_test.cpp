/*
 * Checks the render layer's state tracking and matrix arithmetic without drawing: a recording sink
 * takes the back end's place and turns the calls it gets into lines of text. The fixture installs
 * that sink, puts the layer back to its starting values and lets the initial states flow into the
 * log. Tests then change state through the layer's functions, call ApplyCurrentStates and compare
 * what Take returns with the exact lines expected, in order. The layer keeps its state in
 * namespace-wide variables, so a test that bypassed the fixture would see what earlier ones left
 * behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Display.h"
#include "engine/media/RAL.h"
#include "engine/media/RAL_Backend.h"

namespace RAL = QM::RAL;

namespace {

// Stands in for the back end and writes down what the layer hands to it.
class Recorder : public RAL::StateSink {
public:
    std::vector<std::string> log;
    // Records the alpha alone, so tests tell colours apart by their fourth component;
    // std::to_string prints six decimals, which is why 0.5 shows up as 0.500000.
    void ApplyColor(const float* c) override { log.push_back("colour " + std::to_string(c[3])); }
    void ApplyRenderFlags(RAL::u32, RAL::u32 now) override { log.push_back("flags " + std::to_string(now)); }
    void ApplyBlendFactors(RAL::u32 f) override { log.push_back("blend " + std::to_string(f)); }
    void ApplyDrawArrays(RAL::u32, RAL::u32 now) override { log.push_back("arrays " + std::to_string(now)); }
    void ApplyDepthMask(int on) override { log.push_back("depth " + std::to_string(on)); }
    void ApplyShadeModel(int mode) override { log.push_back("shade " + std::to_string(mode)); }
    void ApplyViewport(int x, int y, int w, int h) override
    {
        log.push_back("viewport " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) + " " +
                      std::to_string(h));
    }
    // Swapping leaves the log empty, so an expectation sees just the calls made since the previous
    // Take.
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
};

class RenderLayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The old sink has to be saved before it is replaced, and the recorder must be in place
        // before the two calls below, because the first test expects the initial states in its
        // log.
        saved_sink = RAL::state_sink;
        RAL::state_sink = &recorder;
        saved_height = QM::window_height;
        // As at program start.
        RAL::vsync = -1;
        RAL::fullscreen = -1;
        RAL::InitRAL(nullptr);
        RAL::InitialRALStates();
    }
    void TearDown() override
    {
        // The recorder is a member of the fixture and dies with it; without this line the global
        // pointer would outlive it.
        RAL::state_sink = saved_sink;
        QM::window_height = saved_height;
    }
    Recorder recorder;
    RAL::StateSink* saved_sink = nullptr;
    int saved_height = 0;
};

using Log = std::vector<std::string>;

TEST_F(RenderLayer, InitialStatesAreSentOnceAndNothingElseUntilAChange)
{
    // These lines come from SetUp alone. Alpha is 1, the flags hold one bit with the value 2, and
    // depth writes are off.
    EXPECT_EQ(recorder.Take(), (Log{"colour 1.000000", "flags 2", "arrays 1", "depth 0", "shade 0"}))
        << "blend factors wait until blending is on";
    RAL::ApplyCurrentStates();
    EXPECT_TRUE(recorder.Take().empty());

    RAL::Color4f(1, 0, 0, 0.5f);
    // The flag is enabled twice and the states are applied twice, yet one line per state is
    // expected: the layer compares with what it last sent. Blend adds the bit 1 to the initial 2,
    // giving flags 3.
    RAL::EnableRenderFlag(RAL::RenderFlag_Blend);
    RAL::EnableRenderFlag(RAL::RenderFlag_Blend);
    RAL::BlendFunc(RAL::BlendFactor_SrcAlpha, RAL::BlendFactor_One);
    RAL::ApplyCurrentStates();
    RAL::ApplyCurrentStates();
    EXPECT_EQ(recorder.Take(), (Log{"colour 0.500000", "flags 3", "blend 65538"}));

    // Blend factors set while blending is off wait for it.
    RAL::DisableRenderFlag(RAL::RenderFlag_Blend);
    // Changes the destination factor alone, which moves the packed value from 65538 to 65539. The
    // new value must not appear until the flag is on again.
    RAL::BlendFunc(RAL::BlendFactor_SrcAlpha, RAL::BlendFactor_OneMinusSrcAlpha);
    RAL::ApplyCurrentStates();
    EXPECT_EQ(recorder.Take(), (Log{"flags 2"}));
    RAL::EnableRenderFlag(RAL::RenderFlag_Blend);
    RAL::ApplyCurrentStates();
    EXPECT_EQ(recorder.Take(), (Log{"flags 3", "blend 65539"}));

    // Setting a flag to what it is changes nothing, a flag set and cleared
    // again sends nothing.
    RAL::render_flags_modified = false;
    // The modified mark was cleared by hand just above, so a redundant enable that set it again
    // would be caught here.
    RAL::EnableRenderFlag(RAL::RenderFlag_Blend);
    EXPECT_FALSE(RAL::render_flags_modified);
    RAL::EnableRenderFlag(RAL::RenderFlag_ScissorTest);
    RAL::DisableRenderFlag(RAL::RenderFlag_ScissorTest);
    // The same colour as the one sent earlier; storing it again must not lead to a second send.
    RAL::Color4f(1, 0, 0, 0.5f);
    RAL::ApplyCurrentStates();
    EXPECT_TRUE(recorder.Take().empty());
}

TEST_F(RenderLayer, ModifyAllAndWakeUpSendEveryStateAgain)
{
    RAL::EnableRenderFlag(RAL::RenderFlag_Blend);
    RAL::Color4f(0.2f, 0.4f, 0.6f, 0.25f);
    RAL::DepthMask(true);
    float positions[8] = {};
    RAL::VertexPointer(2, RAL::AttribType_Float, 0, positions);
    RAL::ApplyCurrentStates();
    // Drops the set-up's lines and those of the first apply, so that what follows shows what
    // ModifyAll alone causes.
    recorder.Take();

    RAL::ModifyAll();
    RAL::ApplyCurrentStates();
    // The test sets no blend factors itself, so 65539, the SrcAlpha and OneMinusSrcAlpha pair, is
    // what the set-up leaves. Alpha 0.25, flags 3 and depth 1 are this test's own values; sending
    // the initial ones again would fail.
    const Log everything{"colour 0.250000", "flags 3", "blend 65539", "arrays 1", "depth 1", "shade 0"};
    EXPECT_EQ(recorder.Take(), everything);

    // Pretends that the arrays are uploaded and their pointers unchanged, so that WakeUpRAL has to
    // undo both marks itself.
    for (RAL::VertexElementInfo& e : RAL::vertex_element_info)
        e.uploaded = 1;
    RAL::draw_array_pointer_modified = false;
    RAL::WakeUpRAL();
    // No ApplyCurrentStates comes before this check: WakeUpRAL must send the states on its own.
    EXPECT_EQ(recorder.Take(), everything);
    for (const RAL::VertexElementInfo& e : RAL::vertex_element_info)
        EXPECT_EQ(e.uploaded, 0u);
    EXPECT_TRUE(RAL::draw_array_pointer_modified);
}

TEST_F(RenderLayer, AColourArrayMakesTheFlatColourBeTakenAgain)
{
    recorder.Take();
    RAL::EnableArray(RAL::VertexElement_Color);
    RAL::ApplyCurrentStates();
    // The colour array adds 4 to the initial 1. No colour line is expected, because the flat
    // colour has not changed.
    EXPECT_EQ(recorder.Take(), (Log{"arrays 5"}));
    // -1000 lies outside the range of real colours, so the next comparison with the current colour
    // must differ. That forces the send checked below, although nobody called Color4f in between.
    EXPECT_EQ(RAL::applied_color[3], -1000.0f);
    RAL::DisableArray(RAL::VertexElement_Color);
    RAL::ApplyCurrentStates();
    EXPECT_EQ(recorder.Take(), (Log{"colour 1.000000", "arrays 1"}));
}

TEST_F(RenderLayer, ArrayRecordsNoteOnlyRealChanges)
{
    float a[8] = {}, b[8] = {};
    RAL::VertexPointer(2, RAL::AttribType_Float, 0, a);
    // A stride of 0 means tightly packed: 2 floats of 4 bytes make 8.
    EXPECT_EQ(RAL::vertex_element_info[0].stride, 8u);
    RAL::vertex_element_info[0].uploaded = 1;
    RAL::draw_array_pointer_modified = false;
    RAL::VertexPointer(2, RAL::AttribType_Float, 0, a);
    // An explicit 8 equals the stride derived from 0, so it counts as no change; the record must
    // compare the resolved stride, not the argument.
    RAL::VertexPointer(2, RAL::AttribType_Float, 8, a);
    EXPECT_EQ(RAL::vertex_element_info[0].uploaded, 1u);
    EXPECT_FALSE(RAL::draw_array_pointer_modified);
    // 12 bytes is a real change: the upload mark must fall back to 0 and the pointer mark must
    // rise, or stale vertex data would be drawn.
    RAL::VertexPointer(2, RAL::AttribType_Float, 12, a);
    EXPECT_EQ(RAL::vertex_element_info[0].uploaded, 0u);
    EXPECT_TRUE(RAL::draw_array_pointer_modified);

    RAL::ColorPointer(4, RAL::AttribType_UnsignedByte, 0, b);
    // NormalPointer takes no component count; three shorts of 2 bytes give the stride of 6
    // expected below.
    RAL::NormalPointer(RAL::AttribType_Short, 0, b);
    RAL::TexCoordPointer(2, RAL::AttribType_UnsignedShort, 0, b);
    EXPECT_EQ(RAL::vertex_element_info[RAL::VertexElement_Color].stride, 4u);
    EXPECT_EQ(RAL::vertex_element_info[RAL::VertexElement_Normal].stride, 6u);
    EXPECT_EQ(RAL::vertex_element_info[RAL::VertexElement_TexCoord].stride, 4u);
}

TEST_F(RenderLayer, StateFunctionsStoreTheirValues)
{
    // 128 / 255 is 0.50196, so bytes are divided by 255, not 256.
    RAL::Color4ub(255, 0, 0, 128);
    EXPECT_FLOAT_EQ(RAL::current_color[0], 1.0f);
    EXPECT_NEAR(RAL::current_color[3], 0.50196f, 1e-5);
    RAL::ClearColor4f(1, 0.5f, 0, 1);
    // Alpha sits in the top byte, followed by red, green and blue. 0.5 x 255 is 127.5 and is cut
    // to 127, which is 0x7F.
    EXPECT_EQ(RAL::clear_color, 0xFFFF7F00u);
    RAL::ClearColor4f(-1, 1e30f, 2, 0);  // out of range: the low byte, no undefined conversion
    EXPECT_EQ(RAL::clear_color >> 24, 0u);

    recorder.Take();
    RAL::Viewport(0, 0, 641, 480);
    EXPECT_EQ(recorder.Take(), (Log{"viewport 0 0 641 480"}));
    // Half of 641 is 320.5; the integer half, 320, is expected for both scale and offset. The
    // negative vertical scale turns y over, so y = 1 lands on row 0.
    EXPECT_EQ(RAL::viewport_scale[0], 320.0f);
    EXPECT_EQ(RAL::viewport_scale[1], -240.0f);
    EXPECT_EQ(RAL::viewport_offset[0], 320.0f);
    EXPECT_EQ(RAL::viewport_offset[1], 240.0f);
    QM::Vector2D<float> out;
    RAL::TransformVertex(out, QM::Vector2D<float>{1, 1});
    // 1 x 320 + 320 = 640 and 1 x -240 + 240 = 0.
    EXPECT_EQ(out.x, 640.0f);
    EXPECT_EQ(out.y, 0.0f);

    // SetUp put vsync to -1, a value that reads as enabled, as the QM_TARGET_MOS branch below
    // spells out.
    EXPECT_TRUE(RAL::IsVSyncEnabled());
    EXPECT_FALSE(RAL::IsFullscreen());
    RAL::VSync(false);
#if QM_TARGET_MOS
    // Without a GL context there is nothing to sync: the request is dropped.
    EXPECT_EQ(RAL::vsync, -1);
    EXPECT_TRUE(RAL::IsVSyncEnabled());
#else
    EXPECT_FALSE(RAL::IsVSyncEnabled());
#endif
    RAL::VSync(true);
    EXPECT_TRUE(RAL::IsVSyncEnabled());
}

TEST_F(RenderLayer, ScissorBoxesCountRowsUpFromTheWindowsBottom)
{
    struct Case {
        int window_height;
        int vp[4];
        float box[4];
        bool logical;
        // Left, bottom row, width and height, with the bottom row counted upwards from the
        // window's lower edge.
        int expected[4];
    } cases[] = {
        {600, {0, 0, 800, 600}, {0, 0, 1, 0.5f}, true, {0, 300, 800, 300}},
        // An odd spare height puts one more row below the viewport than above.
        {601, {0, 75, 800, 450}, {0, 0, 1, 0.5f}, true, {0, 301, 800, 225}},
        {600, {10, 75, 800, 450}, {5.7f, 6.2f, 20.9f, 30}, false, {15, 81, 20, 30}},
        {601, {10, 75, 800, 450}, {5.7f, 6.2f, 20.9f, 30}, false, {15, 82, 20, 30}},
    };
    // ScissorLogical takes fractions of the viewport with y running down: in the second case 601 -
    // 75 - 225 = 301. ScissorViewport takes pixels with y running up from the viewport's lower
    // edge: in the third case 600 - 75 - 450 = 75 rows lie below, and 75 + 6.2 is cut to 81.
    // Widths are cut too, 20.9 to 20.
    for (const Case& c : cases) {
        QM::window_height = c.window_height;
        RAL::Viewport(c.vp[0], c.vp[1], c.vp[2], c.vp[3]);
        if (c.logical)
            RAL::ScissorLogical(c.box[0], c.box[1], c.box[2], c.box[3]);
        else
            RAL::ScissorViewport(c.box[0], c.box[1], c.box[2], c.box[3]);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(RAL::scissor_rect[i], c.expected[i]) << "window " << c.window_height << " field " << i;
    }
}

// Reads 16 entries of both arguments, so expected must hold at least that many.
void ExpectMatrix(const float* m, const std::vector<float>& expected, float tolerance = 1e-6f)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m[i], expected[i], tolerance) << "entry " << i;
}

TEST_F(RenderLayer, MatrixFunctionsPostMultiply)
{
    RAL::MatrixMode(RAL::MatrixType_Projection);
    RAL::LoadIdentity();
    RAL::Ortho(0, 480, 320, 0, -256, 256);
    RAL::MatrixMode(RAL::MatrixType_ModelView);
    RAL::LoadIdentity();
    RAL::Translate3f(10, 0, 0);
    QM::Vector2D<float> n;
    // final_matrix is not kept up to date by the matrix calls; it has to be built before it is
    // read.
    RAL::CreateFinalMatrix();
    RAL::TransformCoord(n, QM::Vector2D<float>{0, 0}, RAL::final_matrix);
    EXPECT_FLOAT_EQ(n.x, 10.0f * 2.0f / 480.0f - 1.0f);
    EXPECT_FLOAT_EQ(n.y, 1.0f);

    // The last call acts first: scale, then rotate, then translate.
    RAL::LoadIdentity();
    RAL::Translate3f(5, 7, 0);
    // The axis has length 2, and a plain quarter turn is still expected. The point (1, 1) is
    // scaled to (2, 3), turned to (-3, 2) and moved to (2, 9).
    RAL::Rotatef(90, 0, 0, 2, true);
    RAL::Scale3f(2, 3, 1);
    QM::Vector2D<float> p;
    RAL::TransformCoord(p, QM::Vector3D<float>{1, 1, 0}, RAL::matrix[RAL::MatrixType_ModelView]);
    EXPECT_NEAR(p.x, 5.0f - 3.0f, 1e-5);
    EXPECT_NEAR(p.y, 7.0f + 2.0f, 1e-5);

    float a[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    float b[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 1, 1, 1};
    float out[16];
    // With four consecutive entries as a column, this is a times b. The first column of b is (2,
    // 0, 0, 0), so the first column of the result is twice that of a: 2, 4, 6, 8. The last column
    // of b is all ones and sums a's rows: 1 + 5 + 9 + 13 = 28.
    RAL::MultMat(out, a, b);
    ExpectMatrix(out, {2, 4, 6, 8, 15, 18, 21, 24, 36, 40, 44, 48, 28, 32, 36, 40});

    RAL::LoadIdentity();
    RAL::Frustum(-1, 1, -1, 1, 1, 3);
    // With near 1 and far 3 the depth entries are -(3 + 1) / (3 - 1) = -2 and -2 x 3 x 1 / (3 - 1)
    // = -3.
    ExpectMatrix(RAL::matrix[0], {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, -1, 0, 0, -3, 0});
    QM::Matrix4x4<float> m;
    std::memcpy(m.m, a, sizeof a);
    // Must replace the frustum matrix, not multiply with it, or the product below would not match
    // MultMat's.
    RAL::LoadMatrix(m);
    QM::Matrix4x4<float> bm;
    std::memcpy(bm.m, b, sizeof b);
    RAL::MultMatrix(bm);
    ExpectMatrix(RAL::matrix[0], {2, 4, 6, 8, 15, 18, 21, 24, 36, 40, 44, 48, 28, 32, 36, 40});
}

TEST_F(RenderLayer, FinalMatrixIsBuiltOnlyAfterAChange)
{
    RAL::MatrixMode(RAL::MatrixType_Projection);
    RAL::Ortho(0, 100, 100, 0, -1, 1);
    RAL::Scale3f(2, 2, 1);
    RAL::CreateFinalMatrix();
    // The model-view matrix is still the identity from the set-up, so the product equals the
    // projection, matrix[1].
    ExpectMatrix(RAL::final_matrix, std::vector<float>(RAL::matrix[1], RAL::matrix[1] + 16));
    EXPECT_FALSE(RAL::matrix_changed[0] || RAL::matrix_changed[1]);
    RAL::MatrixMode(RAL::MatrixType_ModelView);
    RAL::LoadIdentity();  // already the identity: no change
    EXPECT_FALSE(RAL::matrix_changed[0]);
    RAL::Translate3f(1, 0, 0);
    // Spoils the stored result, so the check below fails unless the translation really causes a
    // rebuild.
    RAL::final_matrix[0] = 99;
    RAL::CreateFinalMatrix();
    float expected[16];
    RAL::MultMat(expected, RAL::matrix[1], RAL::matrix[0]);
    ExpectMatrix(RAL::final_matrix, std::vector<float>(expected, expected + 16));
}

TEST_F(RenderLayer, MatrixStackHoldsSixteenAndSurvivesMore)
{
    // A start other than the identity tells a real restore from a reset to the identity.
    RAL::Translate3f(1, 2, 3);
    std::vector<float> start(RAL::matrix[0], RAL::matrix[0] + 16);
    for (int depth : {16, 20}) {
        for (int i = 0; i < depth; ++i) {
            RAL::PushMatrix();
            RAL::Translate3f(1, 0, 0);
        }
        // At depth 20 the count stops at 16 although four more pushes were made. The same number
        // of pops must still end at the start, with the surplus pops finding an empty stack.
        EXPECT_EQ(RAL::matrix_stack_count[0], 16u);
        for (int i = 0; i < depth; ++i)
            RAL::PopMatrix();
        SCOPED_TRACE(depth);
        ExpectMatrix(RAL::matrix[0], start);
        RAL::PopMatrix();  // on the empty stack: nothing
        ExpectMatrix(RAL::matrix[0], start);
    }
}

}  // namespace
