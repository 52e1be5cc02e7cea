// The include check (tools/includecheck.sh) over small trees made in the
// test: what it must let pass, what it must name, and its report-only form.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/TestSupport.h"

using zeph_test::ShellQuote;

namespace {

const std::string l_check = std::string(ZEPH_FIXTURES) + "/../../tools/includecheck.sh";

// One run of the script. A status of -1 means that it did not exit normally.
struct Checked {
    int status = -1;
    std::string out;
};

// files: (path under the tree, contents).
Checked Check(const std::vector<std::pair<std::string, std::string>>& files, const std::string& options = "")
{
    // The tree goes when Check returns, so a test sees the findings but not the files.
    zeph_test::TempDir tree;
    for (const auto& file : files) {
        const std::string path = tree / file.first;
        // WriteFile makes no folders, so the part before the last slash is made first: for
        // oslib/exec/exec.h that is oslib/exec under the tree.
        zeph_test::RunCommand("mkdir -p " + ShellQuote(path.substr(0, path.rfind('/'))));
        zeph_test::WriteFile(path, file.second);
    }
    Checked c;
    // The options go in unquoted, so the shell splits them into separate arguments and an empty
    // text adds none. Only standard output is kept, so the findings have to be printed there.
    c.out = zeph_test::RunCommand("sh " + ShellQuote(l_check) + " --root " + ShellQuote(tree.Path()) + " " + options,
                                  &c.status);
    return c;
}

bool Has(const std::string& out, const std::string& text) { return out.find(text) != std::string::npos; }

TEST(IncludeCheck, IncludesThatRunDownOrStayInTheirLayerPass)
{
    // Engine includes oslib, game includes engine, platform includes game and engine: these arrows
    // run down. In game/core, Enemies includes Flow and Flow does not include it back, so there is
    // no circle, even though Enemies.cpp also includes its own header.
    Checked c = Check({{"oslib/exec/exec.h", "#include \"oslib/exec/types.h\"\n"},
                       {"oslib/exec/types.h", ""},
                       {"engine/core/A.h", "#include \"oslib/exec/exec.h\"\n#include <vector>\n"},
                       {"game/core/Flow.h", "#include \"engine/core/A.h\"\n"},
                       {"game/core/Enemies.cpp", "#include \"game/core/Enemies.h\"\n#include \"game/core/Flow.h\"\n"},
                       {"game/core/Enemies.h", "#include \"game/core/Flow.h\"\n"},
                       {"platform/amigaos4/main.cpp", "#include \"game/core/Enemies.h\"\n#include \"engine/core/A.h\"\n"},
                       // Tests and tools stand outside the layers.
                       {"tests/T.cpp", "#include \"platform/amigaos4/main.cpp\"\n"}});
    EXPECT_EQ(c.status, 0) << c.out;
    EXPECT_TRUE(Has(c.out, "0 arrows up, 0 circles")) << c.out;
}

TEST(IncludeCheck, EveryIncludeUpALayerIsNamedAndFails)
{
    struct Case {
        const char* from;
        const char* to;
        const char* named;
    };
    // The include sits on the second line of its file, so the :2: in the longer texts shows that
    // lines are counted from 1. The shorter texts check the pair of layers alone.
    const Case cases[] = {
        {"oslib/exec/exec.cpp", "engine/core/A.h", "oslib/exec/exec.cpp:2: includes \"engine/core/A.h\" (oslib -> engine)"},
        {"oslib/exec/exec.h", "platform/morphos/W.h", "(oslib -> platform)"},
        {"engine/media/RAL.cpp", "game/frontend/Hooks.h", "engine/media/RAL.cpp:2: includes \"game/frontend/Hooks.h\" (engine -> game)"},
        {"engine/core/Util.cpp", "platform/morphos/W.h", "(engine -> platform)"},
        {"game/frontend/Menu.cpp", "platform/morphos/W.h", "(game -> platform)"},
    };
    // Each case gets a tree of its own with a single upward include, so one arrow up is expected
    // and no finding of another case can stand in for it.
    for (const Case& k : cases) {
        Checked c = Check({{k.from, std::string("// first line\n#include \"") + k.to + "\"\n"},
                           {"engine/core/A.h", ""},
                           {"game/frontend/Hooks.h", ""},
                           {"platform/morphos/W.h", ""}});
        EXPECT_EQ(c.status, 1) << k.from;
        EXPECT_TRUE(Has(c.out, k.named)) << c.out;
        EXPECT_TRUE(Has(c.out, "1 arrows up, 0 circles")) << c.out;
    }
}

TEST(IncludeCheck, ACircleAmongGameCoreUnitsIsNamedWithItsFiles)
{
    // Flow.cpp -> Enemies.h, Enemies.cpp -> Bullets.h, Bullets.h -> Flow.h:
    // each file alone is fine, the units close a circle. Score stays out.
    Checked c = Check({{"game/core/Flow.h", ""},
                       {"game/core/Flow.cpp", "#include \"game/core/Flow.h\"\n#include \"game/core/Enemies.h\"\n"},
                       {"game/core/Enemies.h", ""},
                       {"game/core/Enemies.cpp", "#include \"game/core/Bullets.h\"\n"},
                       {"game/core/Bullets.h", "#include \"game/core/Flow.h\"\n"},
                       {"game/core/Score.cpp", "#include \"game/core/Flow.h\"\n"},
                       {"game/core/Score.h", ""}});
    EXPECT_EQ(c.status, 1);
    // A unit is a name with its .h and .cpp taken together. Bullets has only a header here, which
    // makes 2 + 2 + 1 = 5 files. The line break that ends the expected text shows that no other
    // file follows Flow.h: Score includes Flow, but nothing includes Score.
    EXPECT_TRUE(Has(c.out, "circle in game/core: game/core/Bullets.h game/core/Enemies.cpp game/core/Enemies.h "
                           "game/core/Flow.cpp game/core/Flow.h\n"))
        << c.out;
    EXPECT_TRUE(Has(c.out, "0 arrows up, 1 circles in game/core (5 files")) << c.out;
}

TEST(IncludeCheck, ReportOnlyPrintsTheSameFindingsAndPasses)
{
    // One include up from engine to game, and two headers of game/core that include each other:
    // both kinds of finding in one tree.
    const std::vector<std::pair<std::string, std::string>> tree = {
        {"engine/core/A.cpp", "#include \"game/core/X.h\"\n"},
        {"game/core/X.h", "#include \"game/core/Y.h\"\n"},
        {"game/core/Y.h", "#include \"game/core/X.h\"\n"}};
    const Checked failing = Check(tree);
    const Checked reported = Check(tree, "--report-only");
    EXPECT_EQ(failing.status, 1);
    EXPECT_EQ(reported.status, 0);
    EXPECT_TRUE(Has(reported.out, "1 arrows up, 1 circles")) << reported.out;
    // The report-only text must begin with the whole text of the failing run, and more may follow.
    // If it were shorter, substr would return less and the comparison would fail.
    EXPECT_EQ(reported.out.substr(0, failing.out.size()), failing.out);
}

}  // namespace
