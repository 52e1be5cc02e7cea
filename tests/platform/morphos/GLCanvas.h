#pragma once

// A headless window of zephyrant-mos: the render layer's GL context draws
// into an off-screen buffer of the window's size, which the test reads back.

#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Display.h"
#include "engine/media/OpenGLES.h"
#include "engine/media/RAL.h"
#include "oslib/intuition/intuition.h"
#include "oslib/tinygl/tinygl.h"
#include "platform/morphos/MorphOS_Window.h"
#include "tests/support/Picture.h"

namespace zeph_test {

class GLCanvas {
public:
    GLCanvas(int width, int height) : width(width), height(height)
    {
        osl::SetGLDrawable(&intuition, nullptr, width, height);
        window.window = &intuition;
        QM::window_width = width;
        QM::window_height = height;
        version = QM::RAL::InitRAL(&window);
    }
    ~GLCanvas()
    {
        QM::RAL::DestroyRAL();
        QM::RAL::InitRAL(nullptr);
        osl::ForgetGLDrawable(&intuition);
        QM::window_width = 1024;
        QM::window_height = 768;
    }
    GLCanvas(const GLCanvas&) = delete;
    GLCanvas& operator=(const GLCanvas&) = delete;

    // The viewport the whole canvas, cleared to the colour: where a layout
    // draws as on a window of the canvas's size.
    void ClearWholeView(float red, float green, float blue, unsigned int buffers = QM::RAL::ClearBuffer_Color)
    {
        QM::viewport[0] = 0;
        QM::viewport[1] = 0;
        QM::viewport[2] = width;
        QM::viewport[3] = height;
        QM::RAL::Viewport(0, 0, width, height);
        QM::RAL::ClearColor4f(red, green, blue, 1.0f);
        QM::RAL::Clear(buffers);
    }

    zeph_test::Picture Picture() const
    {
        zeph_test::Picture p;
        p.pixels = osl::ReadGLPicture(__tglContext, p.width, p.height);
        return p;
    }

    int width;
    int height;
    ::Window intuition;
    OS4Window window;
    const char* version = nullptr;
};

// A GL call as the stand-in writes it down.
inline std::string Call(const char* name)
{
    return std::string(name) + "()";
}
template <typename... Args>
std::string Call(const char* name, Args... args)
{
    std::string line = std::string(name) + "(";
    bool first = true;
    auto one = [&](auto v) {
        if (!first)
            line += ", ";
        first = false;
        if constexpr (std::is_floating_point<decltype(v)>::value) {
            char text[32];
            std::snprintf(text, sizeof text, "%g", double(v));
            line += text;
        } else if constexpr (std::is_pointer<decltype(v)>::value) {
            line += v != nullptr ? "ptr" : "null";
        } else {
            line += std::to_string(v);
        }
    };
    (one(args), ...);
    return line + ")";
}

}  // namespace zeph_test
