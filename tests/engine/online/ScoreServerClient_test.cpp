/*
 * Runs the registry against a local test server and checks both what is sent and what a reply may
 * change. A test starts a ScoreServer, writes its host into the settings with PointAt, and then
 * causes traffic by logging in, entering a score or asking for an online rank. Field reads back
 * the commands the server recorded, while the effects show up in the messages, the mail identity
 * and the online lists. The host has to be set before the first command. A mail identity that is
 * not empty is what counts as logged in, so some tests assign or empty boards.mail directly to
 * skip or repeat a login.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Crypt.h"
#include "engine/core/Settings.h"
#include "engine/online/Leaderboard.h"
#include "engine/online/ScoreServerClient.h"
#include "engine/online/Sockets.h"
#include "tests/support/KeyScope.h"
#include "tests/support/ScoreServer.h"
#include "tests/support/ShortHttpLimits.h"
#include "tests/support/TestSupport.h"

using QM::Leaderboard_Score;
using QM::Leaderboard_Table;
using QM::Leaderboards;
using QM::TString;
using zeph_test::ScoreServer;
using zeph_test::Seconds;

namespace {

struct Messages {
    std::vector<std::pair<int, std::string>> got;
    // The text is copied at once, so the record does not depend on the string behind the reference
    // after the call.
    void OnMessage(int code, TString& text) { got.emplace_back(code, text.c_str()); }
};

// A request that was not received gives a marker string, so the comparison fails with a readable
// text and nothing is read past the end of the records.
std::string Field(const ScoreServer& server, size_t request, const char* key)
{
    std::vector<std::string> records = server.Received();
    return request < records.size() ? ScoreServer::Value(records[request], key) : std::string("<none>");
}

// A registry with two online tables and two achievements, talking to the
// host the test names, with short waits.
class ScoreClient : public ::testing::Test {
protected:
    void SetUp() override
    {
        one = boards.RegisterTable(0, "One", "ONE", QM::Leaderboard_ScoreFormat_Integer, 11);
        // One known local entry lets the tests tell the local list from the online one and notice
        // when a reply touches it.
        one->FillWithDefaults("AAA", 300u, static_cast<const char*>(nullptr));
        boards.RegisterTable(1, "Two", "TWO", QM::Leaderboard_ScoreFormat_Integer, 11);
        boards.RegisterAchievement(0, nullptr, "First", "ACH0");
        boards.RegisterAchievement(1, nullptr, "Second", "ACH1");
        QM::ClosureDispMethod_2<Messages, int, TString&> shown(&messages, &Messages::OnMessage);
        boards.SetServerMessageCallback(&shown);
    }
    void PointAt(const std::string& host) { settings.Set(QM::score_host_setting, host.c_str()); }
    void LogIn(const char* name, const char* mail) { boards.SetOnlinePlayerName(TString(name), TString(mail)); }

    // Declared before boards, which holds its address. Members are destroyed in reverse order, so
    // the settings outlive the registry.
    QM::Settings settings;
    Leaderboards boards{&settings};
    Leaderboard_Table* one = nullptr;
    Messages messages;
    // Last, so the defaults come back before the registry goes.
    zeph_test::ShortHttpLimits limits;
};

TEST_F(ScoreClient, LoginSendsNameAndIdentityEncodedAndCleaned)
{
    ScoreServer server;
    // Port 0 means that the server did not start, and the checks that follow would have nothing to
    // talk to.
    ASSERT_NE(server.Port(), 0);
    PointAt(server.Host());
    EXPECT_STREQ(QM::ScoreServerHost(&settings).c_str(), server.Host().c_str());

    // Without a mail identity the name is kept and nothing is sent.
    LogIn("Solo", "");
    EXPECT_STREQ(boards.player_name.c_str(), "Solo");
    EXPECT_FALSE(boards.IsConnectedToOnlineService());
    EXPECT_TRUE(server.Received().empty());

    struct Case {
        const char* name;
        const char* mail;
        // A null here skips the checks of the kept name and of the welcome message for that case;
        // the encoded command text is still compared.
        const char* kept_name;  // as the registry keeps it and the server reads it
        const char* kept_mail;
        const char* text;  // the start of the command text as sent
    };
    const Case cases[] = {
        // '&' and '=' would add parameters unless encoded.
        {"Ann & Co=1", "ann@example.org&cmd=add", "Ann & Co=1", "ann@example.org&cmd=add",
         "cmd=register&mail=ann%40example.org%26cmd%3Dadd&name=Ann%20%26%20Co%3D1&salt="},
        // Quotes, apostrophes and control bytes become spaces.
        {"O'Neil\t", "pilot\"x@example.org", "O Neil ", "pilot x@example.org",
         "cmd=register&mail=pilot%20x%40example.org&name=O%20Neil%20&salt="},
        {"Zo\xc3\xab+", "z@example.org", nullptr, "z@example.org",
         "cmd=register&mail=z%40example.org&name=Zo%C3%AB%2B&salt="},
    };
    // Index of the request that the next login should produce. The server lives through all cases,
    // so its records add up and each login must add exactly one.
    size_t request = 0;
    for (const Case& c : cases) {
        messages.got.clear();
        LogIn(c.name, c.mail);
        EXPECT_TRUE(boards.IsConnectedToOnlineService()) << c.name;
        EXPECT_STREQ(boards.mail.c_str(), c.kept_mail);
        // The identity is also written to the settings, from which logging out must clear it
        // again.
        EXPECT_STREQ(settings.Get("online_score_mail").c_str(), c.kept_mail);
        ASSERT_EQ(server.Received().size(), request + 1) << c.name;
        // Searching backwards from position 0 tests for a prefix. The expected text stops at the
        // salt because its value differs from one command to the next.
        EXPECT_EQ(Field(server, request, "text").rfind(c.text, 0), 0u) << Field(server, request, "text");
        EXPECT_EQ(Field(server, request, "cmd"), "register");
        EXPECT_EQ(Field(server, request, "mail"), c.kept_mail);
        if (c.kept_name != nullptr) {
            EXPECT_STREQ(boards.player_name.c_str(), c.kept_name);
            EXPECT_EQ(Field(server, request, "name"), c.kept_name);
            ASSERT_EQ(messages.got.size(), 1u);
            // The server builds this text from the name it decoded, so it shows that the encoding
            // survived the whole way there and back.
            EXPECT_EQ(messages.got[0], std::make_pair(1, "Welcome, " + std::string(c.kept_name)));
        }
        // The port is honoured and stays in the Host line.
        EXPECT_EQ(Field(server, request, "host"), server.Host());
        ++request;
    }

    // The same name and identity again: nothing is sent.
    LogIn("Zo\xc3\xab+", "z@example.org");
    EXPECT_EQ(server.Received().size(), request);

    // Logging out clears the identity in the registry and in the settings but keeps the player
    // name. Neither this nor the following toggle sends a command.
    EXPECT_FALSE(boards.ToggleLogin()) << "logged in: logs out";
    EXPECT_FALSE(boards.IsConnectedToOnlineService());
    EXPECT_STREQ(boards.player_name.c_str(), "Zo\xc3\xab+");
    EXPECT_TRUE(settings.Get("online_score_mail").IsEmpty());
    EXPECT_TRUE(boards.ToggleLogin()) << "logged out: the login page opens";
    EXPECT_EQ(server.Received().size(), request);
}

// A refusal that arrives as a readable reply is only reported to the player. It differs from the
// failures in the next test, where no usable reply arrives and the login is undone.
TEST_F(ScoreClient, CodeZeroWithAMessageKeepsThePlayerLoggedIn)
{
    ScoreServer server({"--refuse-login"});
    PointAt(server.Host());
    LogIn("Ann", "ann@example.org");
    EXPECT_TRUE(boards.IsConnectedToOnlineService());
    ASSERT_EQ(messages.got.size(), 1u);
    EXPECT_EQ(messages.got[0], std::make_pair(0, std::string("Login refused")));
}

TEST_F(ScoreClient, FailedLoginLogsOutWithoutAMessage)
{
    unsigned short closed_port;
    {
        // The server takes a port and gives it up at the end of this block, which leaves a port
        // number that nobody should be listening on.
        ScoreServer gone;
        closed_port = gone.Port();
    }
    struct Case {
        const char* what;
        std::vector<std::string> options;
        // Null points the client at the closed port, an empty string at the running server, and
        // other text is added to the host to spoil it.
        const char* host_suffix;  // appended to the server's host
    };
    const Case cases[] = {
        {"no server", {}, nullptr},
        {"404", {"--mode", "404"}, ""},
        {"unreadable reply", {"--mode", "malformed"}, ""},
        {"no HTTP", {"--mode", "badhttp"}, ""},
        {"empty body", {"--mode", "empty"}, ""},
        {"hung server", {"--mode", "hang"}, ""},
        {"oversized reply", {"--mode", "oversized", "--size", "300000"}, ""},
        {"host that changes the path", {}, "/elsewhere?x="},
    };
    // The limit of 64 KB, or 65536 bytes, lies well below the 300000 bytes of the oversized reply.
    // The fixture's limits member brings back the default afterwards.
    QM::http_limits.max_reply = 64u << 10;
    for (const Case& c : cases) {
        ScoreServer server(c.options);
        ASSERT_NE(server.Port(), 0) << c.what;
        PointAt(c.host_suffix == nullptr ? "127.0.0.1:" + std::to_string(closed_port)
                                         : server.Host() + c.host_suffix);
        messages.got.clear();
        double start = Seconds();
        LogIn("Ann", "ann@example.org");
        // The hung server is the case that needs this bound: the client has to give up by its own
        // total limit, with one second allowed for the rest of the work.
        EXPECT_LT(Seconds() - start, QM::http_limits.total_seconds + 1.0) << c.what;
        EXPECT_FALSE(boards.IsConnectedToOnlineService()) << c.what;
        EXPECT_STREQ(boards.player_name.c_str(), "Ann") << c.what;
        EXPECT_TRUE(settings.Get("online_score_mail").IsEmpty()) << c.what;
        EXPECT_TRUE(messages.got.empty()) << c.what;
        // The suffix would move the request to another path and turn the rest into a query. Such a
        // host must be turned down before anything is sent, so the server has no record.
        if (c.host_suffix != nullptr && *c.host_suffix != 0) {
            EXPECT_TRUE(server.Received().empty()) << "refused before it was sent";
        }
        // A new attempt starts afresh.
        boards.player_name.Empty();
    }
}

TEST_F(ScoreClient, TableRequestFillsTheOnlineListOnce)
{
    // The same table is sent plainly and in chunks, and the client must build the same list from
    // both.
    for (const char* mode : {"normal", "chunked"}) {
        // The seeds are not in order of score, and one belongs to table TWO. Its 999 would come
        // first if entries were not kept apart by table.
        ScoreServer server({"--mode", mode, "--seed", "ONE:Bea:300", "--seed", "ONE:Al:500", "--seed",
                            "ONE:Cy:100", "--seed", "TWO:Di:999"});
        PointAt(server.Host());
        // Without this the second round would log in with the same name and identity, which sends
        // nothing. Going back to local mode drops the list from the first round.
        boards.mail.Empty();
        boards.SetLeaderboardMode(QM::Leaderboard_Mode_Local);
        LogIn("Me", "me@example.org");
        ASSERT_TRUE(boards.IsConnectedToOnlineService()) << mode;
        boards.SetLeaderboardMode(QM::Leaderboard_Mode_Online);

        std::vector<std::string> names;
        for (unsigned int rank = 1; rank <= 4; ++rank) {
            QM::Leaderboard_TableEntry* e = one->GetEntryByRank(rank, false);
            names.push_back(e == nullptr ? "-" : std::string(e->name) + ":" + std::to_string(e->score.value));
        }
        EXPECT_EQ(names, (std::vector<std::string>{"Al:500", "Bea:300", "Cy:100", "-"})) << mode;
        // The login and one table request make two. The first rank asked for fetches the whole
        // list, and the later ones, including the missing rank 4, are answered from it.
        ASSERT_EQ(server.Received().size(), 2u);
        EXPECT_EQ(Field(server, 1, "text").rfind("cmd=xml&leaderboard=ONE&start=1&count=25&mail=me%40example.org&salt=", 0),
                  0u);
        EXPECT_STREQ(one->GetEntryByRank(1, true)->name, "AAA") << "the local table stays";
    }
}

TEST_F(ScoreClient, FailedTableRequestIsNotRepeated)
{
    ScoreServer server({"--mode", "404"});
    PointAt(server.Host());
    // Set directly, so no login command is sent and the single request counted below is the one
    // for the table.
    boards.mail = "me@example.org";
    boards.SetLeaderboardMode(QM::Leaderboard_Mode_Online);
    EXPECT_EQ(one->GetEntryByRank(1, false), nullptr);
    // The request stays pending after the failure, and that flag is what keeps this second call
    // from asking the server again.
    EXPECT_EQ(one->GetEntryByRank(1, false), nullptr);
    EXPECT_TRUE(one->online_request_pending);
    EXPECT_EQ(server.Received().size(), 1u);
    EXPECT_TRUE(boards.IsConnectedToOnlineService()) << "a failed table request keeps the login";
}

TEST_F(ScoreClient, ReplyFillsOnlineListsAndMessagesOnly)
{
    // The reply mixes what a server may send with what it may not: a player name, an identity, a
    // local entry and an achievement outside onlinesync. The local entry carries a correct hash,
    // so it has to be ignored because of where it comes from and not because its integrity fails.
    std::string reply = "<reply><code value=\"1\"/><message value=\"hi\"/>"
                        "<player value=\"Mallory\"/><online_id value=\"mallory@example.org\"/>"
                        "<entry value=\"0\"><score value=\"999999\"/><date value=\"5\"/><name value=\"EVIL\"/>"
                        "<hash value=\"" +
                        std::to_string(QM::LeaderboardIntegrity("EVIL", 999999)) +
                        "\"/></entry><achievement value=\"0\"/>"
                        "<online_entry value=\"ONE\"><entry value=\"0\"/><rank value=\"1\"/>"
                        "<score value=\"42\"/><name value=\"Ok\"/></online_entry>"
                        "<onlinesync><achievement value=\"ACH1\"/></onlinesync></reply>";
    zeph_test::TempDir folder;
    std::string path = folder / "reply.xml";
    zeph_test::WriteFile(path, reply);
    ScoreServer server({"--reply", path});
    PointAt(server.Host());

    LogIn("Ann", "ann@example.org");
    EXPECT_STREQ(boards.player_name.c_str(), "Ann");
    EXPECT_STREQ(boards.mail.c_str(), "ann@example.org");
    ASSERT_EQ(one->entries.Count(), 1u) << "no local entry from a server";
    EXPECT_STREQ(one->entries[0]->name, "AAA");
    EXPECT_FALSE(boards.achievements[0]->achieved);
    // Inside onlinesync an achievement is named by its online id, and it becomes both achieved and
    // synced.
    EXPECT_TRUE(boards.achievements[1]->achieved && boards.achievements[1]->synced);
    EXPECT_EQ(messages.got, (std::vector<std::pair<int, std::string>>{{1, "hi"}}));
    // The online entry is taken from a login reply, although no table was asked for. The entry
    // element nested in it does not lead to a local one.
    ASSERT_EQ(one->online_entries.Count(), 1u);
    EXPECT_STREQ(one->online_entries[0]->name, "Ok");
    EXPECT_EQ(one->online_entries[0]->score.value, 42u);
}

TEST_F(ScoreClient, AddIsSentBeforeTheNameIsEnteredAndOnlyWhenLoggedIn)
{
    ScoreServer server;
    PointAt(server.Host());
    // Notes the server's latest command at the moment the name is asked for. If the score were
    // sent after the callback, the add command would be missing from seen[1].
    struct Asker {
        const ScoreServer* server;
        std::vector<std::string> seen;  // the last command the server had when asked
        void OnEnterName(Leaderboard_Table*, unsigned int, Leaderboard_Score)
        {
            std::vector<std::string> records = server->Received();
            seen.push_back(records.empty() ? "" : ScoreServer::Value(records.back(), "text"));
        }
    } asker{&server, {}};
    QM::ClosureDispMethod_3<Asker, Leaderboard_Table*, unsigned int, Leaderboard_Score> ask(&asker,
                                                                                            &Asker::OnEnterName);
    boards.SetEnterNameCallback(&ask);

    Leaderboard_Score logged_out;
    logged_out.value = 100;
    // Logged out, the name is still asked for but no command goes out, so seen[0] is empty.
    boards.EnterScore(0, logged_out, nullptr);
    EXPECT_TRUE(server.Received().empty());

    LogIn("Ann", "ann@example.org");
    Leaderboard_Score game;
    game.value = 1234;
    boards.EnterScore(0, game, nullptr);
    Leaderboard_Score nothing;
    // The value is 0 here. The callback runs a third time, but nothing is sent: the two requests
    // are the login and the score of 1234.
    boards.EnterScore(0, nothing, nullptr);
    ASSERT_EQ(asker.seen.size(), 3u);
    EXPECT_EQ(asker.seen[1].rfind("cmd=add&leaderboard=ONE&score=1234&mail=ann%40example.org&salt=", 0), 0u)
        << asker.seen[1];
    EXPECT_EQ(server.Received().size(), 2u) << "a value of 0 is not sent";
}

TEST_F(ScoreClient, CommandsAreSaltedAndKeepTheFileKey)
{
    ScoreServer server;
    PointAt(server.Host());
    const char* file_key = "QUILLMARK ZEPHYR";
    // Sets the key for the length of the test. TextCrypt::key is shared, so sending a command must
    // leave it as it was found, or text handled with it later would use the wrong key.
    zeph_test::KeyScope key(file_key);
    EXPECT_TRUE(boards.SendQuillScoresCommand(false, "cmd=add&leaderboard=%s&score=%u&mail=%s", "ONE", 5u, "a@b"));
    // The same command goes out twice. Only the salt tells the two apart, and it must change the
    // whole request target.
    EXPECT_TRUE(boards.SendQuillScoresCommand(false, "cmd=add&leaderboard=%s&score=%u&mail=%s", "ONE", 5u, "a@b"));
    EXPECT_EQ(QM::TextCrypt::key, file_key);
    ASSERT_EQ(server.Received().size(), 2u);
    EXPECT_NE(Field(server, 0, "target"), Field(server, 1, "target"));
    EXPECT_NE(Field(server, 0, "salt"), Field(server, 1, "salt"));
    EXPECT_EQ(Field(server, 0, "score"), "5");

    // Conversions the command maker does not know are refused, unsent.
    EXPECT_FALSE(boards.SendQuillScoresCommand(false, nullptr));
    EXPECT_FALSE(boards.SendQuillScoresCommand(false, ""));
    EXPECT_FALSE(boards.SendQuillScoresCommand(false, "cmd=%x", 5u));
    // A percent sign at the very end has no conversion letter after it, so the command maker must
    // stop there instead of reading on.
    EXPECT_FALSE(boards.SendQuillScoresCommand(false, "cmd=%"));
    EXPECT_EQ(server.Received().size(), 2u);
}

}  // namespace

// A server may answer a table request with any number of entries: the table
// keeps the best 25 of them, sorted once when it is shown, however many came
// and in whatever order (44 265 entries froze the page for seconds).
TEST_F(ScoreClient, AHugeTableReplyKeepsTheBestTwentyFive)
{
    const unsigned int sent = 6000;
    std::string reply = "<reply><code value=\"1\"/>";
    std::vector<uint32_t> values;
    // 7919 and 6000 have no common factor, so the remainders run through 0 to 5999 without
    // repeating. The values are 1000 to 6999, and the best 25 are 6999 down to 6975.
    for (unsigned int i = 0; i < sent; ++i) {
        // Every value once, in a scrambled order.
        uint32_t v = 1000 + uint32_t(uint64_t(i) * 7919u % sent);  // 7919 is prime
        values.push_back(v);
        reply += "<online_entry value=\"ONE\"><rank value=\"" + std::to_string(i + 1) + "\"/><score value=\"" +
                 std::to_string(v) + "\"/><name value=\"P" + std::to_string(v) + "\"/></online_entry>";
    }
    // The entry of rank 0 closes the list. It carries no score and must not show up among the
    // entries.
    reply += "<online_entry value=\"ONE\"><rank value=\"0\"/></online_entry></reply>";
    zeph_test::TempDir folder;
    std::string path = folder / "reply.xml";
    zeph_test::WriteFile(path, reply);
    ScoreServer server({"--reply", path});
    PointAt(server.Host());
    boards.mail = "me@example.org";
    boards.SetLeaderboardMode(QM::Leaderboard_Mode_Online);

    // The first rank asked for sends the request, takes in the reply and sorts, so the count can
    // be checked right after it.
    ASSERT_NE(one->GetEntryByRank(1, false), nullptr);
    EXPECT_EQ(one->online_entries.Count(), 25u);
    // Sorting through reverse iterators leaves the values in descending order, the order in which
    // the table ranks them.
    std::sort(values.rbegin(), values.rend());
    for (unsigned int rank = 1; rank <= 25; ++rank) {
        QM::Leaderboard_TableEntry* e = one->GetEntryByRank(rank, false);
        ASSERT_NE(e, nullptr) << rank;
        EXPECT_EQ(e->score.value, values[rank - 1]) << rank;
    }
    EXPECT_EQ(one->GetEntryByRank(26, false), nullptr);
    // Twenty-seven ranks were asked for in all, among them one past the end, and a single request
    // served them.
    EXPECT_EQ(server.Received().size(), 1u);
}

// A message longer than the login page's panel is cut to what it shows, at
// a character boundary; a shorter one stays whole.
TEST_F(ScoreClient, LongServerMessagesAreCutAtACharacterBoundary)
{
    // The limit counts characters and not bytes, so the kept text may be longer in bytes than this
    // number.
    const unsigned int keep = QM::LeaderboardsXML::message_max_characters;
    const std::string two_bytes = "\xc3\xa9", three_bytes = "\xe2\x82\xac";
    struct Case {
        const char* what;
        std::string message;
        std::string kept;
    };
    // Characters of one, two and three bytes take turns until at least 3000000 bytes are reached.
    // The kept text below repeats the pattern for the first keep characters.
    std::string mixed;
    for (unsigned int i = 0; mixed.size() < 3000000; ++i)
        mixed += i % 3 == 0 ? "a" : i % 3 == 1 ? two_bytes : three_bytes;
    std::string mixed_kept;
    for (unsigned int i = 0; i < keep; ++i)
        mixed_kept += i % 3 == 0 ? "a" : i % 3 == 1 ? two_bytes : three_bytes;
    const Case cases[] = {
        {"short", "Welcome back", "Welcome back"},
        {"exactly the panel", std::string(keep, 'x'), std::string(keep, 'x')},
        {"one more", std::string(keep, 'x') + "\xc3\xa9", std::string(keep, 'x')},
        {"megabytes of mixed widths", mixed, mixed_kept},
    };
    for (const Case& c : cases) {
        zeph_test::TempDir folder;
        std::string path = folder / "reply.xml";
        zeph_test::WriteFile(path, "<reply><code value=\"0\"/><message value=\"" + c.message + "\"/></reply>");
        ScoreServer server({"--reply", path});
        PointAt(server.Host());
        // The identity is emptied here and the name at the end of the loop, so each case logs in
        // afresh and gets its own reply.
        boards.mail.Empty();
        messages.got.clear();
        LogIn("Ann", "ann@example.org");
        ASSERT_EQ(messages.got.size(), 1u) << c.what;
        // The sizes are compared first so that a failure prints two numbers. The texts themselves
        // are compared inside EXPECT_TRUE, which does not print megabytes of them.
        EXPECT_EQ(messages.got[0].second.size(), c.kept.size()) << c.what;
        EXPECT_TRUE(messages.got[0].second == c.kept) << c.what;
        boards.player_name.Empty();
    }
}
