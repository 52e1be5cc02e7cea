/*
 * Files, folders and child processes for the tests. TempDir and PrivateVolumes both take a
 * uniquely named folder from MakeTempFolder and delete it through the shell, the one in its
 * destructor, the other at process exit. RunCommand takes raw shell text, so paths go through
 * ShellQuote first.
 */
#include "tests/support/TestSupport.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "oslib/dos/volumes.h"

namespace zeph_test {

namespace {

std::string MakeTempFolder(const std::string& prefix)
{
    std::string base = std::string(ZEPH_BINARY_DIR) + "/test-tmp";
    ::mkdir(base.c_str(), 0700);
    std::string pattern = base + "/" + prefix + "-XXXXXX";
    // mkdtemp writes the name it picked over the six X's, so it needs a writable, null-terminated
    // copy.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back(0);
    if (::mkdtemp(buf.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    return buf.data();
}

}  // namespace

TempDir::TempDir() : path(MakeTempFolder("t")) {}

TempDir::~TempDir()
{
    RunCommand("rm -rf " + ShellQuote(path));
}

std::string RunCommand(const std::string& command, int* status)
{
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        if (status != nullptr)
            *status = -1;
        return out;
    }
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0)
        out.append(buf, n);
    int rc = ::pclose(pipe);
    // An exit with 3 stores 3; a child ended by a signal has no exit code and stores -1, as a
    // failed popen does above.
    if (status != nullptr)
        *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

bool HaveProgram(const std::string& name)
{
    int status = 0;
    RunCommand("command -v " + ShellQuote(name) + " >/dev/null 2>&1", &status);
    return status == 0;
}

std::string ReadFile(const std::string& path)
{
    // A file that cannot be opened reads as an empty string, which tests use to check that nothing
    // was written.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::vector<unsigned char> ReadBytes(const std::string& path)
{
    std::string s = ReadFile(path);
    return std::vector<unsigned char>(s.begin(), s.end());
}

// A single quote cannot stand inside single quotes, so each one closes the text, adds an escaped
// quote and opens it again: it's becomes 'it'\''s'.
std::string ShellQuote(const std::string& text)
{
    std::string q = "'";
    for (char c : text) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

std::string FixturePath(const std::string& name)
{
    return std::string(ZEPH_FIXTURES) + "/" + name;
}

void WithFileSizeLimit(unsigned long bytes, const std::function<void()>& work)
{
    struct rlimit saved;
    if (::getrlimit(RLIMIT_FSIZE, &saved) != 0)
        throw std::runtime_error("getrlimit failed");
    struct rlimit limited = saved;
    // Only the soft limit drops; the hard one stays, so the process may raise the soft one again.
    limited.rlim_cur = bytes;
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    if (::setrlimit(RLIMIT_FSIZE, &limited) != 0)
        throw std::runtime_error("setrlimit failed");
    work();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
}

namespace {

std::string* l_volumes = nullptr;

void RemoveVolumes()
{
    if (l_volumes != nullptr)
        RunCommand("rm -rf " + ShellQuote(*l_volumes));
}

}  // namespace

const std::string& PrivateVolumes()
{
    if (l_volumes == nullptr) {
        // Allocated and not freed, so the string still exists when RemoveVolumes runs at exit.
        l_volumes = new std::string(MakeTempFolder("volumes"));
        const char* names[][2] = {{"PROGDIR", "ZEPH_PROGDIR"}, {"ENVARC", "ZEPH_ENVARC"},
                                  {"ENV", "ZEPH_ENV"}, {"T", "ZEPH_T"}};
        for (auto& n : names) {
            std::string dir = *l_volumes + "/" + n[0];
            ::mkdir(dir.c_str(), 0700);
            ::setenv(n[1], dir.c_str(), 1);
        }
        osl::ForgetVolumeFolders();
        std::atexit(RemoveVolumes);
    }
    return *l_volumes;
}

}  // namespace zeph_test
