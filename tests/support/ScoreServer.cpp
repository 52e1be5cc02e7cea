/*
 * Runs a Python score server as a child process for the life of the object and gives access to its
 * address and log. The constructor starts it and waits for the port on its standard output; Host()
 * builds the address from that port, and Received() reads the log the server was told to write. A
 * failed start returns early without throwing. The destructor kills the server and removes the
 * log.
 */
#include "tests/support/ScoreServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "engine/online/RequestKey.h"

extern char** environ;

namespace zeph_test {

namespace {

std::string ServerScript()
{
    return std::string(ZEPH_FIXTURES) + "/../support/scoreserver.py";
}

}  // namespace

ScoreServer::ScoreServer(const std::vector<std::string>& options)
{
    static int serial = 0;
    // Process id and serial number keep the logs apart between test programs running together and
    // between servers within one program.
    log_path = std::string(ZEPH_BINARY_DIR) + "/test-tmp/scoreserver-" + std::to_string(::getpid()) + "-" +
               std::to_string(++serial) + ".log";
    ::mkdir((std::string(ZEPH_BINARY_DIR) + "/test-tmp").c_str(), 0700);
    ::unlink(log_path.c_str());

    std::vector<std::string> args = {"python3", ServerScript(), "--key", QM::request_key, "--log", log_path};
    args.insert(args.end(), options.begin(), options.end());
    // These pointers lead into the strings of args, so args must be complete before this loop and
    // stay unchanged until the spawn.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // Neither pipe leaks into other programs this process starts; the
    // server's ends become its standard input and output.
    int to_child[2], from_child[2];
    if (::pipe2(to_child, O_CLOEXEC) != 0)
        return;
    if (::pipe2(from_child, O_CLOEXEC) != 0) {
        ::close(to_child[0]);
        ::close(to_child[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicates at 0 and 1 don't inherit close-on-exec, so they survive into the server while
    // the original pipe ends close.
    posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
    pid_t child = -1;
    int spawned = posix_spawnp(&child, "python3", &actions, nullptr, argv.data(), environ);
    // The parent then drops its copies of the server's ends. With from_child[1] still open here, a
    // server that died would never give end of file below.
    posix_spawn_file_actions_destroy(&actions);
    ::close(to_child[0]);
    ::close(from_child[1]);
    if (spawned != 0) {
        ::close(to_child[1]);
        ::close(from_child[0]);
        return;
    }
    pid = child;
    // The server's end of this pipe closes when this process ends in any way.
    stdin_pipe = to_child[1];

    std::string line;
    pollfd entry{from_child[0], POLLIN, 0};
    // The line may come in pieces, such as "50" and "123\n". Each wait lasts up to ten seconds; a
    // timeout or end of file ends the loop, and text without a leading number gives port 0.
    while (line.find('\n') == std::string::npos && ::poll(&entry, 1, 10000) > 0) {
        char buf[64];
        ssize_t n = ::read(from_child[0], buf, sizeof buf);
        if (n <= 0)
            break;
        line.append(buf, size_t(n));
    }
    ::close(from_child[0]);
    port = static_cast<unsigned short>(std::atoi(line.c_str()));
}

ScoreServer::~ScoreServer()
{
    // The guard matters because kill() treats zero and negative ids as groups of processes.
    // Waiting afterwards keeps no zombie behind.
    if (pid > 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    if (stdin_pipe >= 0)
        ::close(stdin_pipe);
    ::unlink(log_path.c_str());
}

// Finds the first "key": "value" with exactly one space after the colon, so only string values
// match. A missing key and an empty value both give "". A backslash is dropped and the character
// after it kept, so an escaped quote doesn't end the value.
std::string ScoreServer::Value(const std::string& record, const std::string& key)
{
    std::string mark = "\"" + key + "\": \"";
    size_t at = record.find(mark);
    if (at == std::string::npos)
        return "";
    std::string value;
    for (at += mark.size(); at < record.size() && record[at] != '"'; ++at) {
        if (record[at] == '\\' && at + 1 < record.size())
            ++at;
        value += record[at];
    }
    return value;
}

std::string ScoreServer::Host() const
{
    return "127.0.0.1:" + std::to_string(port);
}

// Reads the log afresh at each call, so later calls see new records; a log that can't be opened
// gives an empty list.
std::vector<std::string> ScoreServer::Received() const
{
    std::vector<std::string> lines;
    std::ifstream in(log_path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

}  // namespace zeph_test
