#pragma once

#include <string>
#include <vector>

namespace zeph_test {

// The test score server (tests/support/scoreserver.py, Python's standard
// library) on a free port of 127.0.0.1, for one test: register, xml and add
// under the request key, files of a folder, spoilt answers on request (--mode
// hang, trickle, slow, 404, chunked, oversized, malformed, badhttp, keepopen,
// empty; --reply FILE answers every command with that file), and every
// request recorded (Received). Started by the constructor with the given
// options ("--mode", "hang", ...; the request key and the log are added),
// killed by the destructor, and it ends by itself when this process does.
class ScoreServer {
public:
    explicit ScoreServer(const std::vector<std::string>& options = {});
    ~ScoreServer();
    ScoreServer(const ScoreServer&) = delete;
    ScoreServer& operator=(const ScoreServer&) = delete;

    // 0 when the server did not come up.
    unsigned short Port() const { return port; }
    // "127.0.0.1:<port>", the host part of its URLs.
    std::string Host() const;
    // One JSON text per request received, oldest first.
    std::vector<std::string> Received() const;
    // The text of the first "key" in one of those records (command fields
    // included: "cmd", "mail", ...); empty when it has none. Only the escapes
    // \" and \\ are undone.
    static std::string Value(const std::string& record, const std::string& key);

private:
    int pid = -1;
    int stdin_pipe = -1;
    unsigned short port = 0;
    std::string log_path;
};

}  // namespace zeph_test
