/*
 * Works out at the start of a frame which rectangle of the window is drawn into, and keeps it for
 * the calls that follow. BeginFrame has to run first: the conversions divide by or multiply with
 * the stored size, which is zero until then.
 */
#include "engine/media/OpenGLES.h"

#include "engine/core/Display.h"

namespace QM {

int viewport[4] = {0, 0, 0, 0};
int screen_width = 0;
int screen_height = 0;

void BeginFrame(double ratio, bool full)
{
    float aw = application_width, ah = application_height, spa = square_pixel_adjust;
    screen_width = int(aw);
    screen_height = int(ah);
    int x, y, width, height;
    if (full) {
        width = int(aw * spa);
        height = int(ah);
        x = int((float(window_width) - aw * spa) * 0.5f);
        y = int((float(window_height) - ah) * 0.5f);
    } else {
        if (ratio < 0.0) {
            width = screen_width;
            height = screen_height;
        } else {
            width = int(ratio * double(ah));
            height = int(ah);
            // Too wide for the area, so the width is capped and the height follows from it: ratio
            // 1.5 in a 400 x 320 area asks for 480 x 320 and gets 400 x 266.
            if (double(aw) < double(width)) {
                width = int(aw);
                height = int(double(aw) / ratio);
            }
            width = width == 0 ? 1 : width;
            height = height == 0 ? 1 : height;
        }
        width = int(float(width) * spa);
        x = (window_width - width) / 2;
        y = (window_height - height) / 2;
    }
    viewport[0] = x;
    viewport[1] = y;
    viewport[2] = width;
    viewport[3] = height;
    RAL::Viewport(x, y, width, height);
}

void EndFrame()
{
    RAL::SwapBuffers();
}

void RestoreViewport()
{
    RAL::Viewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

void GetScreenSize(int& width, int& height)
{
    width = screen_width;
    height = screen_height;
}

void GetViewportSize(int& width, int& height)
{
    width = viewport[2];
    height = viewport[3];
}

void NormalizeTouchCoordinates(float& x, float& y, bool relative)
{
    if (!relative) {
        x -= float(viewport[0]);
        y -= float(viewport[1]);
    }
    x /= float(viewport[2]);
    y /= float(viewport[3]);
}

void glsNormalizedScissor(float x, float y, float width, float height)
{
    float vx = float(viewport[0]), vw = float(viewport[2]), vh = float(viewport[3]);
    // The scissor box counts rows up from the window's bottom, so the
    // viewport's origin there is its bottom edge.
    float vy = float(window_height - viewport[1] - viewport[3]);
    float h = height * vh;
    // The box's own height comes off too, since y names its upper edge: with vy 50, vh 500, y 0
    // and height 0.1, the box starts at row 500 and ends at 550, the viewport's top.
    RAL::ScissorScreen(int(x * vw + vx), int(vy + vh - y * vh - h), int(width * vw), int(h));
}

}  // namespace QM
