// A font file as a damaged or hostile download may leave it, loaded from
// memory and then drawn and measured. The first two bytes choose the size and
// the atlas form (alpha only, coloured, shadowed, fixed width); the rest is
// the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/core/FileIO.h"
#include "engine/media/Font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    QM::Font* font = new QM::Font(1);
    font->size = 1 + data[0] % 48;
    if (data[1] & 1) {
        static const unsigned char kFrom[4] = {255, 200, 40, 255}, kTo[4] = {40, 80, 255, 255};
        std::memcpy(font->color, kFrom, 4);
        std::memcpy(font->end_color, kTo, 4);
    }
    if (data[1] & 2)
        font->shadow_color[3] = 160;
    if (data[1] & 4)
        font->char_width = 9;

    QM::FileData file;
    file.size = file.allocated = unsigned(size - 2);
    file.data = static_cast<unsigned char*>(std::malloc(file.size + 1));
    std::memcpy(file.data, data + 2, file.size);
    if (font->CreateFromData(file)) {
        const char* text = "AV To\nWa \xC3\xA4\xC3\xA9\xE2\x82\xAC \xF0\x9F\x98\x80 tail \x85";
        float widest = 0;
        float height = font->Text(text, 60, true, &widest, -1);
        if (!(height > 0.0f) || widest < 0.0f)
            __builtin_trap();
        font->Text(text, 60, false, nullptr, 100);
        font->GetTextWidth("Wa", 0);
    }
    font->Release();
    if (QM::Font::library != nullptr)
        __builtin_trap();
    return 0;
}
