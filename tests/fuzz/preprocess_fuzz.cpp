// Layout and particle texts through the preprocessor, with a small data folder
// of its own to include from (one file includes itself).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "engine/core/Preprocessor.h"
#include "tests/fuzz/FuzzFolders.h"

namespace {

void Write(const std::string& path, const char* text)
{
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fputs(text, f);
        std::fclose(f);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::string base = VolumesBesideProgram("preprocess-volumes", {"res"});
    Write(base + "/PROGDIR/res/a.xml", "#define A <a v=\"$0\" n=\"$#defnr\"/>#enddef\n");
    Write(base + "/PROGDIR/res/self.xml", "<s>#include self.xml\n#include a.xml\n</s>");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QM::TString text;
    text.Set(reinterpret_cast<const char*>(data), unsigned(size));
    QM::PreprocessString(text);
    if (text.Length() > QM::preprocess_max_length + size)
        __builtin_trap();
    return 0;
}
