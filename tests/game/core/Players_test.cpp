/*
 * Plays the player code tick by tick through the Manager, or calls single routines directly where
 * a test needs one exact step. Between them the tests follow a ship's life: entry, play,
 * explosion, then a new entry or the game over, with steering, firing, extra lives, panels and
 * drawing checked along the way. Player records, Countr and the sprite address tables are shared
 * globals, so the tests set Countr by hand where a result depends on the tick. Start must come
 * before InPlay, which only overwrites the state of a game already begun.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/core/Bullets.h"
#include "game/core/Flow.h"
#include "game/core/Players.h"
#include "game/core/Slides.h"
#include "game/core/Weapons.h"
#include "tests/game/core/CoreTestSupport.h"

namespace {

// Ticks from the start of a game until the ship's entry has its full kEntryTicks still to run; the
// entry test counts from this point.
constexpr int kScrollIn = 126;

class PlayersTest : public testing::Test {
protected:
    core_test::ManagerHolder manager{StateId_InGame};

    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i) manager->FrameCallFuncMain();
    }
    // A game at difficulty d after its scroll-in, the ships still entering.
    void Start(bool twoPlayers, int difficulty = 1) {
        // Move sets this flag and it outlives the test, so it is cleared before each new game.
        android_pad_in_use = 0;
        manager->SetDifficulty(difficulty);
        manager->Game(twoPlayers, false);
        Tick(kScrollIn);
    }
    // Both ships in play at once, as a finished entry leaves them.
    void InPlay(PlayerStruct& p, int x = 384, int y = 400) {
        // Skips the entry altogether, so no life is taken for it. A timer of 0 also means no
        // shield, and a test can place the ship anywhere without waiting.
        p.state = PlayerState_Play;
        p.entryCounter = 0;
        p.timer = 0;
        p.x = x;
        p.y = y;
    }
};

// The score is eight digits without a terminator, so the length has to be given.
std::string Score(const PlayerStruct& p) { return std::string(p.score, 8); }

}  // namespace

TEST_F(PlayersTest, EntryRisesFromBelowAndTakesALifeOnlyWhenItEnds) {
    Start(false);
    EXPECT_EQ(Pl1Dat.state, PlayerState_Entering);
    EXPECT_EQ(Pl1Dat.lives, 3);
    EXPECT_EQ(Pl1Dat.y, 512);
    EXPECT_EQ(Pl1Dat.x, 320);
    EXPECT_EQ(Pl1Dat.panelImage, Pl1Dat.readyImage);
    EXPECT_EQ(Pl2Dat.state, PlayerState_Out) << "player 2 does not take part";
    EXPECT_EQ(Pl2Dat.x, 999);
    // The ship waits below the screen, then rises during the last 60 ticks.
    Tick(kEntryTicks - 61);
    EXPECT_EQ(Pl1Dat.y, 512);
    Tick(60);
    EXPECT_EQ(Pl1Dat.y, 512 - 2 * 59);
    EXPECT_EQ(Pl1Dat.state, PlayerState_Entering);
    EXPECT_EQ(Pl1Dat.lives, 3);
    Tick();
    EXPECT_EQ(Pl1Dat.state, PlayerState_Play);
    EXPECT_EQ(Pl1Dat.lives, 2) << "the first ship is played with two shown";
    EXPECT_EQ(Pl1Dat.worldX, XCoord - 256 + Pl1Dat.x);

    // A stage start's entry is free.
    Pl1Dat.explosion = 0;
    StrPla(&Pl1Dat);
    EXPECT_EQ(Pl1Dat.freeEntry, 1);
    for (int i = 0; i < kEntryTicks; ++i) DoMvPl(&Pl1Dat);
    EXPECT_EQ(Pl1Dat.state, PlayerState_Play);
    EXPECT_EQ(Pl1Dat.lives, 2);
    EXPECT_EQ(Pl1Dat.freeEntry, 0);
}

TEST_F(PlayersTest, PointerMovesEightWaysWithinItsBoundsAndCarriesTheRest) {
    Start(false);
    InPlay(Pl1Dat);
    manager->SetTouchFactor(0, 0.0f);   // factor 1: the pointer's pixels
    struct Way {
        float dx, dy;
        int x, y;
    };
    const Way ways[] = {{4, 0, 388, 400},  {4, 4, 388, 404},   {0, 4, 384, 404},  {-4, 4, 380, 404},
                        {-4, 0, 380, 400}, {-4, -4, 380, 396}, {0, -4, 384, 396}, {4, -4, 388, 396}};
    for (const Way& w : ways) {
        // Puts the ship back at 384, 400, so each direction is measured from the same point.
        InPlay(Pl1Dat);
        manager->Move(0, w.dx, w.dy, true);
        Tick();
        EXPECT_EQ(Pl1Dat.x, w.x) << w.dx << "," << w.dy;
        EXPECT_EQ(Pl1Dat.y, w.y) << w.dx << "," << w.dy;
    }
    // Pushed far in every direction the ship stops at the playfield's edges.
    const Way edges[] = {{-8, -8, 256, 256}, {8, 8, 514, 482}};
    for (const Way& w : edges) {
        InPlay(Pl1Dat);
        // 80 ticks of 8 pixels make 640, more than the playfield is wide or high, so the ship must
        // reach the edge whatever its start.
        for (int i = 0; i < 80; ++i) {
            manager->Move(0, w.dx, w.dy, true);
            Tick();
        }
        EXPECT_EQ(Pl1Dat.x, w.x);
        EXPECT_EQ(Pl1Dat.y, w.y);
    }
    // Whole pixels move; what rounding left is carried into the next step.
    InPlay(Pl1Dat);
    // 2.6 rounds to 3, so x goes from 384 to 387 and -0.4 is carried; -0.4 rounds to 0, so y stays
    // and the whole -0.4 is carried. The move itself is used up, or it would be applied again in
    // the next tick.
    Pl1Dat.carryX = Pl1Dat.carryY = 0;
    Pl1Dat.moveX = 2.6f;
    Pl1Dat.moveY = -0.4f;
    DoMvPl(&Pl1Dat);
    EXPECT_EQ(Pl1Dat.x, 387);
    EXPECT_EQ(Pl1Dat.y, 400);
    EXPECT_NEAR(Pl1Dat.carryX, -0.4f, 1e-5);
    EXPECT_NEAR(Pl1Dat.carryY, -0.4f, 1e-5);
    EXPECT_EQ(Pl1Dat.moveX, 0.0f);
}

TEST_F(PlayersTest, DigitalStepsStopInsideTheirBoundsAndTiltEveryFourthTick) {
    // The recorded demo steers with the direction bits.
    Start(false);
    // Starts 4 pixels short of the right and upper limits. These limits, 512 and 258, are tighter
    // than the pointer's 514 and 256. The pad flag must be 0 here for the direction bits to steer.
    InPlay(Pl1Dat, 508, 262);
    android_pad_in_use = 0;
    Pl1Dat.tilt = kTiltLevel;
    Pl1Dat.input = PlayerInput_Up | PlayerInput_Right;
    // With right held, tick 0 brings the tilt to 8 and tick 4 to 10; the three ticks between
    // change nothing.
    const int tilts[] = {8, 8, 8, 8, 10};
    for (int i = 0; i < 5; ++i) {
        Countr = i;   // tilt moves on ticks 0 and 4 only
        DoMvPl(&Pl1Dat);
        EXPECT_EQ(Pl1Dat.tilt, tilts[i]) << "tick " << i;
    }
    EXPECT_EQ(Pl1Dat.x, 512) << "no step from 512 on";
    EXPECT_EQ(Pl1Dat.y, 258) << "no step from 258 up";
    Pl1Dat.input = PlayerInput_Down | PlayerInput_Left;
    InPlay(Pl1Dat, 258, 478);
    for (int i = 0; i < 4; ++i) DoMvPl(&Pl1Dat);
    EXPECT_EQ(Pl1Dat.x, 256);
    EXPECT_EQ(Pl1Dat.y, 480);
    // Let go: the ship levels out, 2 every fourth tick.
    Pl1Dat.input = 0;
    Pl1Dat.tilt = 0;
    Countr = 0;
    DoMvPl(&Pl1Dat);
    EXPECT_EQ(Pl1Dat.tilt, 2);
}

// The level lost depends on the difficulty: 5 drops to 2 at difficulty 2 but only to 4 at
// difficulty 1, and level 0 stays at 0. Novas are refilled to 3, or to 1 at difficulty 3.
TEST_F(PlayersTest, BulletHitExplodesTheShipWhichReturnsAtALowerLevel) {
    struct Case {
        int difficulty, level, after;
    };
    const Case cases[] = {{2, 5, 2}, {3, 3, 1}, {1, 5, 4}, {0, 0, 0}};
    for (const Case& c : cases) {
        Start(false, c.difficulty);
        InPlay(Pl1Dat, 300, 400);
        // Gives the ship the weapon block that matches its level, so that the pattern compared
        // after the return starts out consistent. Novas are set to 0 to make the refill visible.
        PutMis(WeaponBlock(3, c.level), &Pl1Dat);
        Pl1Dat.level = static_cast<uint16_t>(c.level);
        Pl1Dat.lives = 2;
        Pl1Dat.novas = 0;
        Tick();
        // An enemy bullet in the middle of the ship (placed as the bullet code would).
        std::memset(BulDat, 0, sizeof BulDat);
        // Bullet positions have 16 fraction bits, hence the shift. An x of 0 marks a free slot,
        // which is how the used bullet is recognised below.
        BulDat[7].x = (Pl1Dat.worldX + 12) << 16;
        BulDat[7].y = (Pl1Dat.worldY + 12) << 16;
        ChkBul(&Pl1Dat);
        EXPECT_EQ(Pl1Dat.state, PlayerState_Exploding);
        EXPECT_EQ(Pl1Dat.explosion, kExplosionTicks);
        EXPECT_EQ(Pl1Dat.y, 400 - 12);
        EXPECT_EQ(Pl1Dat.timer, kExplodingTimer);
        EXPECT_EQ(BulDat[7].x, 0) << "the bullet is used up";
        // Stops one tick before the explosion ends, to show that the state changes in its last
        // tick and not earlier.
        Tick(kExplosionTicks - 1);
        EXPECT_EQ(Pl1Dat.drawHeight, 60);
        EXPECT_EQ(Pl1Dat.state, PlayerState_Exploding);
        Tick();
        EXPECT_EQ(Pl1Dat.state, PlayerState_Entering) << "difficulty " << c.difficulty;
        EXPECT_EQ(Pl1Dat.y, 512);
        EXPECT_EQ(Pl1Dat.x, Pl1Dat.startX);
        EXPECT_EQ(Pl1Dat.level, c.after) << "difficulty " << c.difficulty;
        EXPECT_EQ(Pl1Dat.pattern, WeaponBlock(3, c.after)->pattern);
        EXPECT_EQ(Pl1Dat.novas, c.difficulty == 3 ? 1 : 3);
        EXPECT_EQ(Pl1Dat.panelImage, Pl1Dat.readyImage);
        EXPECT_EQ(Pl1Dat.lives, 2) << "the life goes when the entry ends";
        Tick(kEntryTicks);
        EXPECT_EQ(Pl1Dat.state, PlayerState_Play);
        EXPECT_EQ(Pl1Dat.lives, 1);
    }
}

TEST_F(PlayersTest, LastLifeEndsInTheGameOverWithOrWithoutAContinue) {
    Start(false);
    InPlay(Pl1Dat);
    // No life is left in reserve, so the end of the explosion leads to the game over and not to a
    // new entry.
    Pl1Dat.lives = 0;
    HitPlayer(&Pl1Dat, true);
    Tick(kExplosionTicks);
    EXPECT_EQ(Pl1Dat.state, PlayerState_GameOver);
    EXPECT_EQ(Pl1Dat.x, 999);
    EXPECT_EQ(Pl1Dat.y, 999);
    EXPECT_EQ(Pl1Dat.nameCountdown, 100);
    EXPECT_EQ(Pl1Dat.panelImage, Pl1Dat.overImage);
    EXPECT_EQ(Pl1Dat.noContinue, 0) << "a continue will be offered";
    Tick(10);
    EXPECT_EQ(Pl1Dat.state, PlayerState_GameOver) << "the game-over player stays away";
    // The continue: a new entry with the level reached and a fresh score.
    std::memcpy(Pl1Dat.score, "00123450", 8);
    Pl1Dat.level = 4;
    SomPly(&Pl1Dat);
    EXPECT_EQ(Pl1Dat.state, PlayerState_Entering);
    EXPECT_EQ(Pl1Dat.lives, Option[0]);
    EXPECT_EQ(Score(Pl1Dat), "00000000");
    EXPECT_EQ(Pl1Dat.weapon, 3);
    EXPECT_EQ(Pl1Dat.level, 4);

    // Killed by the Manager: out of lives and no continue.
    Tick(kEntryTicks);
    ASSERT_EQ(Pl1Dat.state, PlayerState_Play);
    manager->KillPlayers();
    Tick(kExplosionTicks);
    EXPECT_EQ(Pl1Dat.state, PlayerState_GameOver);
    EXPECT_EQ(Pl1Dat.noContinue, 255);
}

TEST_F(PlayersTest, TwoPlayersEnterSteerAndFireTogether) {
    Start(true);
    EXPECT_EQ(TwoPla, 255);
    EXPECT_EQ(Pl2Dat.state, PlayerState_Entering);
    EXPECT_EQ(Pl2Dat.x, 448);
    Tick(kEntryTicks);
    ASSERT_EQ(Pl1Dat.state, PlayerState_Play);
    ASSERT_EQ(Pl2Dat.state, PlayerState_Play);
    manager->SetTouchFactor(0, 0.0f);
    manager->SetTouchFactor(1, 0.0f);
    const int x1 = Pl1Dat.x, x2 = Pl2Dat.x;
    for (int i = 0; i < 10; ++i) {
        manager->Move(0, -2, 0, true);
        manager->Move(1, 2, -1, true);
        // One press and then nine held reports. In manual mode only the press fires, which is why
        // a single volley of two is expected after ten ticks.
        manager->Fire(0, i == 0 ? 1 : 2);
        manager->Fire(1, i == 0 ? 1 : 2);
        Tick();
    }
    EXPECT_EQ(Pl1Dat.x, x1 - 20);
    EXPECT_EQ(Pl2Dat.x, x2 + 20);
    EXPECT_LT(Pl1Dat.tilt, kTiltLevel);
    EXPECT_GT(Pl2Dat.tilt, kTiltLevel);
    int flying1 = 0, flying2 = 0;
    for (int j = 0; j < kMissileSlots; ++j) {
        // A missile slot with x 0 is free, so this counts the shots in flight.
        flying1 += Pl1Dat.missiles[j].x != 0;
        flying2 += Pl2Dat.missiles[j].x != 0;
    }
    EXPECT_EQ(flying1, 2) << "weapon 3 level 0: one volley of two";
    EXPECT_EQ(flying2, 2);
}

// HanExt compares the first four digits of the score, the ten thousands, with those recorded last
// time. At 00100000 they go from 0009 to 0010 and a life is given; at 00150000 they were 0010
// already, so 100000 is not passed again. With 4 lives no more are added, yet the digits are still
// recorded, so that life is not made up later.
TEST_F(PlayersTest, ExtraLivesAt100kThen300kThen600kThenEveryMillion) {
    struct Case {
        const char* score;
        const char* last;
        int lives, after;
    };
    const Case cases[] = {
        {"00100000", "0009", 2, 3}, {"00150000", "0010", 2, 2}, {"00300000", "0029", 2, 3},
        {"00300000", "0029", 4, 4}, {"00600000", "0059", 1, 2}, {"00700000", "0069", 1, 1},
        {"01000000", "0099", 2, 3}, {"01900000", "0189", 2, 2}, {"02000000", "0199", 2, 3},
    };
    for (const Case& c : cases) {
        std::memcpy(Pl1Dat.score, c.score, 8);
        std::memcpy(Pl1Dat.lastExtra, c.last, 4);
        Pl1Dat.lives = static_cast<uint8_t>(c.lives);
        HanExt(&Pl1Dat);
        EXPECT_EQ(Pl1Dat.lives, c.after) << c.score << " after " << c.last;
        EXPECT_EQ(std::string(Pl1Dat.lastExtra, 4), std::string(c.score, 4)) << "recorded all the same";
    }
    // ExtLiv looks at one player a tick.
    std::memcpy(Pl2Dat.score, "00100000", 8);
    std::memcpy(Pl2Dat.lastExtra, "0000", 4);
    Pl2Dat.lives = 1;
    // Countr chooses the player: at 0 the call passes player 2 by, at 4 it gives the life that was
    // due.
    Countr = 0;
    ExtLiv();
    EXPECT_EQ(Pl2Dat.lives, 1);
    Countr = 4;
    ExtLiv();
    EXPECT_EQ(Pl2Dat.lives, 2);
}

TEST_F(PlayersTest, PanelsDissolveInStayAndDissolveOut) {
    Start(false);
    ASSERT_NE(SpBf1A, nullptr);
    ASSERT_NE(Pl1Dat.readyImage, nullptr);
    // A panel image with every pixel set, so that each dissolve step shows.
    static uint16_t panel[6 * 256];
    for (uint16_t& px : panel) px = 0x1234;
    Pl1Dat.panelImage = panel;
    Pl1Dat.fadeCount = Pl1Dat.fadeStart = kReadyPanelTicks;
    Pl1Dat.fadeProgress = 0;
    // Counts the pixels that are set; since the panel has no zero pixel, this is how much of it
    // has appeared.
    auto shown = [] {
        int n = 0;
        for (int i = 0; i < 6 * 256; ++i) n += SpBf1A[i] != 0;
        return n;
    };
    DoFade(&Pl1Dat, SpBf1A);
    EXPECT_EQ(Pl1Dat.fadeCount, 126) << "the first step restarts the dissolve";
    EXPECT_GT(shown(), 0);
    // 32 steps of 8 bring the progress to 256, a complete panel. When the count falls below 32 the
    // progress starts again at 8, this time removing pixels, so both dissolves take 32 steps.
    for (int i = 1; i < 32; ++i) DoFade(&Pl1Dat, SpBf1A);
    EXPECT_EQ(Pl1Dat.fadeProgress, 256);
    const int full = shown();
    while (Pl1Dat.fadeCount > 32) DoFade(&Pl1Dat, SpBf1A);
    EXPECT_EQ(shown(), full) << "the panel stays";
    DoFade(&Pl1Dat, SpBf1A);
    EXPECT_EQ(Pl1Dat.fadeProgress, 8);
    EXPECT_LT(shown(), full);
    while (Pl1Dat.fadeCount > 0) DoFade(&Pl1Dat, SpBf1A);
    EXPECT_EQ(shown(), 0) << "what dissolved in has dissolved out";
    // The continue prompt does not count down by itself.
    Pl1Dat.fadeCount = Pl1Dat.fadeStart = kContinuePanelTicks;
    Pl1Dat.fadeProgress = 0;
    // 100 calls take only one off the count but still complete the dissolve, so the prompt stays
    // up until something else ends it.
    for (int i = 0; i < 100; ++i) DoFade(&Pl1Dat, SpBf1A);
    EXPECT_EQ(Pl1Dat.fadeCount, kContinuePanelTicks - 1);
    EXPECT_EQ(Pl1Dat.fadeProgress, 256);
}

TEST_F(PlayersTest, ShipPulsesWhileShieldedAndItsFlameTakesTheFlameColour) {
    Start(false);
    InPlay(Pl1Dat);
    ASSERT_NE(Ship1Ptr, nullptr);
    Pl1Dat.tilt = 4;
    struct Case {
        int timer, countr, variant;
    };
    // The pulse (Countr >> 1) & 7 folds back after 4; below 50 it blinks off
    // on ticks with Countr & 2.
    const Case cases[] = {{0, 6, 0}, {300, 6, 3}, {300, 12, 2}, {40, 8, 4}, {40, 6, 0}};
    for (const Case& c : cases) {
        Pl1Dat.timer = c.timer;
        Countr = c.countr;
        PrintPlayer(&Pl1Dat, Ship1Ptr, 0xFFFB);
        // The picture lies variant blocks first, then tilts. A tilt counts single pictures of half
        // a ship, so tilt 4 starts four pictures in and the other half follows directly.
        EXPECT_EQ(Sprite1Adr[0], Ship1Ptr + kShipVariantPixels * c.variant + kShipPicturePixels * 4)
            << "timer " << c.timer << " Countr " << c.countr;
        EXPECT_EQ(Sprite2Adr[0], Sprite1Adr[0] + kShipPicturePixels);
    }
    // The flame rows of the picture with the key colour replaced.
    const uint16_t* rows = Sprite1Adr[0] + kShipBodyRows * kShipWidth;
    for (int k = 0; k < kFlamePixels; ++k) {
        if (rows[k] != 0xFFFB) {
            EXPECT_EQ(Booster1Adr[0][k], rows[k]);
        } else {
            EXPECT_NE(Booster1Adr[0][k], 0xFFFB);
        }
    }
    // An exploding ship is not drawn.
    Sprite1Adr[0] = nullptr;
    Pl1Dat.explosion = 5;
    PrintPlayer(&Pl1Dat, Ship1Ptr, 0xFFFB);
    EXPECT_EQ(Sprite1Adr[0], nullptr);
}

TEST_F(PlayersTest, TheShipsBoostersBurnInTheFiveFlameColoursUnderTheirEngines) {
    Start(true);
    InPlay(Pl1Dat);
    InPlay(Pl2Dat, 300);
    // The flame colours 0F50, 0F70, 0F90, 0FB0, 0FD0 in RGB565, by the
    // phase (Countr >> 2) & 7 folded back after 4.
    struct Case {
        int countr;
        uint16_t flame;
    };
    // Countr 20 gives phase 5, which folds back to 3, and 31 gives 7, which folds back to 1. In
    // the colour 0F70 the green 7 widens to 29 of 63, so with full red and no blue it becomes
    // FBA0.
    const Case cases[] = {{0, 0xFAA0},  {4, 0xFBA0},  {8, 0xFCC0}, {12, 0xFDC0},
                          {16, 0xFEE0}, {20, 0xFDC0}, {31, 0xFBA0}};
    struct Ship {
        PlayerStruct* player;
        const uint16_t* image;
        uint16_t key;
        uint16_t* const* flame;
    };
    // Each ship has a key colour and a pair of flame buffers of its own, so a mix-up between the
    // players would show.
    const Ship ships[] = {{&Pl1Dat, Ship1Ptr, 0xFFFB, Booster1Adr}, {&Pl2Dat, Ship2Ptr, 0xEFFB, Booster2Adr}};
    for (const Ship& ship : ships) {
        for (int tilt = 0; tilt < 7; ++tilt) {
            ship.player->tilt = tilt;
            for (const Case& c : cases) {
                Countr = c.countr;
                PrintPlayer(ship.player, ship.image, ship.key);
                // Read again after each print, because PrintPlayer chooses the pictures anew from
                // the tilt and the pulse.
                const uint16_t* halves[2] = {Sprite1Adr[PlayerIndex(ship.player)],
                                             Sprite2Adr[PlayerIndex(ship.player)]};
                // Counts the key pixels found, so the colour checks cannot pass merely because a
                // picture has no flame.
                int burning = 0;
                for (int h = 0; h < 2; ++h) {
                    const uint16_t* rows = halves[h] + kShipBodyRows * kShipWidth;
                    for (int k = 0; k < kFlamePixels; ++k) {
                        if (rows[k] == ship.key) {
                            ++burning;
                            EXPECT_EQ(ship.flame[h][k], c.flame) << "Countr " << c.countr;
                        } else {
                            EXPECT_EQ(ship.flame[h][k], rows[k]);
                        }
                    }
                }
                EXPECT_GT(burning, 0) << "tilt " << tilt << ": the picture has a flame";
            }
        }
    }
}
