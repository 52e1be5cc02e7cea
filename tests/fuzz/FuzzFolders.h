#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <initializer_list>
#include <string>

// A path beside the fuzz program, where a target keeps its own files and
// folders under names the fuzz runner does not take for inputs.
inline std::string BesideProgram(const std::string& name)
{
    char exe[4096];
    ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string program = n > 0 ? std::string(exe, size_t(n)) : std::string("./fuzz");
    return program.substr(0, program.rfind('/') + 1) + name;
}

// Volumes of the target's own beside the program, so that the per-user
// roots stay out of the user's folders: PROGDIR:, ENVARC: and T: in the
// folder name, with the folders given made below PROGDIR:. Gives the folder.
inline std::string VolumesBesideProgram(const std::string& name,
                                        std::initializer_list<const char*> progdir_folders = {})
{
    const std::string base = BesideProgram(name);
    for (const char* dir : {"", "/PROGDIR", "/ENVARC", "/T"})
        ::mkdir((base + dir).c_str(), 0700);
    for (const char* dir : progdir_folders)
        ::mkdir((base + "/PROGDIR/" + dir).c_str(), 0700);
    ::setenv("ZEPH_PROGDIR", (base + "/PROGDIR").c_str(), 1);
    ::setenv("ZEPH_ENVARC", (base + "/ENVARC").c_str(), 1);
    ::setenv("ZEPH_T", (base + "/T").c_str(), 1);
    return base;
}
