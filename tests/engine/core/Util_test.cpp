/*
 * Checks small helpers for text conversion, opening web addresses, the screen saver and the clock.
 * Base64 results are compared with fixed strings and with the coreutils programs. For web
 * addresses, a script placed first on PATH records its arguments in files, and the test polls for
 * those files because calls may finish later than they were made. Tests that change process-wide
 * state, such as PATH or the registered program number, set it back at their end.
 */
#include "engine/core/Util.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "oslib/application/application.h"
#include "tests/support/TestSupport.h"
#if !QM_TARGET_MOS
#include "platform/amigaos4/OS4_Window.h"
#endif

using QM::TString;
using zeph_test::RunCommand;
using zeph_test::ShellQuote;

namespace {

std::string Base64(const std::string& bytes)
{
    TString out;
    // The output is read back by its length, so a stray zero byte in the result would show as a
    // mismatch.
    QM::ToBase64x(out, reinterpret_cast<const unsigned char*>(bytes.data()), unsigned(bytes.size()));
    return std::string(out.c_str(), out.Length());
}

TEST(Base64, SmallGroups)
{
    EXPECT_EQ(Base64("Man"), "TWFu");
    // Two bytes are 16 bits, which fill three characters of 6 bits each, and one '=' completes the
    // group of four. A single byte needs two characters and two '='.
    EXPECT_EQ(Base64("Ma"), "TWE=");
    EXPECT_EQ(Base64("M"), "TQ==");
    EXPECT_EQ(Base64(""), "");
    TString s("prefix:");
    // The encoder appends to the string and keeps what is already there.
    QM::ToBase64x(s, reinterpret_cast<const unsigned char*>("Man"), 3);
    EXPECT_STREQ(s.c_str(), "prefix:TWFu");
    TString u("+/==");
    QM::MakeBase64URLCompatible(u);
    // Only '+' and '/' are exchanged; the padding stays.
    EXPECT_STREQ(u.c_str(), "-_==");
}

// coreutils encodes the same bytes independently.
TEST(Base64, AgreesWithCoreutils)
{
    zeph_test::TempDir dir;
    std::mt19937 gen(7);
    std::vector<std::string> inputs;
    // The lengths cover all three remainders of a division by 3, which decide the padding. 57
    // bytes give 76 characters, a usual line width in encoded text, where an encoder might add a
    // line break.
    for (size_t n : {1u, 2u, 3u, 4u, 5u, 57u, 100u, 1000u, 4097u}) {
        std::string bytes(n, 0);
        for (char& c : bytes)
            c = char(gen());
        inputs.push_back(bytes);
    }
    inputs.push_back(zeph_test::ReadFile("/bin/true"));
    // Guards against a file that could not be read, which would otherwise compare as two empty
    // results.
    ASSERT_GT(inputs.back().size(), 1000u);
    for (const std::string& bytes : inputs) {
        std::string path = dir / "in";
        zeph_test::WriteFile(path, bytes);
        EXPECT_EQ(Base64(bytes), RunCommand("base64 -w0 " + ShellQuote(path))) << bytes.size();
        TString url;
        QM::ToBase64x(url, reinterpret_cast<const unsigned char*>(bytes.data()), unsigned(bytes.size()));
        QM::MakeBase64URLCompatible(url);
        EXPECT_EQ(std::string(url.c_str()), RunCommand("basenc --base64url -w0 " + ShellQuote(path)));
    }
}

TEST(Conform, AsciiAndXml)
{
    TString a("Z\xE9_x1!");
    QM::MakeASCIIConform(a);
    // The byte E9 and the underscore each become one space, letters become upper case, and the
    // digit and '!' stay.
    EXPECT_STREQ(a.c_str(), "Z  X1!");
    TString b("na\"me\tend'");
    QM::MakeXMLConform(b);
    // Quotes and the tab are replaced one for one, so the length does not change.
    EXPECT_STREQ(b.c_str(), "na me end ");
    TString empty;
    QM::MakeASCIIConform(empty);
    EXPECT_STREQ(empty.c_str(), "");
}

// A stand-in for the desktop's opener, first on PATH: each call writes its
// argument count and arguments to a file of its own.
class OpenURLTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The script writes to a .tmp file and then renames it to .done. A rename within one
        // folder happens in one step, so the test never reads half a record. The first recorded
        // line is the number of arguments.
        std::string script = "#!/bin/sh\nf=$(mktemp " + ShellQuote(dir.Path()) +
                             "/rec.XXXXXX)\nprintf '%s\\n' \"$#\" \"$@\" > \"$f.tmp\"\nmv \"$f.tmp\" \"$f.done\"\n";
        zeph_test::WriteFile(dir / "xdg-open", script);
        ::chmod((dir / "xdg-open").c_str(), 0755);
        // Has to be read before PATH is changed, since TearDown restores this value.
        old_path = std::getenv("PATH");
        ::setenv("PATH", (dir.Path() + ":" + old_path).c_str(), 1);
    }
    void TearDown() override { ::setenv("PATH", old_path.c_str(), 1); }

    // The argument lists recorded so far, once `expected` calls have arrived.
    std::multiset<std::string> WaitForCalls(size_t expected)
    {
        // Calls may finish in any order, so they are compared without order; a multiset still
        // notices a call made twice.
        std::multiset<std::string> calls;
        // At most 500 rounds with 10 ms pauses, so a missing call costs about five seconds and
        // then shows up as a difference in the comparison.
        for (int i = 0; i < 500; ++i) {
            calls.clear();
            std::string list = RunCommand("ls " + ShellQuote(dir.Path()) + " | grep '\\.done$'");
            size_t pos = 0;
            while ((pos = list.find(".done", pos)) != std::string::npos) {
                size_t start = list.rfind('\n', pos);
                // Cuts one file name out of the listing. In "rec.a.done\nrec.b.done\n" the second
                // ".done" is at 16 and the line feed before it at 10, so the name starts at 11 and
                // has 16 + 5 - 11 = 10 characters.
                start = start == std::string::npos ? 0 : start + 1;
                calls.insert(zeph_test::ReadFile(dir / list.substr(start, pos + 5 - start)));
                pos += 5;
            }
            if (calls.size() >= expected)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return calls;
    }

    zeph_test::TempDir dir;
    std::string old_path;
};

TEST_F(OpenURLTest, HandsWebAddressesOverAsOneArgument)
{
    // These addresses hold characters that a shell would act on. They must arrive unchanged and as
    // one argument, so each record begins with 1.
    const char* good[] = {
        "https://example.com/a?b=1&c=2",
        "http://example.com/;id",
        "https://example.com/$(id)`id` x",
    };
    for (const char* url : good)
        QM::OpenURL(url);
    std::multiset<std::string> calls = WaitForCalls(3);
    std::multiset<std::string> expected;
    for (const char* url : good)
        expected.insert(std::string("1\n") + url + "\n");
    EXPECT_EQ(calls, expected);
}

TEST_F(OpenURLTest, RefusesEverythingButHttpAndHttps)
{
    const char* bad[] = {
        "", ";id", "$(id)", "file:///etc/passwd", "javascript:alert(1)", "https://a\nb", "http://",
        "-https://example.com", "ftp://example.com",
    };
    for (const char* url : bad)
        QM::OpenURL(url);
    QM::OpenURL(nullptr);
    // One valid address at the end shows that the opener works at all, so an empty record cannot
    // pass for a refusal.
    QM::OpenURL("https://example.com/last");
    std::multiset<std::string> calls = WaitForCalls(1);
    // A wrongly accepted address could be recorded after the valid one; the pause gives it time to
    // appear before the files are read again.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    calls = WaitForCalls(1);
    EXPECT_EQ(calls, (std::multiset<std::string>{"1\nhttps://example.com/last\n"}));
}

TEST(ScreenSaver, FlagFollowsTheCall)
{
    QM::EnableScreenSaver(false);
    EXPECT_FALSE(QM::IsScreenSaverEnabled());
    QM::EnableScreenSaver(true);
    EXPECT_TRUE(QM::IsScreenSaverEnabled());
#if !QM_TARGET_MOS
    // Only a registered program talks to the registry.
    OS4Window::appID = 0;
    QM::EnableScreenSaver(false);
    // With program number 0 the engine's own flag changes, but the system's blanker stays allowed.
    EXPECT_TRUE(osl::BlankerAllowed());
    OS4Window::appID = 17;
    QM::EnableScreenSaver(false);
    EXPECT_FALSE(osl::BlankerAllowed());
    QM::EnableScreenSaver(true);
    EXPECT_TRUE(osl::BlankerAllowed());
    OS4Window::appID = 0;
#endif
}

TEST(Clock, SecondsFromTheClock)
{
    double a = QM::GetTimeSinceBoot();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    double b = QM::GetTimeSinceBoot();
    // The lower bound sits below the 20 ms sleep to allow for coarse clocks. The upper bound
    // leaves room for a busy machine and still catches a clock in milliseconds, which would give
    // about 20.
    EXPECT_GE(b - a, 0.015);
    EXPECT_LT(b - a, 5.0);
}

}  // namespace
