#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/GameManager.h"
#include "game/core/Convert.h"
#include "game/core/Flow.h"
#include "game/core/Grounds.h"
#include "game/core/Manager.h"
#include "game/core/Players.h"
#include "tests/support/TestSupport.h"

// Every test of the game core runs on private volumes whose PROGDIR:res/
// holds a freshly drawn sample data set (its "AUTO.PAL" from zeph-recorddemo
// too); core_test::ManagerHolder makes and publishes a Manager,
// core_test::EmptyRes empties res/.
namespace core_test {

inline std::string ResFolder() { return zeph_test::PrivateVolumes() + "/PROGDIR/res"; }

class SampleDataEnvironment : public testing::Environment {
public:
    void SetUp() override {
        const std::string& root = zeph_test::PrivateVolumes();
        (void)root;
        std::string res = ResFolder();
        int status = 0;
        const std::string tools = std::string(ZEPH_BINARY_DIR) + "/tools/";
        zeph_test::RunCommand("mkdir -p " + zeph_test::ShellQuote(res) + " && " +
                                  zeph_test::ShellQuote(tools + "zeph-makedata") + " " + zeph_test::ShellQuote(res) +
                                  " && " + zeph_test::ShellQuote(tools + "zeph-recorddemo") + " " +
                                  zeph_test::ShellQuote(res),
                              &status);
        ASSERT_EQ(status, 0) << "zeph-makedata or zeph-recorddemo failed";
    }
};
inline testing::Environment* const sample_data = testing::AddGlobalTestEnvironment(new SampleDataEnvironment);

// Moves the sample set aside while it lives, leaving res/ empty.
class EmptyRes {
public:
    EmptyRes() {
        zeph_test::RunCommand("mv " + zeph_test::ShellQuote(ResFolder()) + " " + zeph_test::ShellQuote(ResFolder() + ".full") +
                              " && mkdir " + zeph_test::ShellQuote(ResFolder()));
    }
    ~EmptyRes() {
        zeph_test::RunCommand("rm -rf " + zeph_test::ShellQuote(ResFolder()) + " && mv " +
                              zeph_test::ShellQuote(ResFolder() + ".full") + " " + zeph_test::ShellQuote(ResFolder()));
    }
};

// A Manager for one owning state, published as the current one.
class ManagerHolder {
public:
    explicit ManagerHolder(int stateId) {
        manager.reset(new MORVANE::Manager(QM::GameManager::Access(), stateId));
        MORVANE::HandleManager = manager.get();
    }
    ~ManagerHolder() {
        MORVANE::HandleManager = nullptr;
        manager.reset();
    }
    MORVANE::Manager* operator->() { return manager.get(); }
    MORVANE::Manager& operator*() { return *manager; }

private:
    std::unique_ptr<MORVANE::Manager> manager;
};

// A one-player game on difficulty 1 with the scroll held, no ground targets
// yet and the ship in play at (300, 480): where the ground-target tests start.
inline void StartGroundTargetGame(ManagerHolder& manager) {
    manager->SetDifficulty(1);
    manager->Game(false, false);
    std::memset(GroDat, 0, sizeof GroDat);
    Countr = 0;
    StpScr = 1;
    optionDifficulty = 1;
    TwoPla = 0;
    Pl1Dat.state = PlayerState_Play;
    Pl1Dat.worldX = 300;
    Pl1Dat.worldY = 480;
    Pl2Dat.state = PlayerState_Out;
    Pl2Dat.worldX = Pl2Dat.worldY = 0;
}

// A ship in play keeps its entry shield up: nothing hits it, and it hits
// nothing.
inline void KeepEntryShield() {
    if (Pl1Dat.state == PlayerState_Play && Pl1Dat.timer < 2) Pl1Dat.timer = 2;
}

// Every 16th tick t while a large enemy is up, a shot downs a piece of it,
// the bottom piece first, so the scroll that waits for it goes on.
inline void ShootLargeEnemy(int t) {
    if (BigEne < 0 && t % 16 == 0) {
        const bool bottomDown = (EneDat[kSlotBottom].flags & EnemyFlag_Unshootable) != 0;
        EneDat[bottomDown ? kSlotTop : kSlotBottom].damage = 16;
    }
}

}  // namespace core_test
