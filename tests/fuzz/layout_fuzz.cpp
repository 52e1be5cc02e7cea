// Layout files on arbitrary text: loading, then frames of touches, drags and
// special commands, each drawn into a small headless window with pictures
// and a font from a catalogue of our own, so that every item kind reaches
// the drawing code.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Display.h"
#include "engine/core/FileIO.h"
#include "engine/core/Input.h"
#include "engine/core/Keyboard.h"
#include "engine/core/Resources.h"
#include "engine/layout/Layout.h"
#include "engine/layout/LayoutFromXML.h"
#include "engine/media/Font.h"
#include "engine/media/OpenGLES.h"
#include "engine/media/RAL.h"
#include "engine/media/Texture.h"
#include "platform/amigaos4/OS4_Window.h"
#include "tests/fuzz/FuzzFolders.h"

namespace {

// A 2 x 2 RGBA picture: red above, half-transparent green below.
const unsigned char kPicture[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72, 0xb6, 0x0d, 0x24, 0x00, 0x00, 0x00, 0x12, 0x49,
    0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x08, 0x1b, 0x18, 0x60, 0x0c, 0x00, 0x40, 0x57,
    0x06, 0xfb, 0xac, 0x0e, 0x17, 0x5a, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

void WriteBytes(const std::string& path, const void* bytes, size_t n)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return;
    std::fwrite(bytes, 1, n, f);
    std::fclose(f);
}

OS4Window* l_window = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The data folder and the per-user roots are folders of our own.
    const std::string base = VolumesBesideProgram("layout-volumes", {"res"});

    // Every picture name of the seeds is the one small picture.
    const std::string res = base + "/PROGDIR/res/";
    WriteBytes(res + "p.png", kPicture, sizeof kPicture);
    std::string catalogue = "<res><textures>";
    for (const char* id : {"bg", "button", "highlight", "panel", "knob", "checker", "p"})
        catalogue += std::string("<item id=\"") + id + "\" value=\"p.png\"/>";
    catalogue += "</textures><fonts><item id=\"sans\" value=\"sans.ttf\"><param id=\"size\" value=\"8\"/>"
                 "</item></fonts></res>";
    WriteBytes(res + "res.xml", catalogue.data(), catalogue.size());
    QM::TString font;
    if (font.LoadFromFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"))
        WriteBytes(res + "sans.ttf", font.c_str(), font.Length());
    QM::RegisterTextureResources();
    QM::RegisterFontResources();
    QM::Resources::Access().Initialize();

    l_window = new OS4Window;
    l_window->buffer_width = 64;
    l_window->buffer_height = 48;
    l_window->screen_depth = 32;
    l_window->CreateRenderBuffers(1);
    QM::window_width = 64;
    QM::window_height = 48;
    QM::RAL::InitRAL(l_window);
    QM::viewport[2] = 64;
    QM::viewport[3] = 48;
    QM::RAL::Viewport(0, 0, 64, 48);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    // A 17th action in one event container is a broken file that ends the
    // program by design; with at most 16 event elements (and no macros or
    // included files to make more) no container can get there.
    size_t events = 0;
    for (size_t at = text.find("on_"); at != std::string::npos; at = text.find("on_", at + 3))
        ++events;
    if (events > QM::Layout_EventsContainer::capacity || text.find("#define") != std::string::npos ||
        text.find("#include") != std::string::npos)
        return 0;

    QM::Layout layout(nullptr, nullptr, nullptr);
    QM::TString source(text.c_str());
    QM::LayoutFromXML loader;
    loader.LoadFromString(layout, source, true);
    layout.wait_for_idle_input = false;

    QM::Input input(nullptr);
    const QM::SpecialCommand commands[] = {QM::SpecialCommand_Down, QM::SpecialCommand_Confirm,
                                           QM::SpecialCommand_Right, QM::SpecialCommand_Back,
                                           QM::SpecialCommand_Up, QM::SpecialCommand_Pause};
    const float steps[] = {0.0f, 0.02f, 0.3f, 1e6f, 0.02f, 0.5f};
    for (int frame = 0; frame < 6; ++frame) {
        QM::TouchInput touch;
        touch.x = float((frame * 13 + int(size)) % 64);
        touch.y = float((frame * 7) % 48);
        touch.phase = frame == 5 ? QM::TouchPhase_Released : frame == 1 ? QM::TouchPhase_Pressed : QM::TouchPhase_Moved;
        touch.time = 1.0;
        touch.touch_id = 1;
        input.QueueTouchInput(touch);
        input.SetSpecialCommand(commands[frame]);
        input.Update();
        QM::keyboard_char = frame == 4 ? 13 : 'x';
        layout.Update(steps[frame], &input);
        QM::RAL::Clear(QM::RAL::ClearBuffer_Color);
        layout.Render();
        QM::Layout_Animation* animation = layout.current_animation;
        if (animation != nullptr) {
            bool free_seen = false;
            for (const QM::Layout_TouchSlot& slot : animation->touches) {
                if (slot.item == nullptr)
                    free_seen = true;
                else if (free_seen)
                    __builtin_trap();
            }
        }
    }
    layout.ExitEditMode();
    return 0;
}
