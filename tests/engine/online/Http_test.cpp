#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Crypt.h"
#include "engine/core/Util.h"
#include "engine/online/RequestKey.h"
#include "engine/online/Sockets.h"
#include "oslib/socket/socket.h"
#include "tests/support/KeyScope.h"
#include "tests/support/ScoreServer.h"
#include "tests/support/ShortHttpLimits.h"

using zeph_test::ScoreServer;
using zeph_test::Seconds;

namespace {

// A score-server package as the client makes it: the text scrambled under
// the request key (or the one given), then URL-safe base 64.
std::string Package(const char* text, const char* key = QM::request_key)
{
    QM::TString plain(text);
    {
        zeph_test::KeyScope scope(key);
        QM::TextCrypt::EnCrypt(plain, false);
    }
    QM::TString encoded;
    QM::ToBase64x(encoded, reinterpret_cast<const unsigned char*>(plain.c_str()), plain.Length());
    QM::MakeBase64URLCompatible(encoded);
    return encoded.c_str();
}

std::string ScoresURL(const ScoreServer& server, const char* command)
{
    return "http://" + server.Host() + "/quillscores.php?package=" + Package(command);
}

class Http : public ::testing::Test {
protected:
    zeph_test::ShortHttpLimits limits;
};

// A listening socket on a free port of 127.0.0.1 with a queue of the given
// length, closed when the object goes. bound and listening are what bind and
// listen returned (0 when they worked).
struct LoopbackListener {
    explicit LoopbackListener(int queue)
    {
        descriptor = ::socket(AF_INET, SOCK_STREAM, 0);
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        bound = ::bind(descriptor, reinterpret_cast<sockaddr*>(&address), size);
        listening = ::listen(descriptor, queue);
        ::getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &size);
        port = ntohs(address.sin_port);
    }
    ~LoopbackListener() { ::close(descriptor); }
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    int descriptor = -1;
    sockaddr_in address{};
    int bound = -1;
    int listening = -1;
    unsigned short port = 0;
};

// One connection on a port of 127.0.0.1, answered in this process with bytes
// given by the test: for replies no ordinary server would send.
class RawServer {
public:
    explicit RawServer(std::string reply, bool close_at_once = false) : listener(1)
    {
        port = listener.port;
        worker = std::thread([this, reply, close_at_once] {
            int peer = ::accept(listener.descriptor, nullptr, nullptr);
            if (peer < 0)
                return;
            if (!close_at_once) {
                char buf[4096];
                while (request.find("\r\n\r\n") == std::string::npos) {
                    ssize_t n = ::recv(peer, buf, sizeof buf, 0);
                    if (n <= 0)
                        break;
                    request.append(buf, size_t(n));
                }
                ::send(peer, reply.data(), reply.size(), MSG_NOSIGNAL);
            }
            ::close(peer);
        });
    }
    ~RawServer()
    {
        ::shutdown(listener.descriptor, SHUT_RDWR);
        worker.join();
    }
    std::string URL(const char* path = "/x") const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    unsigned short port = 0;
    std::string request;

private:
    LoopbackListener listener;
    std::thread worker;
};

}  // namespace

TEST(DecomposeURL, SplitsHostPathAndQuery)
{
    struct Case {
        const char* url;
        const char* host;
        const char* path;
        const char* query;
    } cases[] = {
        {"http://H/quillscores.php?package=abc", "H", "/quillscores.php", "package=abc"},
        {"H/quillscores.php?package=abc", "H", "/quillscores.php", "package=abc"},
        {"http://H", "H", "", ""},
        {"https://H/a/b", "H", "/a/b", ""},
        {"httpx://H/a?b", "H", "/a", "b"},
        {"http://H:8080/p?q=1?r", "H:8080", "/p", "q=1?r"},
        {"ftp://H/x", "ftp:", "//H/x", ""},
        {"http:/H/x", "http:", "/H/x", ""},
        {"/only/path?q", "", "/only/path", "q"},
        {"H?x=1", "H?x=1", "", "x=1"},
    };
    for (const Case& c : cases) {
        QM::TString host("old"), path("old"), query("old");
        EXPECT_TRUE(QM::DecomposeURL(c.url, &host, &path, &query)) << c.url;
        EXPECT_STREQ(host.c_str(), c.host) << c.url;
        EXPECT_STREQ(path.c_str(), c.path) << c.url;
        EXPECT_STREQ(query.c_str(), c.query) << c.url;
    }
    QM::TString host;
    EXPECT_TRUE(QM::DecomposeURL("http://H/p", &host, nullptr, nullptr));
    EXPECT_STREQ(host.c_str(), "H");
    EXPECT_FALSE(QM::DecomposeURL("", &host, nullptr, nullptr));
    EXPECT_FALSE(QM::DecomposeURL(nullptr, nullptr, nullptr, nullptr));
}

TEST(DecomposeURL, HostPortSplitsForTheConnection)
{
    struct Case {
        const char* host;
        bool ok;
        const char* name;
        unsigned short port;
    } cases[] = {
        {"scores.example", true, "scores.example", 80},
        {"127.0.0.1:8080", true, "127.0.0.1", 8080},
        {"h:65535", true, "h", 65535},
        {"h:65536", false, "", 0},
        {"h:0", false, "", 0},
        {"h:", false, "", 0},
        {"h:8o", false, "", 0},
        {":80", false, "", 0},
        {"", false, "", 0},
    };
    for (const Case& c : cases) {
        QM::TString name;
        unsigned short port = 0;
        EXPECT_EQ(QM::SplitHostPort(QM::TString(c.host), name, port), c.ok) << c.host;
        if (c.ok) {
            EXPECT_STREQ(name.c_str(), c.name) << c.host;
            EXPECT_EQ(port, c.port) << c.host;
        }
    }
}

TEST(URLEncoding, ValuesCannotAddParameters)
{
    struct Case {
        const char* text;
        const char* encoded;
    } cases[] = {
        {"Ace", "Ace"},
        {"a&cmd=add", "a%26cmd%3Dadd"},
        {"ace@example.org", "ace%40example.org"},
        {"two words+%", "two%20words%2B%25"},
        {"-._~", "-._~"},
        {"\xC3\xA9\x01", "%C3%A9%01"},
        {"", ""},
    };
    for (const Case& c : cases) {
        QM::TString out("x=");
        QM::ConcatURLEncoded(out, c.text);
        EXPECT_EQ(std::string(out.c_str()), std::string("x=") + c.encoded) << c.text;
    }
    QM::TString out;
    QM::ConcatURLEncoded(out, nullptr);
    EXPECT_TRUE(out.IsEmpty());
}

TEST(HttpChunks, DecodeWithHexadecimalSizes)
{
    struct Case {
        std::string body;
        bool ok;
        std::string decoded;
    } cases[] = {
        {"5\r\nhello\r\n0\r\n\r\n", true, "hello"},
        {"1a\r\nabcdefghijklmnopqrstuvwxyz\r\n1;ext=1\r\n!\r\n0\r\n\r\n", true, "abcdefghijklmnopqrstuvwxyz!"},
        {"A\r\n0123456789\r\n0\r\n", true, "0123456789"},
        {"5\r\nhello\r\n", false, ""},            // no last chunk
        {"10\r\nhello\r\n0\r\n\r\n", false, ""},   // shorter than its size
        {"zz\r\nhello\r\n0\r\n\r\n", false, ""},   // no size
        {"ffffffffffff\r\nx\r\n0\r\n\r\n", false, ""},
        {"3\r\nabcX\r\n0\r\n\r\n", false, ""},     // data not ended by a line break
    };
    for (const Case& c : cases) {
        QM::TString body;
        body.Set(c.body.data(), unsigned(c.body.size()));
        EXPECT_EQ(QM::DecodeChunked(body), c.ok) << c.body;
        if (c.ok) {
            EXPECT_EQ(std::string(body.c_str(), body.Length()), c.decoded);
        }
    }
}

// Replies that the parser must take or refuse, each from a one-off server.
TEST_F(Http, RawRepliesGiveTheBodyOrFail)
{
    struct Case {
        const char* name;
        std::string reply;
        bool ok;
        std::string body;
    } cases[] = {
        {"plain", "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n\r\n<a/>", true, "<a/>"},
        {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello and more", true, "hello"},
        {"cut short", "HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nhello", false, ""},
        {"no body", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", false, ""},
        {"headers only", "HTTP/1.1 200 OK\r\nServer: x\r\n\r\n", false, ""},
        {"not found", "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\nnone", false, ""},
        {"continue", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\n\r\nbody", true, "body"},
        // Without chunked framing a body that looks like a size line is kept.
        {"size-like line", "HTTP/1.1 200 OK\r\n\r\n1a3\r\n<x/>", true, "1a3\r\n<x/>"},
        {"chunked", "HTTP/1.1 200 OK\r\ntransfer-encoding: chunked\r\n\r\n1a3\r\n" + std::string(0x1a3, 'c') +
                        "\r\n2\r\n<>\r\n0\r\n\r\n",
         true, std::string(0x1a3, 'c') + "<>"},
        {"broken chunks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n9\r\nabc", false, ""},
        {"zero byte kept", std::string("HTTP/1.1 200 OK\r\n\r\nPK\0\x01", 23), true, std::string("PK\0\x01", 4)},
        {"no status", "garbage\r\n\r\nbody", false, ""},
        {"nameless header line", "HTTP/1.1 200 OK\r\nnonsense\r\n\r\nbody", false, ""},
        {"nothing", "", false, ""},
    };
    for (const Case& c : cases) {
        RawServer server(c.reply);
        QM::Comunication_HTTP http;
        QM::TString out("old");
        EXPECT_EQ(http.Get(server.URL().c_str(), out), c.ok) << c.name;
        EXPECT_EQ(std::string(out.c_str(), out.Length()), c.body) << c.name;
        EXPECT_EQ(http.descriptor, -1) << c.name << ": the socket is closed in every case";
    }
}

TEST_F(Http, RequestNamesPathQueryAndHostWithItsPort)
{
    {
        RawServer server("HTTP/1.1 200 OK\r\n\r\nok");
        QM::TString out;
        QM::Comunication_HTTP http;
        std::string url = server.URL("/quillscores.php?package=abc");
        ASSERT_TRUE(http.Get(url.c_str(), out));
        std::string host = "127.0.0.1:" + std::to_string(server.port);
        EXPECT_EQ(server.request,
                  "GET /quillscores.php?package=abc HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n\r\n");
    }
    {
        // A bare host asks for its root, a target a server can answer.
        RawServer server("HTTP/1.1 200 OK\r\n\r\nok");
        QM::TString out;
        QM::Comunication_HTTP http;
        ASSERT_TRUE(http.Get(server.URL("").c_str(), out));
        EXPECT_EQ(server.request.substr(0, 16), "GET / HTTP/1.1\r\n");
    }
}

TEST_F(Http, UrlsThatWouldBendTheRequestAreRefused)
{
    RawServer server("HTTP/1.1 200 OK\r\n\r\nok");
    QM::TString out;
    QM::Comunication_HTTP http;
    for (const char* path : {"/a b", "/a\r\nX-Evil: 1", "/a?q=\n"}) {
        std::string url = server.URL(path);
        EXPECT_FALSE(http.Get(url.c_str(), out)) << path;
    }
    EXPECT_FALSE(http.Get("http://127.0.0.1:99999/x", out));
    EXPECT_FALSE(http.Get("http:///x", out));
    EXPECT_TRUE(http.Get(server.URL().c_str(), out)) << "the server was not spent by the refused ones";
}

TEST_F(Http, SendToAPeerThatHasClosedFailsWithoutASignal)
{
    RawServer server("", true);
    QM::Socket socket;
    ASSERT_TRUE(socket.Connect("127.0.0.1", server.port));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::vector<unsigned char> block(1 << 16, 'x');
    bool all_sent = true;
    for (int i = 0; i < 64 && all_sent; ++i)
        all_sent = socket.Send(block.data(), unsigned(block.size()));
    EXPECT_FALSE(all_sent) << "the program is still alive and the send failed";
    EXPECT_EQ(socket.Disconnect(), 0);
    EXPECT_EQ(socket.Disconnect(), -1);
    EXPECT_FALSE(socket.Send("x"));
    EXPECT_EQ(socket.Recv(), -1);
}

// A listener on 127.0.0.1 that accepts nobody, its queue filled by waiting
// connections: every further connection attempt gets no answer at all.
struct StuckListener {
    StuckListener() : listener(0), port(listener.port)
    {
        for (int i = 0; i < 2; ++i) {
            int s = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(s, reinterpret_cast<const sockaddr*>(&listener.address), sizeof listener.address);
            waiting.push_back(s);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ~StuckListener()
    {
        for (int s : waiting)
            ::close(s);
    }
    StuckListener(const StuckListener&) = delete;
    StuckListener& operator=(const StuckListener&) = delete;

    LoopbackListener listener;
    unsigned short port = 0;
    std::vector<int> waiting;
};

TEST_F(Http, ConnectionThatIsNeverTakenFailsWithinTheTimeOut)
{
    StuckListener stuck;
    ASSERT_EQ(stuck.listener.bound, 0);
    ASSERT_EQ(stuck.listener.listening, 0);
    QM::http_limits.connect_seconds = 0.5;
    QM::Socket socket;
    double start = Seconds();
    EXPECT_FALSE(socket.Connect("127.0.0.1", stuck.port));
    double took = Seconds() - start;
    EXPECT_GE(took, 0.4);
    EXPECT_LT(took, 2.0);
    EXPECT_EQ(socket.descriptor, -1);
}

// Host names answered by the test instead of the resolver: "slow.test" only
// when released (or after three seconds), "many.test" with six addresses
// where nothing answers, anything else not at all.
class HttpLookup : public Http {
protected:
    void SetUp() override
    {
        osl::SetHostResolver([state = state](const std::string& name, std::vector<uint32_t>& addresses) {
            if (name == "slow.test") {
                std::unique_lock<std::mutex> hold(state->lock);
                state->wake.wait_for(hold, std::chrono::seconds(3), [&] { return state->released; });
                return false;
            }
            if (name == "many.test") {
                addresses.assign(6, htonl(INADDR_LOOPBACK));
                return true;
            }
            return false;
        });
    }
    void TearDown() override
    {
        osl::SetHostResolver(nullptr);
        {
            std::lock_guard<std::mutex> hold(state->lock);
            state->released = true;
        }
        state->wake.notify_all();
    }
    struct State {
        std::mutex lock;
        std::condition_variable wake;
        bool released = false;
    };
    std::shared_ptr<State> state = std::make_shared<State>();
};

// The connect limit covers the whole connection: a resolver that never
// answers and a host whose every address is unreachable each fail within
// it, where they held a login for seconds per address before.
TEST_F(HttpLookup, OneLimitCoversTheLookupAndEveryAddress)
{
    StuckListener stuck;
    QM::http_limits.connect_seconds = 0.5;
    for (const char* host : {"slow.test", "many.test"}) {
        QM::Socket socket;
        double start = Seconds();
        EXPECT_FALSE(socket.Connect(host, stuck.port)) << host;
        double took = Seconds() - start;
        EXPECT_GE(took, 0.4) << host;
        EXPECT_LT(took, 1.5) << host;
        EXPECT_EQ(socket.descriptor, -1) << host;
    }
    QM::Socket socket;
    EXPECT_FALSE(socket.Connect("unknown.test", stuck.port));
}

// Names the host's own resolver knows still connect.
TEST_F(Http, HostNamesResolveThroughTheHostsResolver)
{
    ScoreServer server;
    ASSERT_NE(server.Port(), 0);
    QM::Socket socket;
    EXPECT_TRUE(socket.Connect("localhost", server.Port()));
}

TEST_F(Http, ScoreServerDecodesThePackageAndAnswersIt)
{
    ScoreServer server;
    ASSERT_NE(server.Port(), 0);
    QM::WebAccess web(false);
    std::string url = ScoresURL(server, "cmd=register&mail=ace%40example.org&name=Ace&salt=77");
    ASSERT_TRUE(web.Open(url.c_str()));
    EXPECT_EQ(web.Read(), 1);
    QM::TString body;
    web.GetBufferAsString(body);
    EXPECT_STREQ(body.c_str(), "<reply><code value=\"1\"/><message value=\"Welcome, Ace\"/></reply>");

    std::vector<std::string> got = server.Received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(ScoreServer::Value(got[0], "host"), server.Host()) << "the Host line keeps the port";
    EXPECT_EQ(ScoreServer::Value(got[0], "text"), "cmd=register&mail=ace%40example.org&name=Ace&salt=77");
    EXPECT_EQ(ScoreServer::Value(got[0], "mail"), "ace@example.org");

    // The other two commands, against what the server now holds.
    url = ScoresURL(server, "cmd=add&leaderboard=zeph_1p&score=4200&mail=ace%40example.org&salt=1");
    ASSERT_TRUE(web.Open(url.c_str()));
    url = ScoresURL(server, "cmd=xml&leaderboard=zeph_1p&start=1&count=25&mail=ace%40example.org&salt=2");
    ASSERT_TRUE(web.Open(url.c_str()));
    web.GetBufferAsString(body);
    EXPECT_NE(std::string(body.c_str()).find("<online_entry value=\"zeph_1p\"><rank value=\"1\"/><score "
                                             "value=\"4200\"/><name value=\"Ace\"/><own_score/></online_entry>"),
              std::string::npos)
        << body.c_str();

    // A package scrambled under another key is refused by the server.
    url = "http://" + server.Host() + "/quillscores.php?package=" +
          Package("cmd=register&mail=a&name=b", "notthekey00");
    EXPECT_FALSE(web.Open(url.c_str()));
    EXPECT_EQ(web.Read(), 0);
}

TEST_F(Http, ScoreServerCanRefuseLoginsAndStartWithScores)
{
    ScoreServer server({"--refuse-login", "--seed", "zeph_1p:MAX:900", "--seed", "zeph_1p:ZED:1200"});
    ASSERT_NE(server.Port(), 0);
    QM::WebAccess web(false);
    QM::TString body;
    ASSERT_TRUE(web.Open(ScoresURL(server, "cmd=register&mail=m&name=n&salt=1").c_str()));
    web.GetBufferAsString(body);
    EXPECT_STREQ(body.c_str(), "<reply><code value=\"0\"/><message value=\"Login refused\"/></reply>");
    ASSERT_TRUE(web.Open(ScoresURL(server, "cmd=xml&leaderboard=zeph_1p&start=1&count=1&mail=m").c_str()));
    web.GetBufferAsString(body);
    EXPECT_STREQ(body.c_str(),
                 "<reply><code value=\"1\"/><online_entry value=\"zeph_1p\"><rank value=\"1\"/><score "
                 "value=\"1200\"/><name value=\"ZED\"/></online_entry><online_entry value=\"zeph_1p\"><rank "
                 "value=\"0\"/></online_entry></reply>");
}

TEST_F(Http, MalformedAnswerArrivesForTheReaderToRefuse)
{
    ScoreServer server({"--mode", "malformed"});
    QM::WebAccess web(false);
    ASSERT_TRUE(web.Open(ScoresURL(server, "cmd=register&mail=m&name=n").c_str()));
    QM::TString body;
    web.GetBufferAsString(body);
    EXPECT_STREQ(body.c_str(), "<reply><code value=\"1\"><message");
}

TEST_F(Http, SpoiltAnswersFail)
{
    for (const char* mode : {"404", "badhttp", "empty"}) {
        ScoreServer server({"--mode", mode});
        ASSERT_NE(server.Port(), 0);
        QM::WebAccess web(false);
        std::string url = ScoresURL(server, "cmd=register&mail=m&name=n");
        EXPECT_FALSE(web.Open(url.c_str())) << mode;
        EXPECT_EQ(web.Read(), 0) << mode;
        EXPECT_EQ(server.Received().size(), 1u) << mode;
    }
    // Nobody listening: the port of a server that has gone.
    std::string gone;
    {
        ScoreServer server;
        gone = ScoresURL(server, "cmd=register&mail=m&name=n");
    }
    QM::WebAccess web(false);
    EXPECT_FALSE(web.Open(gone.c_str()));
    EXPECT_FALSE(web.Open(nullptr));
}

TEST_F(Http, ChunkedAnswerReadsLikeAPlainOne)
{
    const char* command = "cmd=register&mail=m&name=Somebody+With+A+Long+Name&salt=3";
    QM::TString plain, chunked;
    {
        ScoreServer server;
        QM::WebAccess web(false);
        ASSERT_TRUE(web.Open(ScoresURL(server, command).c_str()));
        web.GetBufferAsString(plain);
    }
    ScoreServer server({"--mode", "chunked"});
    QM::WebAccess web(false);
    ASSERT_TRUE(web.Open(ScoresURL(server, command).c_str()));
    web.GetBufferAsString(chunked);
    EXPECT_GT(plain.Length(), 0x1au);
    EXPECT_STREQ(chunked.c_str(), plain.c_str());
}

TEST_F(Http, OversizedAnswerIsRefused)
{
    QM::http_limits.max_reply = 64 * 1024;
    ScoreServer server({"--mode", "oversized", "--size", "200000"});
    QM::WebAccess web(false);
    EXPECT_FALSE(web.Open(ScoresURL(server, "cmd=xml").c_str()));
    QM::http_limits.max_reply = 1 << 20;
    EXPECT_TRUE(web.Open(ScoresURL(server, "cmd=xml").c_str()));
}

TEST_F(Http, ServersThatHangOrNeverEndFailWithinTheTimeOut)
{
    for (const char* mode : {"hang", "trickle"}) {
        ScoreServer server({"--mode", mode});
        ASSERT_NE(server.Port(), 0);
        QM::WebAccess web(false);
        double start = Seconds();
        EXPECT_FALSE(web.Open(ScoresURL(server, "cmd=xml").c_str())) << mode;
        double took = Seconds() - start;
        EXPECT_GE(took, 0.4) << mode;
        EXPECT_LT(took, 2.5) << mode;
    }
}

TEST_F(Http, SlowAnswersWithinTheLimitsArrive)
{
    QM::http_limits.idle_seconds = 2.0;
    QM::http_limits.total_seconds = 3.0;
    ScoreServer slow({"--mode", "slow", "--delay", "0.3"});
    QM::WebAccess web(false);
    EXPECT_TRUE(web.Open(ScoresURL(slow, "cmd=xml").c_str()));

    // A complete answer is taken even when the server keeps the line open.
    ScoreServer open({"--mode", "keepopen"});
    double start = Seconds();
    EXPECT_TRUE(web.Open(ScoresURL(open, "cmd=xml").c_str()));
    EXPECT_LT(Seconds() - start, 1.5);
}

TEST(WebAccess, DataBufferGrowsAndCloses)
{
    QM::WebAccess web(true);
    EXPECT_EQ(QM::WebAccess::get_data(const_cast<char*>("abcd"), 2, 2, &web), 2u);
    EXPECT_EQ(web.data_length, 4u);
    EXPECT_EQ(web.data_capacity, 8u);
    EXPECT_EQ(QM::WebAccess::get_data(const_cast<char*>("ef"), 1, 2, &web), 2u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(web.data_buffer), web.data_length), "abcdef");
    EXPECT_EQ(QM::WebAccess::get_data(const_cast<char*>("x"), 1, 1, nullptr), 1u);
    web.AdjustBuffer();
    EXPECT_GE(web.data_capacity - web.data_length, 8192u);
    web.Close();
    EXPECT_EQ(web.data_buffer, nullptr);
    EXPECT_EQ(web.data_length, 0u);
    EXPECT_EQ(web.Read(), 0);
}

TEST(Downloads, NeitherProgramHasAService)
{
    EXPECT_FALSE(QM::IsReachable("scores.example"));
    void* handle = QM::StartDownload("http://scores.example/ad.zip", true);
    EXPECT_EQ(handle, nullptr);
    unsigned char* data = nullptr;
    unsigned int size = 0;
    EXPECT_EQ(QM::GetDownloadState(handle, data, size, nullptr), -1);
    QM::TString text;
    EXPECT_EQ(QM::GetDownloadState(handle, text), -1);
    handle = &size;
    QM::CancelDownload(handle);
    EXPECT_EQ(handle, nullptr);
}
