#include "platform/amigaos4/OS4_Window.h"

#include <new>

#include "engine/core/Display.h"
#include "oslib/graphics/gfx.h"
#include "oslib/picasso96/picasso96.h"

uint32 OS4Window::appID = 0;

OS4Window::~OS4Window()
{
    CreateRenderBuffers(0);
}

void OS4Window::CheckForOldRadeon()
{
    QM::old_gfx_card = false;
}

struct BitMap* OS4Window::GetCurrentRenderBuffer()
{
    if (render_buffers == nullptr || current_buffer >= buffer_count)
        return nullptr;
    return render_buffers[current_buffer];
}

void OS4Window::ClearBitmap(struct BitMap* bitmap, uint32 colour)
{
    if (bitmap == nullptr)
        return;
    RastPort rp;
    InitRastPort(&rp);
    rp.BitMap = bitmap;
    p96RectFill(&rp, 0, 0, int16(buffer_width - 1), int16(buffer_height - 1), colour);
}

void OS4Window::CreateRenderBuffers(uint32 count)
{
    if (count == buffer_count)
        return;
    for (uint32 i = 0; i < buffer_count; ++i)
        p96FreeBitMap(render_buffers[i]);
    delete[] render_buffers;
    render_buffers = nullptr;
    buffer_count = 0;
    current_buffer = 0;
    if (count == 0)
        return;
    render_buffers = new (std::nothrow) BitMap*[count]();
    if (render_buffers == nullptr)
        return;
    buffer_count = count;
    if (buffer_width <= 0 || buffer_height <= 0)
        return;
    uint32 depth = screen_depth == 16 ? 16 : 32;
    RGBFTYPE format = depth == 16 ? RGBFB_R5G6B5 : RGBFB_A8R8G8B8;
    for (uint32 i = 0; i < count; ++i) {
        render_buffers[i] = p96AllocBitMap(uint32(buffer_width), uint32(buffer_height), depth, BMF_DISPLAYABLE,
                                           nullptr, format);
        ClearBitmap(render_buffers[i], 0);
    }
}
