// zeph-pack: turns plain data files into the scrambled containers the programs
// read, and back.
//
//   zeph-pack [--key KEY] pack IN OUT        scramble, packed first
//   zeph-pack [--key KEY] scramble IN OUT    scramble without packing
//   zeph-pack [--key KEY] unscramble IN OUT  the text of a container
//
// The key defaults to the game's data key. OUT is replaced as a whole.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/Crypt.h"
#include "engine/core/FileIO.h"
#include "game/frontend/FrontEndHooks.h"

namespace {

int Usage()
{
    std::fprintf(stderr,
                 "usage: zeph-pack [--key KEY] pack|scramble|unscramble IN OUT\n"
                 "  pack        scramble IN, packed first, into OUT\n"
                 "  scramble    scramble IN without packing\n"
                 "  unscramble  write the text of the container IN\n");
    return 2;
}

bool Load(const char* path, QM::TString& text)
{
    unsigned char* data = nullptr;
    unsigned int size = 0;
    if (QM::LoadFile(path, data, size, QM::PATH_FULL, false)) {
        text.Set(reinterpret_cast<const char*>(data), size);
        std::free(data);
        return true;
    }
    // An empty file is an empty text; a missing one is an error.
    text.Empty();
    return QM::ExistsFile(path) && QM::GetFileSize(path) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* key = Zephyrant::default_data_key;
    int arg = 1;
    if (arg + 1 < argc && std::strcmp(argv[arg], "--key") == 0) {
        key = argv[arg + 1];
        arg += 2;
    }
    if (argc - arg != 3 || key[0] == 0)
        return Usage();
    const char* command = argv[arg];
    const char* in = argv[arg + 1];
    const char* out = argv[arg + 2];
    bool pack = std::strcmp(command, "pack") == 0;
    bool scramble = pack || std::strcmp(command, "scramble") == 0;
    if (!scramble && std::strcmp(command, "unscramble") != 0)
        return Usage();

    QM::TString text;
    if (!Load(in, text)) {
        std::fprintf(stderr, "zeph-pack: cannot read %s\n", in);
        return 1;
    }
    QM::TextCrypt::key = key;
    if (scramble) {
        QM::TextCrypt::EnCrypt(text, pack);
    } else {
        // The tool is built with the AmigaOS 4 variant, where plain text is no container.
        if (!QM::TextCrypt::DeCrypt(text)) {
            std::fprintf(stderr, "zeph-pack: %s is not a container of this key\n", in);
            return 1;
        }
    }
    QM::MakePathForFile(QM::TString(out));
    if (!QM::ReplaceFileContents(out, text.c_str(), text.Length())) {
        std::fprintf(stderr, "zeph-pack: cannot write %s\n", out);
        return 1;
    }
    return 0;
}
