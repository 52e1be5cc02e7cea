// Benchmarks of the game read the sample set from the build tree's res/
// (zeph-makedata draws it there); the programs live in its bench/ folder.
// The volumes go to a folder of their own beside it.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

inline void UseBuildTreeData() {
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string exe(buf, n > 0 ? size_t(n) : 0);
    std::string dir = exe.substr(0, exe.rfind('/'));
    std::string root = dir.substr(0, dir.rfind('/'));
    setenv("ZEPH_PROGDIR", root.c_str(), 1);
    std::string volumes = root + "/bench-volumes";
    std::string make = "mkdir -p '" + volumes + "/ENVARC' '" + volumes + "/ENV' '" + volumes + "/T'";
    if (std::system(make.c_str()) != 0) std::fprintf(stderr, "cannot make %s\n", volumes.c_str());
    setenv("ZEPH_ENVARC", (volumes + "/ENVARC").c_str(), 1);
    setenv("ZEPH_ENV", (volumes + "/ENV").c_str(), 1);
    setenv("ZEPH_T", (volumes + "/T").c_str(), 1);
}
