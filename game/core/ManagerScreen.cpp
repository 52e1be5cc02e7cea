// The Manager's game picture (declared in Manager.h).
#include "game/core/Manager.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>

#include "engine/core/FileIO.h"
#include "engine/media/Image.h"
#include "game/core/DataFiles.h"
#include "game/core/Globals.h"
#include "game/core/PolygonRenderer.h"
#include "game/core/Records.h"
#include "game/core/Scaler2x.h"
#include "game/core/TextureUtils.h"

namespace MORVANE {

namespace RAL = QM::RAL;

namespace {

// The u entries of the right edge: (1, 1), (1, 0) of quad 0; (1, 1), (1, 0)
// of quad 1; (1, 0), (1, 1) of quad 2.
const int kRightEdgeU[6] = {2, 6, 8, 10, 20, 22};

// Where each quad starts in the strip of 12 vertices.
constexpr RAL::u32 kQuadScreen = 0, kQuadSecond = 4, kQuadFirst = 8;

constexpr int kFrameHeight = 256;
constexpr int kFullWidth = 288;
constexpr int kReducedWidth = 256;
// The next powers of two above 288 and above its double, 576.
constexpr RAL::u32 kPotWidth = 512, kPotDoubledWidth = 1024;

// The scan lines: 16 x 1024 black texels, of which rows 4k + 3 and 4k darken.
constexpr RAL::u32 kScanlineWidth = 16, kScanlineHeight = 1024;
constexpr unsigned char kScanlineLowerAlpha = 47, kScanlineUpperAlpha = 79;

// The start fade and the ending fade, in game ticks.
constexpr int kIntroOpaqueFrom = 109, kIntroFadeTicks = 63, kIntroBlendAbove = 45;
// The white overlay rises from tick 104 to 149 and falls until 220, while the game picture beneath
// is cleared to black from tick 150 on.
constexpr int kEndingBlackAbove = 149, kEndingFadeAbove = 103, kEndingWhitest = 150, kEndingClear = 220;
constexpr int kGroupPictureCountr = 5, kGroupPictureLines = 5;
// The group picture lies across the whole game picture from line 14 down, as
// tall as its 640 x 200 shape makes it at that width (90 lines of the
// 288-wide screen, 80 of the 256-wide one): above the ending slide's typed
// rows, which start at line 118. The reduced picture holds it in rows 28 to
// 227 of its 256.
constexpr float kGroupPictureTop = 14, kGroupPictureAspect = 640.0f / 200.0f;
constexpr float kReducedGroupTop = 28.0f / 256.0f, kReducedGroupBottom = 228.0f / 256.0f;

// Positions of the three quads (x, y), kept here while the draws read them.
float l_screenVertices[24];
// The group picture's quads (one per half in the two-on-one layout): positions
// and texture coordinates.
float l_groupVertices[16];
float l_groupTexCoords[16];
// The right-edge u the last upload asked for.
float l_screenRightU = 1.0f;
// The large background picture (384 x 8192 RGB565), or none.
uint16_t* l_largeBackground = nullptr;

// Only the u entries of the right edge move, so the quads show just the part of the texture that
// holds the picture. The change reaches the draws without a new TexCoordPointer call, since
// squareTexCoords is changed in place.
void SetRightEdgeU(float u) {
    l_screenRightU = u;
    for (int i : kRightEdgeU) squareTexCoords[i] = u;
}

void DrawQuad(RAL::u32 first) { RAL::DrawArrays(RAL::VertexMode_TriangleStrip, first, 4); }

// Quad 0, or both halves in the two-on-one layout.
void DrawOverlayQuads() {
    if (flagTwoOnOne) {
        DrawQuad(kQuadSecond);
        DrawQuad(kQuadFirst);
    } else {
        DrawQuad(kQuadScreen);
    }
}

// Each rectangle is left, top, right, bottom, and its corners go out in strip order: bottom left,
// bottom right, top left, top right. Quads 0 and 2 share the first rectangle but not their texture
// coordinates: the picture's right edge is the right side of quad 0 and the top side of quad 2.
void BuildScreenVertices(const float (&rect)[2][4]) {
    const float* const rects[3] = {rect[0], rect[1], rect[0]};
    for (int q = 0; q < 3; ++q) {
        const float l = rects[q][0], t = rects[q][1], r = rects[q][2], b = rects[q][3];
        const float corners[8] = {l, b, r, b, l, t, r, t};
        std::memcpy(l_screenVertices + q * 8, corners, sizeof corners);
    }
}

void SetScreenVertices() { RAL::VertexPointer(2, RAL::AttribType_Float, 0, l_screenVertices); }

void Upload(RAL::u32 width, RAL::u32 height, const uint16_t* pixels) {
    RAL::TexImage2D(RAL::TextureFormat_RGB, width, height, RAL::TextureDataType_RGB565, pixels);
}

// A picture narrower than its power-of-two texture: storage once, the
// picture at (0, 0), the right edge moved in.
void UploadInto(RAL::u32 textureWidth, bool created, RAL::u32 width, RAL::u32 height, const uint16_t* pixels) {
    // Null pixels only reserve the storage; later uploads replace the picture's part of it. With a
    // width of 288 in 512 the right edge becomes 0.5625.
    if (created) Upload(textureWidth, height, nullptr);
    RAL::TexSubImage2D(RAL::TextureFormat_RGB, 0, 0, width, height, RAL::TextureDataType_RGB565, pixels);
    SetRightEdgeU(float(width) / float(textureWidth));
}

// The group picture's band (lines top to bottom of 256, the whole width) on
// the screen quad starting at vertex first, into group quad q. The band is
// found through the quad's own corners, so in the two-on-one layout the
// picture turns with the player's half of the game picture.
void PlaceGroupPicture(RAL::u32 first, int q, float top, float bottom, float textureTop, float textureBottom) {
    // Two floats per vertex, so vertex 4 starts at entry 8 in both arrays.
    const float* corner = l_screenVertices + first * 2;
    const float* uv = squareTexCoords + first * 2;
    // The corners at the game picture's top left, top right and bottom left.
    int origin = 0, across = 0, down = 0;
    // Only zero or above zero matters here, so the corners are found whether the right edge is at
    // 1.0 or moved in to 0.5625. In quad 0 the origin is corner 2, across is corner 3 and down is
    // corner 0.
    for (int k = 0; k < 4; ++k) {
        const bool right = uv[2 * k] > 0, lower = uv[2 * k + 1] > 0;
        if (!right && !lower) origin = k;
        if (right && !lower) across = k;
        if (!right && lower) down = k;
    }
    float* out = l_groupVertices + q * 8;
    const float strip[4][2] = {{0, bottom}, {1, bottom}, {0, top}, {1, top}};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 2; ++i) {
            const float o = corner[2 * origin + i];
            // Starts at the origin corner and goes the given fractions along the two edges. On an
            // upright quad from (0, 0) to (1024, 768), a band from 14/256 to 104/256 runs from y
            // 42 to y 312 over the full width.
            out[2 * k + i] = o + strip[k][0] * (corner[2 * across + i] - o) + strip[k][1] * (corner[2 * down + i] - o);
        }
    const float texture[8] = {0, textureBottom, 1, textureBottom, 0, textureTop, 1, textureTop};
    std::memcpy(l_groupTexCoords + q * 8, texture, sizeof texture);
}

// The range takes in the entry at FinTxt + kEndingSlides and stops before the next one.
bool InEndingShow() {
    return SlidePtr != nullptr && SlidePtr >= FinTxt && SlidePtr < FinTxt + kEndingSlides + 1;
}

}  // namespace

void ResetScreenTexCoords() { SetRightEdgeU(1.0f); }

void ReleaseRendererAndScaler() {
    PolygonRenderer::DestroySingleton();
    scale_Free();
}

// Uploads one game picture, doubled first when gfxfilter is 2 or more. FrameCallFuncMain calls it
// after a tick, and PrintGameScreens calls it when there is no texture to draw.
void Manager::UpdateGameScreenTexture(uint16_t* frame) {
    // Clears the buffer itself, before the polygon renderer is asked, so that black lies under the
    // white overlay as it fades away.
    if (ComGamCounter > kEndingBlackAbove && frame) std::memset(frame, 0, kScreenBufferBytes);
    if (PolygonRenderer::IsUsedNowForReal()) {
        // The flat texture is not needed while polygons draw the picture. PrintGameScreens makes
        // it again once the renderer declines to draw.
        if (screenTexture) RAL::DeleteTextures(1, &screenTexture);
        return;
    }
    const bool created = GenerateTextureObject(screenTexture, gfxfilter != 0);
    ++uploadCount;
    // With skip set every second upload is left out and the texture keeps the previous picture. A
    // texture just created has no picture yet, so it is filled in any case.
    if (skip && !created && (uploadCount & 1) == 0) return;
    const uint16_t* source = frame ? frame : ScreenPtr0;
    if (!source) return;
    const RAL::u32 width = use_256_texture ? kReducedWidth : kFullWidth;
    const RAL::u32 height = kFrameHeight;
    // Set back first, because only UploadInto moves the edge in; a direct upload fills its whole
    // texture.
    SetRightEdgeU(1.0f);
    if (gfxfilter >= 2) {
        uint32_t outWidth = 0, outHeight = 0;
        const uint16_t* doubled = scale_2xHQ(source, width, height, outWidth, outHeight, gfxfilter == 2);
        if (doubled) {
            // The reduced picture has power-of-two sides, doubled or not, so it can be uploaded
            // directly even without support for other sizes.
            if (use_256_texture || npotSupported)
                Upload(outWidth, outHeight, doubled);
            else
                UploadInto(kPotDoubledWidth, created, outWidth, outHeight, doubled);
            return;
        }
        // The scaler refused or had no memory: bilinear from now on.
        gfxfilter = 1;
    }
    if (use_256_texture || npotSupported)
        Upload(width, height, source);
    else
        UploadInto(kPotWidth, created, width, height, source);
}

// Draws from back to front: the game picture as polygons or a flat quad, the flash, the scan
// lines, the ending fade and last the group picture. Each overlay turns blending on for itself and
// off again, so a new layer must leave the states the same way for those after it.
void Manager::PrintGameScreens(uint16_t* frame) {
    BuildScreenVertices(screenRect);
    SetScreenVertices();
    RAL::LoadIdentity();
    PolygonRenderer& polygons = PolygonRenderer::Access();
    if (!polygons.Render(frameCounter, 0)) {
        RAL::Color4ub(255, 255, 255, 255);
        RAL::DisableRenderFlag(RAL::RenderFlag_Blend);
        // The picture fades out as the counter rises: 46 gives 63 / 63 = 1, 78 gives 31 / 63, and
        // 109 or more gives 0. Colour and blending stay set, so a second flat half fades alike.
        if (IntroScrollCounter > kIntroBlendAbove) {
            RAL::EnableRenderFlag(RAL::RenderFlag_Blend);
            const float alpha = IntroScrollCounter < kIntroOpaqueFrom
                                    ? float(kIntroOpaqueFrom - IntroScrollCounter) / float(kIntroFadeTicks)
                                    : 0.0f;
            RAL::Color4f(1, 1, 1, alpha);
        }
        // The texture is made anew because its filtering is chosen when it is created and its size
        // may differ too. The new value is noted before the upload, so if the scaler fails there
        // and lowers gfxfilter to 1, the next draw sees the difference and rebuilds once more.
        if (gfxfilter != lastGfxfilter) {
            lastGfxfilter = gfxfilter;
            if (screenTexture) RAL::DeleteTextures(1, &screenTexture);
        }
        if (!screenTexture) UpdateGameScreenTexture(frame);
        RAL::TexBind2D(screenTexture);
        DrawQuad(flagTwoOnOne ? kQuadFirst : kQuadScreen);
    }
    // The second half asks the polygon renderer separately and otherwise reuses the texture,
    // colour and blending set for the first.
    if (flagTwoOnOne && !polygons.Render(frameCounter, 1)) {
        RAL::TexBind2D(screenTexture);
        DrawQuad(kQuadSecond);
    }
    // The overlays below draw from the screen quads, so the vertex pointer is set again after
    // polygons.
    if (PolygonRenderer::IsUsedNow()) SetScreenVertices();

    // Shows on odd counts only. The factors add the red texture, weighted by its alpha of 128, to
    // the picture instead of covering it.
    if (FlkCnt & 1) {
        RAL::TexBind2D(flashTexture);
        RAL::EnableRenderFlag(RAL::RenderFlag_Blend);
        RAL::BlendFunc(RAL::BlendFactor_SrcAlpha, RAL::BlendFactor_One);
        DrawOverlayQuads();
        // The ending fade does not set its own factors and counts on these being back.
        RAL::BlendFunc(RAL::BlendFactor_SrcAlpha, RAL::BlendFactor_OneMinusSrcAlpha);
        RAL::DisableRenderFlag(RAL::RenderFlag_Blend);
    }

    // Drawn before the ending fade, so the white covers the scan lines as well.
    DrawScanlines();

    if (ComGamCounter > kEndingFadeAbove) {
        RAL::TexBind2D(fadeTexture);
        RAL::EnableRenderFlag(RAL::RenderFlag_Blend);
        float alpha = 0.0f;
        // Tick 104 gives 0.08 and 149 gives 0.98. At 150 the falling side starts at 1.4, passes 1
        // at 170 and reaches 0 at 220, after which alpha stays 0 and the black picture shows.
        if (ComGamCounter < kEndingWhitest)
            alpha = float(ComGamCounter - 100) * 0.02f;
        else if (ComGamCounter < kEndingClear)
            alpha = float(kEndingClear - ComGamCounter) * 0.02f;
        RAL::Color4f(1, 1, 1, alpha);
        DrawOverlayQuads();
        RAL::DisableRenderFlag(RAL::RenderFlag_Blend);
        RAL::Color4ub(255, 255, 255, 255);
    }

    if (FrameCallType == FrameCall_Game || FramePrintType != 3 || !InEndingShow()) return;
    RAL::DisableRenderFlag(RAL::RenderFlag_Blend);
    RAL::Color4ub(255, 255, 255, 255);
    // TeamPtr can be null, as ChangeQuality clears it, and then no group picture is drawn.
    if (SlidePtr != PicXTx || ActiveLine >= kGroupPictureLines || Countr <= kGroupPictureCountr || !TeamPtr)
        return;
#if QM_TARGET_MOS
    const bool small = true;
#else
    const bool small = use_256_texture != 0;
#endif
    // The pixels are uploaded only when the texture is new; later draws reuse it until
    // ReleaseAllTextures.
    if (GenerateTextureObject(teamTexture, true)) {
        if (small)
            Upload(512, 256, TeamPtr);
        else
            Upload(640, 200, TeamPtr);
    }
    // The group picture has its own texture coordinates: the screen's right
    // edge stays as the last upload set it.
    const float width = use_256_texture ? kReducedWidth : kFullWidth;
    const float top = kGroupPictureTop / kFrameHeight;
    // At width 288 the picture is 288 / 3.2 = 90 lines tall, so the band ends at 104 / 256; at
    // width 256 it is 80 lines and ends at 94 / 256.
    const float bottom = (kGroupPictureTop + width / kGroupPictureAspect) / kFrameHeight;
    const float textureTop = small ? kReducedGroupTop : 0.0f, textureBottom = small ? kReducedGroupBottom : 1.0f;
    const int quads = flagTwoOnOne ? 2 : 1;
    if (flagTwoOnOne) {
        PlaceGroupPicture(kQuadFirst, 0, top, bottom, textureTop, textureBottom);
        PlaceGroupPicture(kQuadSecond, 1, top, bottom, textureTop, textureBottom);
    } else {
        PlaceGroupPicture(kQuadScreen, 0, top, bottom, textureTop, textureBottom);
    }
    RAL::TexBind2D(teamTexture);
    RAL::TexCoordPointer(2, RAL::AttribType_Float, 0, l_groupTexCoords);
    RAL::VertexPointer(2, RAL::AttribType_Float, 0, l_groupVertices);
    for (int q = 0; q < quads; ++q) DrawQuad(RAL::u32(q * 4));
    // Both pointers go back to the screen quads, since a picture can be drawn again before the
    // next tick sets the texture coordinates.
    RAL::TexCoordPointer(2, RAL::AttribType_Float, 0, squareTexCoords);
    SetScreenVertices();
}

// Builds the line texture on the first call with scanline set, then blends it over the whole
// picture. The texels of a row are all alike, so a right edge moved in to 0.5625 does not change
// the lines.
void Manager::DrawScanlines() {
    if (!scanline) return;
    if (GenerateTextureObject(scanlineTexture, true)) {
        const size_t bytes = size_t(kScanlineWidth) * kScanlineHeight * 4;
        if (unsigned char* texels = new (std::nothrow) unsigned char[bytes]) {
            // Zero makes each texel black and fully clear; the loop below only has to write alpha.
            std::memset(texels, 0, bytes);
            for (RAL::u32 row = 0; row < kScanlineHeight; ++row) {
                unsigned char alpha = 0;
                // The 1024 rows give each of the 256 game lines four. Rows 3 and 4 darken the
                // border between the first two lines, and the last pair is 1019 and 1020. The two
                // limits keep rows 0 and 1023 clear, as no line borders them there.
                if (row % 4 == 3 && row / 4 <= 254) alpha = kScanlineLowerAlpha;
                if (row % 4 == 0 && row / 4 >= 1) alpha = kScanlineUpperAlpha;
                for (RAL::u32 x = 0; x < kScanlineWidth; ++x) texels[(row * kScanlineWidth + x) * 4 + 3] = alpha;
            }
            RAL::ConvertPixels(kScanlineWidth, kScanlineHeight, RAL::TextureFormat_RGBA,
                               RAL::TextureDataType_UnsignedByte, texels);
            RAL::TexImage2D(RAL::TextureFormat_RGBA, kScanlineWidth, kScanlineHeight,
                            RAL::TextureDataType_UnsignedByte, texels);
            delete[] texels;
        }
    }
    RAL::BlendFunc(RAL::BlendFactor_SrcAlpha, RAL::BlendFactor_OneMinusSrcAlpha);
    RAL::EnableRenderFlag(RAL::RenderFlag_Blend);
    DrawOverlayQuads();
    RAL::DisableRenderFlag(RAL::RenderFlag_Blend);
}

// Sets only part of what the drawing needs: the position array, texturing and the blend factors
// come from GenerateAllTextures.
void Manager::SetupStates() {
    RAL::TexCoordPointer(2, RAL::AttribType_Float, 0, squareTexCoords);
    RAL::EnableArray(RAL::VertexElement_TexCoord);
    RAL::DisableArray(RAL::VertexElement_Color);
    RAL::DisableArray(RAL::VertexElement_Normal);
    RAL::Color4ub(255, 255, 255, 255);
    RAL::ShadeModel(RAL::ShadeModel_Flat);
    RAL::DisableRenderFlag(RAL::RenderFlag_Blend);
}

// Steps once per composed picture, not once per tick. A counter still at 0 also starts counting
// and comes to rest at 10, and the other modes leave both counters where they are.
void Manager::CalcScreenRotation() {
    if (FrameCallType != FrameCall_Game && FrameCallType != FrameCall_NextStage) return;
    for (int32_t& counter : zoomCounter)
        if (counter != 10 && counter != 20) ++counter;
}

void Manager::MakeFrameBufferReadyForPrinting() {
    CalcScreenRotation();
    // lastFrame is null after a tick that made no frame, and an upload made here then takes
    // ScreenPtr0.
    PrintGameScreens(lastFrame);
}

// Sets the lasting render states and makes the flash and fade textures. The screen, scan line and
// group textures are created when first used. The result is 1 in every case.
int Manager::GenerateAllTextures() {
    RAL::TexCoordPointer(2, RAL::AttribType_Float, 0, squareTexCoords);
    RAL::EnableArray(RAL::VertexElement_Position);
    RAL::EnableArray(RAL::VertexElement_TexCoord);
    RAL::EnableRenderFlag(RAL::RenderFlag_Texture2D);
    RAL::ClearColor4f(0, 0, 0, 0);
    RAL::BlendFunc(RAL::BlendFactor_SrcAlpha, RAL::BlendFactor_OneMinusSrcAlpha);
    RAL::Color4ub(255, 255, 255, 255);
    RAL::ShadeModel(RAL::ShadeModel_Flat);
    for (RAL::RenderFlag flag : {RAL::RenderFlag_Lighting, RAL::RenderFlag_CullFace, RAL::RenderFlag_Reserved,
                                 RAL::RenderFlag_Normalize, RAL::RenderFlag_Dither, RAL::RenderFlag_DepthTest})
        RAL::DisableRenderFlag(flag);
    for (RAL::HintParameter hint : {RAL::HintParameter_None, RAL::HintParameter_Fog, RAL::HintParameter_LineSmooth,
                                    RAL::HintParameter_PerspectiveCorrection})
        RAL::Hint(hint, RAL::HintValue_Fastest);
    RAL::Hint(RAL::HintParameter_PointSmooth, RAL::HintValue_Nicest);
    PolygonRenderer::Access().Wakeup();
    GenerateFlashTexture(flashTexture, 255, 0, 0, 128, PermLoadBuffer);
    // Fully opaque white: the strength of the ending fade comes from the draw colour's alpha.
    GenerateFlashTexture(fadeTexture, 255, 255, 255, 255, PermLoadBuffer);
    return 1;
}

// Handles still at zero are skipped. The flash and fade textures return only through
// GenerateAllTextures, so that must run before the next draw, as ChangeQuality does.
void Manager::ReleaseAllTextures() {
    RAL::TextureHandle* const handles[5] = {&screenTexture, &scanlineTexture, &flashTexture, &teamTexture,
                                            &fadeTexture};
    for (RAL::TextureHandle* h : handles)
        if (*h) RAL::DeleteTextures(1, h);
    PolygonRenderer::Access().Sleep();
}

// Replaces the large background, or just removes it when name is null. A file that fails to load
// or decode, or is not 384 x 8192, also leaves none.
void Manager::SetBackgroundPNG(const char* name) {
    // The renderer may hold this pointer until the call at the end hands it the new one or null,
    // so nothing may draw in between.
    std::free(l_largeBackground);
    l_largeBackground = nullptr;
    constexpr unsigned kWidth = 384, kHeight = 8192;
    unsigned char* data = nullptr;
    unsigned size = 0;
    if (name && QM::LoadFile(name, data, size, QM::PATH_RESOURCES, true)) {
        std_vector<unsigned char> rgba;
        unsigned w = 0, h = 0;
        if (decodePNG(rgba, w, h, data, size) == 0 && w == kWidth && h == kHeight) {
            l_largeBackground = static_cast<uint16_t*>(std::malloc(size_t(kWidth) * kHeight * 2));
            if (l_largeBackground)
                for (size_t i = 0; i < size_t(kWidth) * kHeight; ++i) {
                    const unsigned char* p = &rgba[i * 4];
                    // Keeps the top 5, 6 and 5 bits of red, green and blue and drops alpha: (255,
                    // 128, 0) becomes 31 << 11 | 32 << 5 = 64512.
                    l_largeBackground[i] = uint16_t((p[0] >> 3) << 11 | (p[1] >> 2) << 5 | (p[2] >> 3));
                }
        }
        delete[] data;
    }
    // An existing renderer is told even when there is no picture, so that it lets go of the freed
    // one. With neither, Access is not called.
    if (l_singleton || l_largeBackground) PolygonRenderer::Access().AddLargeBackground(l_largeBackground);
}

}  // namespace MORVANE
