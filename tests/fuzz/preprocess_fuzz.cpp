// Layout and particle texts through the preprocessor, with a small data folder
// of its own to include from (one file includes itself).
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "engine/core/Preprocessor.h"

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
    char exe[4096];
    ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    // Beside the program, under a name the fuzz runner does not take for one.
    std::string program = n > 0 ? std::string(exe, size_t(n)) : std::string("./fuzz");
    std::string base = program.substr(0, program.rfind('/') + 1) + "preprocess-volumes";
    for (const char* dir : {"", "/PROGDIR", "/PROGDIR/res", "/ENVARC", "/T"})
        ::mkdir((base + dir).c_str(), 0700);
    ::setenv("ZEPH_PROGDIR", (base + "/PROGDIR").c_str(), 1);
    ::setenv("ZEPH_ENVARC", (base + "/ENVARC").c_str(), 1);
    ::setenv("ZEPH_T", (base + "/T").c_str(), 1);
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
