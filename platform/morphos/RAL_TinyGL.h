#pragma once

#include <atomic>

#include "engine/media/RAL.h"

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
