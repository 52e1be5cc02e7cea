/*
 * Runs the built zeph-pack as a child process and checks its exit status and the files it leaves.
 * Containers are opened here with the engine's own TextCrypt rather than with the tool alone, so a
 * mistake the tool makes in both directions would still show. The last test runs nothing and looks
 * at a layout the build has already packed.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Crypt.h"
#include "engine/core/FrontEndHooks.h"
#include "tests/support/TestSupport.h"

using zeph_test::ShellQuote;

namespace {

const std::string l_tool = std::string(ZEPH_BINARY_DIR) + "/tools/zeph-pack";

// The arguments are raw shell text, so callers quote their paths. Error messages are dropped; a
// test that needs them runs the tool itself.
int Pack(const std::string& arguments)
{
    int status = -1;
    zeph_test::RunCommand(ShellQuote(l_tool) + " " + arguments + " 2>/dev/null", &status);
    return status;
}

// DeCrypt works on the text in place and takes its key from a static shared by the whole process,
// so the old key is put back before returning, also after a refusal. The length is passed on, so
// zero bytes in the result are kept.
std::string Unscrambled(const std::string& container, const char* key)
{
    QM::TString text;
    text.Set(container.data(), unsigned(container.size()));
    const char* saved = QM::TextCrypt::key;
    QM::TextCrypt::key = key;
    bool ok = QM::TextCrypt::DeCrypt(text);
    QM::TextCrypt::key = saved;
    return ok ? std::string(text.c_str(), text.Length()) : std::string("(refused)");
}

}  // namespace

TEST(PackTool, ScramblesAndRestoresRealFiles)
{
    zeph_test::TempDir dir;
    std::string source = "/usr/share/common-licenses/GPL-3";
    std::string text = zeph_test::ReadFile(source);
    ASSERT_EQ(Pack("pack " + ShellQuote(source) + " " + ShellQuote(dir / "packed")), 0);
    // Nothing here makes the folder sub, so the tool has to create it.
    ASSERT_EQ(Pack("scramble " + ShellQuote(source) + " " + ShellQuote(dir / "sub/plain")), 0);
    std::string packed = zeph_test::ReadFile(dir / "packed");
    std::string scrambled = zeph_test::ReadFile(dir / "sub/plain");
    // The last eight bytes tell the two forms apart: pack ends in +- and scramble in ++.
    EXPECT_EQ(packed.substr(packed.size() - 8), "QMTXT1+-");
    EXPECT_EQ(scrambled.substr(scrambled.size() - 8), "QMTXT1++");
    EXPECT_LT(packed.size(), scrambled.size());
    EXPECT_EQ(Unscrambled(packed, Zephyrant::default_data_key), text);
    EXPECT_EQ(Unscrambled(scrambled, Zephyrant::default_data_key), text);

    ASSERT_EQ(Pack("unscramble " + ShellQuote(dir / "packed") + " " + ShellQuote(dir / "back")), 0);
    EXPECT_EQ(zeph_test::ReadFile(dir / "back"), text);

    // Another key gives another container, which only that key restores.
    ASSERT_EQ(Pack("--key 'OTHER KEY' pack " + ShellQuote(source) + " " + ShellQuote(dir / "other")), 0);
    std::string other = zeph_test::ReadFile(dir / "other");
    EXPECT_NE(other, packed);
    EXPECT_EQ(Unscrambled(other, "OTHER KEY"), text);
    // Holds whether the wrong key is refused or yields other bytes.
    EXPECT_NE(Unscrambled(other, Zephyrant::default_data_key), text);
    EXPECT_EQ(Pack("--key 'OTHER KEY' unscramble " + ShellQuote(dir / "other") + " " + ShellQuote(dir / "o")), 0);
    EXPECT_EQ(zeph_test::ReadFile(dir / "o"), text);

    // An empty file is an empty text.
    zeph_test::WriteFile(dir / "empty", "");
    ASSERT_EQ(Pack("pack " + ShellQuote(dir / "empty") + " " + ShellQuote(dir / "empty.c")), 0);
    EXPECT_EQ(zeph_test::ReadFile(dir / "empty.c"), "00000000QMTXT1+-");
}

TEST(PackTool, RefusesWhatItCannotDo)
{
    zeph_test::TempDir dir;
    zeph_test::WriteFile(dir / "plain.xml", "<layout></layout>");
    EXPECT_EQ(Pack("unscramble " + ShellQuote(dir / "plain.xml") + " " + ShellQuote(dir / "out")), 1);
    EXPECT_EQ(Pack("pack " + ShellQuote(dir / "missing") + " " + ShellQuote(dir / "out")), 1);
    EXPECT_EQ(Pack("pack " + ShellQuote(dir / "plain.xml") + " " + ShellQuote(dir / "plain.xml/x")), 1);
    // ReadFile gives an empty string for a missing file, so this shows that neither failed run
    // left any content in out.
    EXPECT_EQ(zeph_test::ReadFile(dir / "out"), "");
    // Inputs that cannot be read whole are refused, and nothing is written:
    // a pipe, a file of 4 GiB or more (sparse here).
    zeph_test::RunCommand("mkfifo " + ShellQuote(dir / "pipe"));
    zeph_test::RunCommand("truncate -s 5G " + ShellQuote(dir / "huge"));
    // Nothing writes to the pipe, so a tool that opened it in the ordinary blocking way would wait
    // forever. The message on standard error is read too, as it must name the input.
    for (const char* input : {"pipe", "huge"}) {
        int status = -1;
        std::string message = zeph_test::RunCommand(ShellQuote(l_tool) + " pack " + ShellQuote(dir / input) + " " +
                                                         ShellQuote(dir / "refused") + " 2>&1",
                                                     &status);
        EXPECT_EQ(status, 1) << input;
        EXPECT_NE(message.find(input), std::string::npos) << message;
        EXPECT_FALSE(zeph_test::ReadFile(dir / "refused").size() > 0) << input;
    }
    // A bad command line gives 2, apart from the 1 for files that cannot be handled.
    EXPECT_EQ(Pack("squash a b"), 2);
    EXPECT_EQ(Pack("pack onlyone"), 2);
    EXPECT_EQ(Pack("--key '' pack a b"), 2);
}

// Names without a folder are files of the current folder.
TEST(PackTool, BareNamesAreFilesOfTheCurrentFolder)
{
    zeph_test::TempDir dir;
    zeph_test::WriteFile(dir / "in.txt", "<layout></layout>");
    int status = -1;
    // The cd affects the child shell only; the tool's path must still resolve from the new folder.
    zeph_test::RunCommand("cd " + ShellQuote(dir.Path()) + " && " + ShellQuote(l_tool) + " pack in.txt out.bin",
                          &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Unscrambled(zeph_test::ReadFile(dir / "out.bin"), Zephyrant::default_data_key), "<layout></layout>");
}

// The build turns the authored layouts under res/ into the containers the
// programs read from PROGDIR:res/.
TEST(PackTool, BuildTreeHoldsScrambledLayouts)
{
    std::string authored = zeph_test::ReadFile(std::string(ZEPH_FIXTURES) + "/../../res/layout_wakeup.xml");
    // A missing file would read as empty, so both texts are checked before use. With fewer than
    // eight bytes, size() - 8 would wrap round and substr would throw.
    ASSERT_FALSE(authored.empty());
    std::string built = zeph_test::ReadFile(std::string(ZEPH_BINARY_DIR) + "/res/layout_wakeup.xml");
    ASSERT_GT(built.size(), 8u);
    EXPECT_EQ(built.substr(built.size() - 8), "QMTXT1+-");
    EXPECT_EQ(Unscrambled(built, Zephyrant::default_data_key), authored);
}
