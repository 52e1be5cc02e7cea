// Stand-in back end of the render layer for zephyrant-mos until its GL back
// end exists: it keeps texture names and applies states, and draws nothing.
#include "engine/media/RAL.h"
#include "engine/media/RAL_Backend.h"

namespace QM {
namespace RAL {

namespace {

NullStateSink l_sink;
void* l_window = nullptr;
// Names start at 1 because DeleteTextures skips a 0 entry and writes 0 into each handle it frees,
// so 0 has to keep meaning no texture.
unsigned int l_next_texture = 1;

}  // namespace

StateSink* state_sink = &l_sink;

const char* InitRAL(void* window)
{
    l_window = window;
    // The window is stored before this test, so a null window also replaces an earlier one.
    // Fullscreen then ignores requests, and the initial states are not set.
    if (window == nullptr)
        return nullptr;
    InitialRALStates();
    return "Null";
}

void DestroyRAL()
{
}

void GenTextures(u32 n, TextureHandle* out)
{
    for (u32 i = 0; i < n; ++i)
        out[i] = l_next_texture++;
}

void DeleteTextures(u32 n, TextureHandle* handles)
{
    for (u32 i = 0; i < n; ++i) {
        if (handles[i] == 0)
            continue;
        // Without this the layer would go on naming a deleted texture as the bound one.
        if (current_texture == handles[i])
            current_texture = 0;
        handles[i] = 0;
    }
}

void TexFilter2D(TextureFilter) {}
void TexWrap2D(TextureWrap, TextureWrap) {}
void TexGenMipmaps2D(bool) {}
void TexEnvMode(TextureEnvMode) {}
void TexImage2D(TextureFormat, u32, u32, TextureDataType, const void*) {}
void TexSubImage2D(TextureFormat, u32, u32, u32, u32, TextureDataType, const void*) {}

TextureFormat ConvertPixels(u32, u32, TextureFormat format, TextureDataType, void*)
{
    return format;
}

void DrawArrays(VertexMode, u32, u32 count)
{
    // An empty draw leaves before the matrix and states are worked out, so pending state changes
    // wait for the next draw that has vertices.
    if (count == 0)
        return;
    CreateFinalMatrix();
    ApplyCurrentStates();
}

void DrawIndices(VertexMode, u32 count, AttribType, const void*)
{
    if (count == 0)
        return;
    CreateFinalMatrix();
    ApplyCurrentStates();
}

void Clear(u32) {}

void ShowMousePointer(bool show)
{
    l_is_mouse_pointer_visible = show;
}

void Fullscreen(bool on)
{
    // Without a window the flag keeps its earlier value.
    if (l_window != nullptr)
        fullscreen = on ? 1 : 0;
}

void Hint(HintParameter, HintValue) {}
void Light(u32, LightParameter, const float*) {}
void Material(MaterialParameter, const float*) {}
void Material(MaterialParameter, float) {}
void ColorMask(u32) {}

u32 GetError()
{
    return 0;
}

}  // namespace RAL
}  // namespace QM
