#pragma once

// The no-display check both programs' tests share: in each of the ways a
// player meets a machine without a display (NoDisplayCases), the program
// says so in one line of its own and ends with 1 after its shutdown steps,
// instead of playing on unseen.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ProgramRun.h"

namespace zeph_test {

inline void ExpectTheProgramToRefuseToRunWithoutADisplay(const std::string& program)
{
    for (const NoDisplayCase& c : NoDisplayCases()) {
        SCOPED_TRACE(c.what);
        ProgramVolumes volumes;
        std::vector<std::string> env = volumes.Env();
        env.insert(env.end(), c.env.begin(), c.env.end());
        std::string err = volumes.dir / "stderr";
        Child run({program}, env, err);
        EXPECT_EQ(run.Wait(30.0), 1) << "-1: it runs on without a display";
        // One line of its own (the host's display libraries may say
        // something too).
        std::string text = "\n" + ReadFile(err);
        const std::string line = "\n" + std::string(QM::application_name) + ": no display could be opened\n";
        EXPECT_NE(text.find(line), std::string::npos) << text;
        EXPECT_EQ(text.find("no display"), text.rfind("no display")) << text;
        EXPECT_TRUE(LooksLikeSettings(volumes.Saved("settings.dat"))) << "the shutdown steps ran";
    }
}

}  // namespace zeph_test
