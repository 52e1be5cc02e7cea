#pragma once

#include <atomic>

#include "engine/media/RAL.h"

// The GL back end (platform/morphos/RAL.cpp) is a RAL::StateSink of the shared
// layer that sends each real change to the GL, plus textures, draws, scissors
// and display requests. The layer's viewport rows count from the window's top
// in both programs; the GL back end turns them into the GL's rows from the
// bottom. The window side it needs is MorphOS_Window.h. Without a GL context
// (no window, or one the GL cannot attach to) the layer keeps its states,
// hands out texture names of its own and draws nothing: headless engine tests
// run unchanged, but textures made then are no GL textures once a context
// exists.

class OS4Window;

// The GL back end's own state in zephyrant-mos, besides the layer's.
namespace QM {
namespace RAL {

extern OS4Window* morphos_window;     // set by InitRAL
extern unsigned char custom_screen_context;  // 1: the context is on the own screen
// The texture sizes the GL takes, probed once: -1 not yet, 0 no, 1 yes.
extern int g_supports_non_pot_textures;
extern int g_supports_non_square_mipmaps;
// MousePointerMode, never Reapply; the input handler reads it on its own task.
extern std::atomic<u32> mouse_pointer_mode;

}  // namespace RAL
}  // namespace QM
