// zeph-recorddemo: the attract demo's input recorded by playing the demo on a
// freshly drawn data set, the same bytes on every run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

using zeph_test::ShellQuote;

namespace {

const std::string l_tools = std::string(ZEPH_BINARY_DIR) + "/tools/";

int RunTool(const std::string& tool, const std::string& folder) {
    int status = -1;
    zeph_test::RunCommand(ShellQuote(l_tools + tool) + " " + ShellQuote(folder) + " 2>/dev/null", &status);
    return status;
}

}  // namespace

TEST(RecordDemoTool, RecordsTheSameDemoOnEveryRunOverTheDrawnOne) {
    zeph_test::TempDir dir;
    const std::string res = dir / "res";
    zeph_test::RunCommand("mkdir " + ShellQuote(res));
    ASSERT_EQ(RunTool("zeph-makedata", res), 0);
    const std::vector<unsigned char> drawn = zeph_test::ReadBytes(res + "/AUTO.PAL");
    ASSERT_EQ(RunTool("zeph-recorddemo", res), 0);
    const std::vector<unsigned char> first = zeph_test::ReadBytes(res + "/AUTO.PAL");
    ASSERT_EQ(first.size(), 3000u);
    EXPECT_NE(first, drawn);
    // Both players steer and fire; nothing else is in the bytes.
    unsigned seen[2] = {0, 0};
    for (size_t i = 0; i < first.size(); ++i) {
        seen[i & 1] |= first[i];
        ASSERT_EQ(first[i] & 0xC0, 0) << i;
    }
    for (unsigned bits : seen) EXPECT_EQ(bits & 0x1F, 0x1Fu) << std::hex << bits;
    // Recorded again over its own output: the same bytes.
    ASSERT_EQ(RunTool("zeph-recorddemo", res), 0);
    EXPECT_EQ(zeph_test::ReadBytes(res + "/AUTO.PAL"), first);
}

TEST(RecordDemoTool, RefusesAFolderTheGameWouldNotRead) {
    zeph_test::TempDir dir;
    const std::string other = dir / "data";
    zeph_test::RunCommand("mkdir " + ShellQuote(other));
    ASSERT_EQ(RunTool("zeph-makedata", other), 0);
    const std::vector<unsigned char> drawn = zeph_test::ReadBytes(other + "/AUTO.PAL");
    EXPECT_EQ(RunTool("zeph-recorddemo", other), 1) << "the game reads PROGDIR:res/ only";
    EXPECT_EQ(zeph_test::ReadBytes(other + "/AUTO.PAL"), drawn);
    EXPECT_EQ(RunTool("zeph-recorddemo", dir / "missing/res"), 1);
}
