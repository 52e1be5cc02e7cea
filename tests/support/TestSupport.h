#pragma once

#include <functional>
#include <string>
#include <vector>

namespace zeph_test {

// A fresh folder under the build tree, removed with everything in it when the
// object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path; }
    std::string operator/(const std::string& name) const { return path + "/" + name; }

private:
    std::string path;
};

// Runs a command line through the shell; returns its standard output and
// stores the exit status.
std::string RunCommand(const std::string& command, int* status = nullptr);
bool HaveProgram(const std::string& name);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
std::vector<unsigned char> ReadBytes(const std::string& path);

// Quotes a text for the shell.
std::string ShellQuote(const std::string& text);

std::string FixturePath(const std::string& name);

// Runs work while no file of this process may grow past the given bytes:
// writes beyond fail as on a full disk (EFBIG, the signal ignored).
void WithFileSizeLimit(unsigned long bytes, const std::function<void()>& work);

// Gives this test process its own PROGDIR:, ENVARC: and T: folders below the
// build tree (removed at exit) and returns the folder that holds them. Call it
// at the start of every test that touches the path roots: the engine builds
// its roots once per process, on first use. (Without it ENVARC:, ENV: and T:
// are the build tree's shared ones, which CTest gives every test.)
const std::string& PrivateVolumes();

}  // namespace zeph_test
