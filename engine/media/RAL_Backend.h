#pragma once

#include "engine/media/RAL.h"

// Texture loads are checked in tests through the uploaded record
// (RAL::TextureRecord of the compositing back end: size, filter, wrap,
// bitmap); the size rules a back end reports (RAL::texture_size_support) can
// be changed by a test to stand for a layer that needs powers of two.

namespace QM {
namespace RAL {

// What ApplyCurrentStates hands to the back end when an applied state really
// changes. Each back end defines state_sink as its own sink; tests put a
// recording one in its place.
class StateSink {
public:
    virtual ~StateSink() = default;
    virtual void ApplyColor(const float* rgba) = 0;
    virtual void ApplyRenderFlags(u32 previous, u32 now) = 0;
    virtual void ApplyBlendFactors(u32 factors) = 0;
    virtual void ApplyDrawArrays(u32 previous, u32 now) = 0;
    virtual void ApplyDepthMask(int on) = 0;
    virtual void ApplyShadeModel(int mode) = 0;
    virtual void ApplyViewport(int x, int y, int width, int height) = 0;
    // Before the current matrix mode changes from leaving to entering.
    virtual void ApplyMatrixMode(MatrixType /*leaving*/, MatrixType /*entering*/) {}
    // A new scissor box (scissor_rect holds it).
    virtual void ApplyScissor(int /*x*/, int /*y*/, int /*width*/, int /*height*/) {}
};

// A sink for back ends that act on nothing but what they read at the draw.
class NullStateSink : public StateSink {
public:
    void ApplyColor(const float*) override {}
    void ApplyRenderFlags(u32, u32) override {}
    void ApplyBlendFactors(u32) override {}
    void ApplyDrawArrays(u32, u32) override {}
    void ApplyDepthMask(int) override {}
    void ApplyShadeModel(int) override {}
    void ApplyViewport(int, int, int, int) override {}
};

extern StateSink* state_sink;

// The texture sizes the back end accepts, as the Supports... queries report
// them; the texture loader resamples to fit. Each back end sets its own;
// tests of the loader change them.
struct TextureSizeSupport {
    bool npot_textures;           // sides other than powers of two
    bool npot_mipmap_generation;  // mipmaps of such textures
    bool non_square_mipmaps;
};
extern TextureSizeSupport texture_size_support;

}  // namespace RAL
}  // namespace QM
