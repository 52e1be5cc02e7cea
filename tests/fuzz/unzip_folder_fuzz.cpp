// A house-ad archive as a hostile server may send it: UnzipToFolder writes
// it into a folder of its own inside a sandbox. Nothing may appear in the
// sandbox beside that folder, and nothing inside it that is not a plain
// file or folder; the folder is emptied after every run.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/core/Unzipper.h"
#include "tests/fuzz/FuzzFolders.h"

namespace fs = std::filesystem;

namespace {

std::string l_sandbox;
std::string l_folder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    l_sandbox = BesideProgram("unzip-folder-sandbox");
    l_folder = l_sandbox + "/ad/";
    std::error_code e;
    fs::remove_all(l_sandbox, e);
    fs::create_directories(l_folder, e);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QM::UnzipToFolder(data, unsigned(size), l_folder.c_str());
    std::error_code e;
    for (const fs::directory_entry& entry : fs::directory_iterator(l_sandbox, e)) {
        if (entry.path().filename() != "ad")
            __builtin_trap();
    }
    for (auto it = fs::recursive_directory_iterator(l_folder, e); it != fs::recursive_directory_iterator();
         it.increment(e)) {
        fs::file_status s = fs::symlink_status(it->path(), e);
        if (!fs::is_regular_file(s) && !fs::is_directory(s))
            __builtin_trap();
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(l_folder, e))
        fs::remove_all(entry.path(), e);
    return 0;
}
