// TString::LoadFromFile on any file: raw bytes, or after a 4-byte
// byte-order mark one byte of every 4-byte unit. The text read must be
// what those rules make of the file's bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/QM2String.h"
#include "tests/fuzz/FuzzFolders.h"

namespace {

std::string l_file;

// The rules, written out plainly.
bool Expected(const uint8_t* d, size_t n, std::string& text)
{
    if (n == 0)
        return false;
    int unit = -1;
    if (n >= 4) {
        if (d[0] == 0 && d[1] == 0 && d[2] == 0xFE && d[3] == 0xFF)
            unit = 3;
        else if (d[0] == 0 && d[1] == 0 && d[2] == 0xFF && d[3] == 0xFE)
            unit = 2;
        else if (d[0] == 0xFF && d[1] == 0xFE && d[2] == 0 && d[3] == 0)
            unit = 0;
    }
    if (unit < 0) {
        text.assign(reinterpret_cast<const char*>(d), n);
        return true;
    }
    if (n - 4 < 4)
        return false;
    text.clear();
    for (size_t i = 4; i + 4 <= n; i += 4)
        text += char(d[i + size_t(unit)]);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    l_file = BesideProgram("text-file-input.txt");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (FILE* f = std::fopen(l_file.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    QM::TString text;
    const bool read = text.LoadFromFile(l_file.c_str());
    std::string expected;
    const bool wanted = Expected(data, size, expected);
    if (read != wanted)
        __builtin_trap();
    if (read && (text.Length() != expected.size() || std::memcmp(text.c_str(), expected.data(), expected.size()) != 0 ||
                 text.c_str()[text.Length()] != 0))
        __builtin_trap();
    return 0;
}
