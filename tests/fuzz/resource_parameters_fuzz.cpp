// The parameters the catalogue hands to textures, sounds and models, as a
// careless edit of "res.xml" may leave them: each line of the input is one
// parameter "name value" (up to the catalogue's eight slots), applied to a
// real texture, sound and model, each then made from a small file of its
// kind. A texture that is made must have a size its layer can hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Hash.h"
#include "engine/core/Resources.h"
#include "engine/media/Image.h"
#include "engine/media/Model.h"
#include "engine/media/Music.h"
#include "engine/media/Texture.h"
#include "tests/fuzz/FuzzFolders.h"

namespace {

void Put32(std::vector<unsigned char>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = (v >> (8 * i)) & 0xFF;
}

// An uncompressed RGBA DDS file of w x h.
std::vector<unsigned char> TextureFile(unsigned w, unsigned h)
{
    std::vector<unsigned char> b(128 + size_t(w) * h * 4, 0);
    std::memcpy(b.data(), "DDS ", 4);
    Put32(b, 4, 124);
    Put32(b, 8, 0x1 | 0x2 | 0x4 | 0x1000);
    Put32(b, 12, h);
    Put32(b, 16, w);
    Put32(b, 76, 32);
    Put32(b, 80, 0x40 | 0x1);
    Put32(b, 88, 32);
    Put32(b, 92, 0xFF);
    Put32(b, 96, 0xFF00);
    Put32(b, 100, 0xFF0000);
    Put32(b, 104, 0xFF000000u);
    for (size_t i = 128; i < b.size(); ++i)
        b[i] = (unsigned char)(i * 31);
    return b;
}

std::vector<unsigned char> SoundFile()
{
    std::vector<unsigned char> b(44 + 64, 0);
    std::memcpy(b.data(), "RIFF", 4);
    Put32(b, 4, uint32_t(b.size() - 8));
    std::memcpy(b.data() + 8, "WAVEfmt ", 8);
    Put32(b, 16, 16);
    Put32(b, 20, 1 | 1u << 16);  // PCM, one channel
    Put32(b, 24, 8000);
    Put32(b, 28, 16000);
    Put32(b, 32, 2 | 16u << 16);
    std::memcpy(b.data() + 36, "data", 4);
    Put32(b, 40, 64);
    return b;
}

const char l_model[] = "o box\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\nf 1/1/1 2/1/1 3/1/1\n";

// The file data as the catalogue gives it: a malloc block of its own.
void Fill(QM::FileData& file, const std::vector<unsigned char>& bytes, QM::FileType type)
{
    file.data = static_cast<unsigned char*>(std::malloc(bytes.size()));
    std::memcpy(file.data, bytes.data(), bytes.size());
    file.size = unsigned(bytes.size());
    file.allocated = file.size;
    file.type = type;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    VolumesBesideProgram("resource-parameters-volumes");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QM::ResourceParameter slots[QM::resource_parameter_slots];
    std::string text(reinterpret_cast<const char*>(data), size);
    unsigned int used = 0;
    for (size_t at = 0; at <= text.size() && used < QM::resource_parameter_slots;) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        size_t space = line.find(' ');
        std::string name = line.substr(0, space);
        std::string value = space == std::string::npos ? std::string() : line.substr(space + 1);
        slots[used].name_hash = QM::GenerateHashFromString(name.c_str());
        slots[used].value.Set(value.c_str());
        slots[used].value_hash = QM::GenerateHashFromString(slots[used].value.c_str());
        ++used;
        at = end + 1;
    }

    static const std::vector<unsigned char> l_texture = TextureFile(130, 66);
    QM::Texture2D texture(1);
    texture.ApplyParameters(slots, used);
    QM::FileData picture;
    Fill(picture, l_texture, QM::FILE_TYPE_DDS);
    if (texture.CreateFromData(picture) == 1 &&
        (texture.width == 0 || texture.height == 0 || texture.width > QM::max_texture_side ||
         texture.height > QM::max_texture_side))
        __builtin_trap();

    static const std::vector<unsigned char> l_sound = SoundFile();
    QM::Sound sound(2);
    sound.ApplyParameters(slots, used);
    QM::FileData wave;
    Fill(wave, l_sound, QM::FILE_TYPE_WAV);
    sound.CreateFromData(wave);

    QM::Model model(3);
    model.ApplyParameters(slots, used);
    QM::FileData obj;
    Fill(obj, std::vector<unsigned char>(l_model, l_model + sizeof l_model - 1), QM::FILE_TYPE_NONE);
    model.CreateFromData(obj);
    return 0;
}
