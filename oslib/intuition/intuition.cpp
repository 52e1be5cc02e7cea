#include "oslib/intuition/intuition.h"

void SetPointer(struct Window* window, const uint16* image, int16 height, int16 width,
                int16 /*x_offset*/, int16 /*y_offset*/)
{
    if (window == nullptr)
        return;
    window->pointer_image = image;
    window->pointer_width = width;
    window->pointer_height = height;
    ++window->set_pointer_calls;
}

void ClearPointer(struct Window* window)
{
    if (window == nullptr)
        return;
    window->pointer_image = nullptr;
    window->pointer_width = 0;
    window->pointer_height = 0;
    ++window->clear_pointer_calls;
}
