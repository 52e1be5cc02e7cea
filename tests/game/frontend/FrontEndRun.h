#pragma once

// Whole runs of the game's front end through the headless frame driver: the
// game's own RegisterStates, the build's res/ (layouts, pictures, fonts; the
// test programs depend on zeph_resources) copied into the test's
// PROGDIR:res/, a 1024 x 768 window. The in-game tests register a watched
// InGame that looks at the Manager's player records just before each tick.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/FileIO.h"
#include "engine/core/FrontEndHooks.h"
#include "engine/core/GameManager.h"
#include "engine/core/Hash.h"
#include "engine/core/Settings.h"
#include "engine/layout/Layout.h"
#include "game/frontend/GameStateID.h"
#include "oslib/host/FrameDriver.h"
#include "tests/support/EngineHost.h"
#include "tests/support/Picture.h"
#include "tests/support/TestSupport.h"

namespace frontend_test {

constexpr int kWidth = 1024, kHeight = 768;

// The build's res/ folder becomes this process's PROGDIR:res/, once.
inline void UseBuiltData()
{
    static bool copied = false;
    zeph_test::PrivateVolumes();
    if (copied)
        return;
    const std::string res = QM::PathBuilder::Access().Root(QM::PATH_RESOURCES).c_str();
    zeph_test::RunCommand("mkdir -p " + zeph_test::ShellQuote(res) + " && cp -R " +
                          zeph_test::ShellQuote(std::string(ZEPH_BINARY_DIR) + "/res/.") + " " +
                          zeph_test::ShellQuote(res));
    copied = true;
}

class FrontEndRun : public testing::Test {
protected:
    void SetUp() override
    {
        UseBuiltData();
        std::remove(QM::PathBuilder::Access().BuildCPath("settings.dat", QM::PATH_SAVE_DATA));
        std::remove(QM::PathBuilder::Access().BuildCPath("leaderboards.dat", QM::PATH_SAVE_DATA));
    }

    // settings: applied after the file is read, before the first frame.
    void Start(double frame_seconds = 1.0 / 60.0)
    {
        host = std::make_unique<zeph_test::EngineHost>(kWidth, kHeight, RegisterStates);
        driver = std::make_unique<osl::FrameDriver>(*host, frame_seconds);
    }

    void TearDown() override
    {
        driver.reset();
        host.reset();
        QM::Settings::Access().Defaults();
    }

    QM::GameManager& Manager() { return host->manager; }
    int Current() const { return host->manager.states.current ? host->manager.states.current->id : -1; }
    QM::GameState* State() const { return host->manager.states.current; }
    // The menu state and the page it shows.
    QM::GameState* Menu() const { return host->manager.states.FindState(Zephyrant::GameStateID_Menu); }
    QM::GameState* Page() const { return Menu() != nullptr ? Menu()->sub_states.current : nullptr; }
    int PageID() const { return Page() != nullptr ? Page()->id : -1; }
    QM::Layout* PageLayout() const { return Page() != nullptr ? Page()->layouts[QM::GameStateLayoutID_Main] : nullptr; }

    template <typename Condition>
    bool RunUntil(Condition condition, int max_frames = 600)
    {
        for (int i = 0; i < max_frames; ++i) {
            if (condition())
                return true;
            driver->Step();
        }
        return condition();
    }
    // Runs until the given top-level state is current and its enter transition is over.
    bool RunUntilSettled(int id, int max_frames = 600)
    {
        return RunUntil(
            [&] { return Current() == id && State()->IsLayoutFinished(QM::GameStateLayoutID_Enter, true); },
            max_frames);
    }

    static std::string Var(QM::Layout* layout, const char* name)
    {
        return layout ? layout->FindVariable(QM::GenerateHashFromString(name))->value.c_str() : "<no layout>";
    }
    static void SetVar(QM::Layout* layout, const char* name, const char* value)
    {
        ASSERT_NE(layout, nullptr);
        layout->FindVariable(QM::GenerateHashFromString(name))->value = value;
    }

    // The last frame's picture; the MorphOS build draws nothing yet.
    zeph_test::Picture Picture() const
    {
        zeph_test::Picture picture;
        picture.width = kWidth;
        picture.height = kHeight;
        picture.pixels = driver->Picture();
        return picture;
    }
    ::testing::AssertionResult MatchesGolden(const char* name) const
    {
#if QM_TARGET_OS4
        return zeph_test::MatchesGolden(Picture(), name);
#else
        (void)name;
        return ::testing::AssertionSuccess();
#endif
    }

    std::unique_ptr<zeph_test::EngineHost> host;
    std::unique_ptr<osl::FrameDriver> driver;
};

}  // namespace frontend_test
