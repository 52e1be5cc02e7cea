// zeph-pack: turns plain data files into the scrambled containers the programs
// read, and back.
//
//   zeph-pack [--key KEY] pack IN OUT        scramble, packed first
//   zeph-pack [--key KEY] scramble IN OUT    scramble without packing
//   zeph-pack [--key KEY] unscramble IN OUT  the text of a container
//
// The key defaults to the game's data key. OUT is replaced as a whole.
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/Crypt.h"
#include "engine/core/FileIO.h"
#include "engine/core/FrontEndHooks.h"
#include "oslib/clib/files.h"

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

// Reads IN whole. Only a regular file can be read whole, and a text holds
// less than 4 GiB; the file's size is known before it is read, so a pipe or
// a file too large is refused with its own message instead of passing as
// an empty text.
bool Load(const char* path, QM::TString& text)
{
    text.Empty();
    struct stat st;
    if (osl::stat(path, &st) != 0) {
        std::fprintf(stderr, "zeph-pack: cannot read %s\n", path);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        std::fprintf(stderr, "zeph-pack: %s is not a regular file\n", path);
        return false;
    }
    if (uint64_t(st.st_size) >= UINT32_MAX) {
        std::fprintf(stderr, "zeph-pack: %s is too large (4 GiB or more)\n", path);
        return false;
    }
    if (st.st_size == 0)
        return true;
    unsigned char* data = nullptr;
    unsigned int size = 0;
    if (!QM::LoadFile(path, data, size, QM::PATH_FULL, false) || uint64_t(size) != uint64_t(st.st_size)) {
        std::free(data);
        std::fprintf(stderr, "zeph-pack: cannot read %s\n", path);
        return false;
    }
    text.Set(reinterpret_cast<const char*>(data), size);
    std::free(data);
    // A text that could not hold every byte is no copy of the file.
    if (text.Length() != size) {
        std::fprintf(stderr, "zeph-pack: not enough memory for %s\n", path);
        return false;
    }
    return true;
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
    if (!Load(in, text))
        return 1;
    QM::TextCrypt::key = key;
    if (scramble) {
        if (!QM::TextCrypt::EnCrypt(text, pack)) {
            std::fprintf(stderr, "zeph-pack: cannot scramble %s (out of memory, or its container would reach 4 GiB)\n", in);
            return 1;
        }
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
