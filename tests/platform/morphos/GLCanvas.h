#pragma once

// A headless window of zephyrant-mos: the render layer's GL context draws
// into an off-screen buffer of the window's size, which the test reads back.

#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Display.h"
#include "engine/media/RAL.h"
#include "oslib/intuition/intuition.h"
#include "oslib/tinygl/tinygl.h"
#include "platform/morphos/MorphOS_Window.h"
#include "tests/support/Picture.h"

namespace zeph_test {

class GLCanvas {
public:
    GLCanvas(int width, int height)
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

    zeph_test::Picture Picture() const
    {
        zeph_test::Picture p;
        p.pixels = osl::ReadGLPicture(__tglContext, p.width, p.height);
        return p;
    }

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
