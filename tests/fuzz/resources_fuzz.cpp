// "res.xml" as a damaged disk or a careless edit may leave it: read it as a
// catalogue over a small data folder of its own, then request, purge, sleep
// and wake every entry. Parameter slots must stay filled from the front.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "engine/core/Crypt.h"
#include "engine/core/Resources.h"
#include "engine/media/OpenGLES.h"
#include "tests/fuzz/FuzzFolders.h"

namespace {

// Creation fails for files whose size is odd, so both paths are taken.
template <QM::ResourceType Type>
class FuzzPayload : public QM::RefCounting {
public:
    static constexpr QM::ResourceType resource_type = Type;
    explicit FuzzPayload(unsigned int) {}
    void ApplyParameters(const QM::ResourceParameter* slots, unsigned int count)
    {
        for (unsigned int i = 0; i < count; ++i)
            sum += slots[i].value.Length();
    }
    int CreateFromData(const QM::FileData& file)
    {
        created = file.size % 2 == 0;
        return created;
    }
    bool IsCreated() const { return created; }
    void Sleep() { created = false; }

    bool created = false;
    unsigned int sum = 0;
};

void Write(const std::string& path, const void* bytes, size_t n)
{
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes, 1, n, f);
        std::fclose(f);
    }
}

std::string l_catalogue;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::string base = VolumesBesideProgram("resources-volumes", {"res", "res/gfx"});
    Write(base + "/PROGDIR/res/a.png", "ab", 2);
    Write(base + "/PROGDIR/res/b.wav", "abc", 3);
    Write(base + "/PROGDIR/res/gfx/C.png", "abcd", 4);
    l_catalogue = base + "/PROGDIR/res/res.xml";
    QM::TextCrypt::key = "0123456789abcdef";
    // The viewport "designed_for" judges by.
    QM::viewport[2] = 480;
    QM::viewport[3] = 320;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Write(l_catalogue, data, size);
    QM::Resources resources;
    resources.RegisterType<FuzzPayload<QM::ResourceType_Texture2D> >();
    resources.RegisterType<FuzzPayload<QM::ResourceType_Sound> >();
    resources.RegisterType<FuzzPayload<QM::ResourceType_Font> >();
    resources.RegisterType<FuzzPayload<QM::ResourceType_Model> >();
    resources.Initialize();

    for (unsigned int i = 0; i < resources.Count(); ++i) {
        const QM::Resource* entry = resources.Entry(i);
        bool free_seen = false;
        for (const QM::ResourceParameter& p : entry->parameters) {
            if (free_seen && p.name_hash != 0)
                __builtin_trap();
            free_seen = free_seen || p.name_hash == 0;
        }
        resources.Request<FuzzPayload<QM::ResourceType_Texture2D> >(entry->id);
        resources.Request<FuzzPayload<QM::ResourceType_Sound> >(entry->id);
        resources.Request<FuzzPayload<QM::ResourceType_Font> >(entry->id);
        resources.Request<FuzzPayload<QM::ResourceType_Model> >(entry->id);
    }
    resources.Sleep();
    resources.WakeUp();
    resources.PurgeUnused();
    return 0;
}
