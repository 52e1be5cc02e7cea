/*
 * Runs the game's own enemy routines on the global records and checks placement, wave lists,
 * movement and damage by reading EneDat back. The usual course is ResetWorld, then placement
 * through DoePut, PuttIn or ConEne, then EnemyFrame or HitAndRun, then the comparison. DoePut
 * fills from the top, so the first enemy placed in a fresh world sits in slot 23, the slot looked
 * at most here. ResetWorld leaves the renderer mode, the frame call type and the background and
 * picture pointers alone, so tests that change the renderer mode set it back to -1 at their end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/core/Paths.h"
#include "game/core/PolygonRenderer.h"
#include "tests/game/core/EnemyTestWorld.h"

using namespace enemy_test;

namespace {

// A slot is in use exactly when its x is not 0, so the position doubles as the occupancy mark.
int Occupied() {
    int n = 0;
    for (const EnemyStruct& e : EneDat) n += e.x != 0;
    return n;
}

}  // namespace

// The same table value gives different hit points by setting: 3 becomes 2 for one player at
// difficulty 1, stays 3 for two players, and doubles to 6 for two players at difficulty 3. Large
// values level off, at 127 for two players (127 would double to 254) and at 96 for one, which 89
// reaches at difficulty 3.
TEST(EnemyPlacement, HitPointsFollowDifficultyAndPlayerCount) {
    struct Case {
        int table, difficulty;
        bool twoPlayers;
        int placed;
    } cases[] = {
        {3, 1, false, 2},    {7, 1, false, 5},    {31, 1, false, 23}, {47, 1, false, 35}, {89, 1, false, 67},
        {1, 1, false, 1},    {127, 1, false, 96}, {127, 3, false, 96}, {127, 3, true, 127}, {3, 3, true, 6},
        {89, 3, false, 96},  {0, 3, false, 0},    {3, 1, true, 3},
    };
    for (const Case& c : cases) {
        ResetWorld();
        // Both settings must be written after ResetWorld, which puts the difficulty at 1 and
        // TwoPla at 255.
        optionDifficulty = c.difficulty;
        TwoPla = c.twoPlayers ? 255 : 0;
        EXPECT_EQ(PlacedHitPoints(c.table), c.placed) << c.table << " on " << c.difficulty;
    }
}

TEST(EnemyPlacement, DoePutTakesTheHighestFreeSlotAndDropsWhenAllAreTaken) {
    ResetWorld();
    DoePut(100, -40, EnemyKind_Small, 0, nullptr);
    EXPECT_NE(EneDat[23].x, 0);
    // Wave x below 1000 is a screen column, so the camera is added: 100 + 304 = 404. Wave y gets
    // an offset of 256, so -40 is stored as 216.
    EXPECT_EQ(WholeX(23), 100 + XCoord);
    EXPECT_EQ(WholeY(23), 216);
    EXPECT_EQ(EneDat[23].width, 32);
    EXPECT_EQ(EneDat[23].scoreHigh, 0x01);   // 100 points
    DoePut(1144, -48, EnemyKind_Large, 0, nullptr);   // background column 144
    // A wave x from 1000 up names a column of the map instead, and the camera plays no part: 1144
    // - 1000 + 256 = 400.
    EXPECT_EQ(WholeX(22), 400);
    // Two of the 24 slots are taken, so 22 of these 30 fit and the last 8 are dropped. Slot 23
    // still holding the small enemy shows that a full table is not overwritten.
    for (int i = 0; i < 30; ++i) DoePut(50, 10, EnemyKind_Swinger, 0, nullptr);
    EXPECT_EQ(Occupied(), kEnemySlots);
    EXPECT_EQ(EneDat[23].kind, EnemyKind_Small);
    // While no player is in play nothing is placed outside the demo.
    ResetWorld();
    NonEne = 255;
    DoePut(50, 10, EnemyKind_Swinger, 0, nullptr);
    EXPECT_EQ(Occupied(), 0);
    // A bug placed without a path flies freely, the sign of param its direction.
    ResetWorld();
    // The sign and the size of param part ways here: -kOne is stored as a positive kOne, and the
    // negative direction moves into counter.
    DoePut(50, 10, EnemyKind_Bug, -kOne, nullptr);
    EXPECT_EQ(EneDat[23].timer, 1);
    EXPECT_EQ(EneDat[23].param, kOne);
    EXPECT_LT(EneDat[23].counter, 0);
    // A kind outside the table is placed, not read past the table, and ignored.
    ResetWorld();
    DoePut(50, 10, 40, 0, nullptr);
    EnemyFrame();
    EXPECT_EQ(EneDat[23].kind, 40);
    EXPECT_EQ(EneDat[23].image, nullptr);
}

TEST(EnemyWaves, ConEneTakesDueEntriesWhileTheMapScrollsAndStopsAtTheEnd) {
    static const WaveStruct list[] = {
        {990, 100, -40, EnemyKind_Small, nullptr},
        {1000, 120, -40, EnemyKind_Small, nullptr},
        {1000, -1, 0, 0, nullptr},
        {1000, 200, -40, EnemyKind_Small, nullptr},
        {1010, 1100, 0, EnemyKind_Tank, nullptr},
        {kWaveEnd, 0, 0, 0, nullptr},
        {0, 50, 50, EnemyKind_Swinger, nullptr},   // past the end: never read
    };
    ResetWorld();
    EneAdr = list;
    StpScr = 0;
    // With StpScr at 0 the read pointer must stay put, although entries are already due at YCoord
    // 1000.
    ConEne();
    EXPECT_EQ(EneAdr, list);
    StpScr = 1;
    ConEne();
    // One call takes the entries with triggers up to 1000, four in all, and leaves the one at
    // 1010. The third has x -1, which empties the table, so the fourth enemy gets slot 23 again.
    EXPECT_EQ(EneAdr, list + 4);
    EXPECT_EQ(Occupied(), 1);   // the clear-all took the first two
    EXPECT_EQ(WholeX(23), 200 + XCoord);
    YCoord = 40000;
    // The first call takes the entry at 1010. The further calls must leave EneAdr on the kWaveEnd
    // entry, or the swinger after it would be placed and the count would be 3.
    for (int i = 0; i < 3; ++i) ConEne();
    EXPECT_EQ(EneAdr, list + 5);
    EXPECT_EQ(WholeX(22), 1100 - 744);
    EXPECT_EQ(Occupied(), 2);
}

TEST(EnemyWaves, ListsAndPathsEndWhereTheyShould) {
    const struct {
        const WaveStruct* list;
        int count;
    } lists[] = {{PrEne0, kSurfaceWaves}, {ApEne1, ApEne1Count}, {ApEne2, ApEne2Count}, {ApEne3, ApEne3Count},
                 {ApeAir, ApeAirCount},   {Apenes, ApenesCount}, {ApeFin, ApeFinCount}};
    for (const auto& l : lists) {
        // ConEne reads forward from one pointer, so an entry with a smaller trigger than the one
        // before it would come late. Equal triggers are allowed and are taken in the same call.
        for (int i = 1; i < l.count; ++i) EXPECT_LE(l.list[i - 1].trigger, l.list[i].trigger);
        EXPECT_EQ(l.list[l.count - 1].trigger, kWaveEnd);
        for (int i = 0; i < l.count - 1; ++i) {
            const WaveStruct& w = l.list[i];
            if (w.x == kWaveClearAll) continue;
            const bool needsPath = w.kind == EnemyKind_Ordinary || w.kind == EnemyKind_Train;
            // Ordinary enemies and trains must have a path, and other kinds must not. A bug may
            // have one or not: for it the right side repeats the left, so the check passes either
            // way.
            EXPECT_EQ(w.path != nullptr, needsPath || (w.kind == EnemyKind_Bug && w.path)) << i;
        }
    }
    // The large-enemy sequences land in slots 23 to 20.
    for (int start : {0, 1}) {
        ResetWorld();
        // Finds the first entry at or after the given trigger. The search needs no bound because
        // the list ends with kWaveEnd, which lies above both values.
        const WaveStruct* seq = ApEne1;
        while (seq->trigger < (start ? 7798 : 2598)) ++seq;
        EneAdr = seq;
        // Three lines past the first trigger makes the whole short sequence due in a single ConEne
        // call.
        YCoord = seq->trigger + 3;
        // A full table would make DoePut drop the new enemies. Ending with just four slots in use
        // therefore proves that the sequence cleared the table before placing its own.
        for (int i = 0; i < 24; ++i) EneDat[i].x = 1 << 16;
        ConEne();
        EXPECT_EQ(EneDat[23].kind, EnemyKind_Explosion);
        EXPECT_EQ(EneDat[22].kind, EnemyKind_Explosion);
        EXPECT_EQ(EneDat[21].kind, EnemyKind_Large);
        EXPECT_EQ(EneDat[20].kind, EnemyKind_Large);
        EXPECT_EQ(WholeY(21), 256 - 48);
        EXPECT_EQ(Occupied(), 4);
    }
}

// A few frames of each kind against positions worked out by hand.
TEST(EnemyMovement, EachKindMovesAsItsRulesSay) {
    // Four words make one leg. The first is the number of calls, negative for movement along x and
    // positive along y, and the second is the pixels per call. From x 304, three calls of 2 reach
    // 310. From y 296, two calls of 3 plus five lines of scroll reach 307. The leg with count 0
    // ends the track, so the sixth call removes the train.
    static constexpr int16_t track[] = {-3, 2, 32, 0, 2, 3, 32, 0, 0, 0, 0, 0};
    struct Case {
        const char* name;
        int kind;
        int x, y;   // wave x and y
        const int16_t* path;
        int frames;
        int expectX, expectY;   // world x, y + 256 after the frames; -1: removed
    } cases[] = {
        {"ordinary, 4 pixels a call to the right", EnemyKind_Ordinary, -30, 40, Rou000, 3, 274 + 12, 296},
        {"ordinary at the end of its path", EnemyKind_Ordinary, -30, 40, Rou000 + 16, 1, -1, -1},
        {"weapon ship, 1.25 rows a call", EnemyKind_WeaponShip, 100, -44, nullptr, 4, 0, 212 + 5},
        {"train, 3 calls along x, 2 along y", EnemyKind_Train, 1048, 40, track, 5, 310, 307},
        {"train at the end of its track", EnemyKind_Train, 1048, 40, track, 6, -1, -1},
        {"SCARPIO, the scroll and one row every other call", EnemyKind_Scarpio, 100, -50, nullptr, 4, 0, 206 + 6},
        {"small, 4 rows a call while diving", EnemyKind_Small, 100, -28, nullptr, 3, 0, 228 + 12},
        {"small placed above row 225 goes at once", EnemyKind_Small, 100, -40, nullptr, 1, -1, -1},
        {"swinger, 3 rows a call", EnemyKind_Swinger, 100, -32, nullptr, 2, 0, 224 + 6},
    };
    for (const Case& c : cases) {
        ResetWorld();
        DoePut(static_cast<short>(c.x), static_cast<short>(c.y), static_cast<short>(c.kind), 0, c.path);
        // The map scrolls one line per frame here, and some kinds ride along: SCARPIO gains 4 rows
        // of scroll and 2 of its own in 4 calls, 206 + 6.
        for (int i = 0; i < c.frames; ++i) EnemyFrame();
        if (c.expectY < 0) {
            EXPECT_EQ(EneDat[23].x, 0) << c.name;
            continue;
        }
        ASSERT_NE(EneDat[23].x, 0) << c.name;
        // An expected x of 0 means the column is not checked, which cannot clash with a real
        // position because x 0 marks a free slot.
        if (c.expectX) {
            EXPECT_EQ(WholeX(23), c.expectX) << c.name;
        }
        EXPECT_EQ(WholeY(23), c.expectY) << c.name;
    }
}

TEST(EnemyMovement, TanksDriveOnlyOnTheRoadColour) {
    static uint16_t background[384 * 256];
    MORVANE::PolygonRenderer::enable_state = 0;
    for (bool road : {true, false}) {
        ResetWorld();
        BackgroundPtr = background;
        for (uint16_t& p : background) p = road ? kRoadColour : 0x1234;
        DoePut(1100, 100, EnemyKind_Tank, 0, nullptr);
        const int y = WholeY(23);
        for (int i = 0; i < 5; ++i) EnemyFrame();
        // On the road the tank drives up one row a call and the scroll carries it down one, so y
        // stands still. Off the road only the scroll acts, giving 5 rows in 5 calls.
        EXPECT_EQ(WholeY(23), road ? y : y + 5) << road;
        // One row of the picture appears per call, on the road or off it.
        EXPECT_EQ(EneDat[23].height, 5);   // rising out of its hangar
        EXPECT_EQ(EneDat[23].flags & EnemyFlag_Ground, EnemyFlag_Ground);
    }
    // Without a background no road is found.
    ResetWorld();
    BackgroundPtr = nullptr;
    DoePut(1100, 100, EnemyKind_Tank, 0, nullptr);
    EnemyFrame();
    // Placed at 100 + 256 = 356, the tank drifts one row with the scroll, just as on ground of
    // another colour.
    EXPECT_EQ(WholeY(23), 357);
    // With the polygon renderer alone, a tile colour of 0 counts as road.
    MORVANE::PolygonRenderer::enable_state = 1;
    FrameCallType = FrameCall_Game;
    ResetWorld();
    DoePut(1100, 100, EnemyKind_Tank, 0, nullptr);
    EnemyFrame();
    // BackgroundPtr is still null here, so the road can only come from the tile lookup, and the
    // tank holds its row at 356.
    EXPECT_EQ(WholeY(23), 356);
    MORVANE::PolygonRenderer::enable_state = -1;
    FrameCallType = FrameCall_None;
}

// With the scroll held a tank on the road climbs the screen; ground above the
// newest line of the map is not known, so it stops at the top instead of
// taking the oldest lines of the background ring (or an empty tile row) for
// road.
TEST(EnemyMovement, ATankStopsAtTheTopOfTheKnownGround) {
    static uint16_t background[384 * 256];
    // The whole ring is road, so colour alone would never stop the tank. Only the limit of the
    // known ground can.
    for (uint16_t& p : background) p = kRoadColour;
    struct Case {
        const char* name;
        int enableState;
        int stopsAt;   // y of the tank once it stands
    } cases[] = {
        {"software background, the line ahead is screen line 0", 0, 256},
        {"polygon renderer alone, the newest tile row reaches up to y 241", 1, 240},
    };
    for (const Case& c : cases) {
        MORVANE::PolygonRenderer::enable_state = c.enableState;
        FrameCallType = c.enableState == 1 ? FrameCall_Game : FrameCall_None;
        ResetWorld();
        BackgroundPtr = background;
        // The edge of the newest tile row depends on the tile phase, so it is fixed at 0 to make
        // the expected 240 exact.
        MORVANE::PolygonRenderer::Access().tilePhase = 0;
        StpScr = 0;
        DoePut(1100, 100, EnemyKind_Tank, 0, nullptr);
        // The tank starts at 356 and climbs one row a call, so it needs 100 calls to reach 256 or
        // 116 to reach 240. The remaining calls show that it stays there.
        for (int i = 0; i < 200; ++i) EnemyFrame();
        ASSERT_NE(EneDat[23].x, 0) << c.name;
        EXPECT_EQ(WholeY(23), c.stopsAt) << c.name;
    }
    MORVANE::PolygonRenderer::enable_state = -1;
    FrameCallType = FrameCall_None;
    BackgroundPtr = nullptr;
}

// Frame words whose height bits name more rows than the train or bug pictures
// have draw at most the full picture: nothing around the picture set shows.
TEST(EnemyMovement, TrainAndBugHeightsStopAtTheirPictures) {
    constexpr uint16_t kOutside = 0xDEAD;
    constexpr int kScreenPixels = 288 * 256;
    std::vector<uint16_t> screens(2 * kScreenPixels);
    // The screen and picture globals will point into vectors local to this test, so the old values
    // are kept and put back before those vectors are freed.
    uint16_t* const keptScreens[2] = {ScreenPtr0, ScreenPtr1};
    uint16_t* const keptTrain = TrainPtr;
    uint16_t* const keptBug = BugPtr;
    ScreenPtr0 = screens.data();
    ScreenPtr1 = screens.data() + kScreenPixels;
    PxShWdGL = 288;
    MORVANE::PolygonRenderer::enable_state = 0;
    struct Case {
        const char* name;
        int kind;
        int16_t frameWord;   // tunnel exit from below (bit 128), more rows than the picture
        // A train picture is 32 rows of 32 two-byte pixels, 2048 bytes, and a bug picture is 16 by
        // 16, 512 bytes. The heights asked for, such as 40 or 24, would read beyond one picture.
        int pictureBytes;    // the kind's picture set
        int fullRows;
    } cases[] = {
        {"train", EnemyKind_Train, 128 | 40, 5 * 2048, 32},
        {"train, every height bit", EnemyKind_Train, 128 | 63, 5 * 2048, 32},
        {"bug", EnemyKind_Bug, 128 | 24, 2 * 512, 16},
        {"bug, every height bit", EnemyKind_Bug, 128 | 31, 2 * 512, 16},
    };
    for (const Case& c : cases) {
        ResetWorld();
        // The picture set in the middle of a larger block marked outside it.
        const int pad = 8192;
        // The padding is 8192 pixels on both sides, so a read that overshoots the set picks up the
        // marker value and carries it to the screen instead of leaving the block.
        std::vector<uint16_t> block(size_t(pad + c.pictureBytes / 2 + pad), kOutside);
        std::fill(block.begin() + pad, block.begin() + pad + c.pictureBytes / 2, uint16_t(0x0841));
        TrainPtr = BugPtr = block.data() + pad;
        std::fill(screens.begin(), screens.end(), uint16_t(0));
        // The train's leg lasts 4 calls at speed 0, so the single frame below draws it where it
        // was placed.
        const int16_t track[] = {4, 0, c.frameWord, 0, 0, 0, 0, 0};
        DoePut(1048, 60, static_cast<short>(c.kind), 0, track);
        EnemyFrame();
        ASSERT_NE(EneDat[23].x, 0) << c.name;
        EXPECT_EQ(EneDat[23].height, c.fullRows) << c.name;
        EXPECT_EQ(std::count(screens.begin(), screens.end(), kOutside), 0) << c.name;
        // Without this check a kind that drew nothing at all would pass the test above it.
        EXPECT_GT(std::count(screens.begin(), screens.end(), uint16_t(0x0841)), 0) << c.name;
    }
    MORVANE::PolygonRenderer::enable_state = -1;
    ScreenPtr0 = keptScreens[0];
    ScreenPtr1 = keptScreens[1];
    TrainPtr = keptTrain;
    BugPtr = keptBug;
}

// The circle is split into 16 frames of 22.5 degrees, clockwise from straight up at 0. For this
// routine speedX is the sideways speed and param the vertical one, positive downwards, so equal
// parts right and up give frame 2.
TEST(EnemyMovement, PitchFramesFollowTheDirectionOfFlight) {
    struct Case {
        int32_t speedX, param;
        int frame;
    } cases[] = {
        {0, 0, 4},               // no speed: divides by 64
        {0, -4 * kOne, 0},       // climbing
        {0, 4 * kOne, 8},        // diving
        {kOne, 0, 4},            // right
        {-kOne, 0, 12},          // left
        {kOne, -kOne, 2},        // right and up at 45 degrees
        {-kOne, kOne, 10},       // left and down
    };
    for (const Case& c : cases) {
        EneDat[0].speedX = c.speedX;
        EneDat[0].param = c.param;
        CPitch(0);
        EXPECT_EQ(EneDat[0].frame, c.frame) << c.speedX << "," << c.param;
    }
}

TEST(EnemyHits, AHitTakesPointsOrDestroysWithTheKindsExplosion) {
    // A leg of 100 calls at speed 0 keeps the train in place and alive for the whole case.
    static constexpr int16_t track[] = {100, 0, 32, 0, 0, 0, 0, 0};
    struct Case {
        const char* name;
        int kind;
        const int16_t* path;
        int hitPoints;
        bool explodes;   // the plain explosion: dying 8
    } cases[] = {
        {"swinger", EnemyKind_Swinger, nullptr, 3, true},
        {"small", EnemyKind_Small, nullptr, 3, true},
        {"masked ordinary", EnemyKind_MaskedOrdinary, nullptr, 3, true},
        {"tank", EnemyKind_Tank, nullptr, 7, false},
        {"train", EnemyKind_Train, track, 7, false},
        {"SCARPIO", EnemyKind_Scarpio, nullptr, 47, false},
        {"weapon ship", EnemyKind_WeaponShip, nullptr, 31, false},
    };
    for (const Case& c : cases) {
        ResetWorld();
        // ResetWorld does not clear these totals, so a kill from the previous case would otherwise
        // be counted again.
        counterTanksDestroyed = counterTrainsDestroyed = counterScarpiosDestroyed = 0;
        DoePut(100, 50, static_cast<short>(c.kind), 0, c.path);
        EnemyStruct& e = EneDat[23];
        // With difficulty 1 and two players, as ResetWorld sets them, the swinger has 3 hit
        // points.
        EXPECT_EQ(e.hitPoints, c.hitPoints) << c.name;
        HitAndRun(23, 1);
        EXPECT_EQ(e.hitPoints, c.hitPoints - 1) << c.name;
        EXPECT_EQ(e.damage, 0) << c.name;
        EXPECT_EQ(e.dying, 0) << c.name;
        EXPECT_EQ(e.flags & EnemyFlag_Unshootable, 0) << c.name;
        // One point is already gone, so damage equal to the full value ends below zero: for the
        // swinger 3 - 1 - 3 = -1.
        HitAndRun(23, c.hitPoints);
        EXPECT_LT(e.hitPoints, 0) << c.name;
        EXPECT_EQ(e.flags & EnemyFlag_Unshootable, EnemyFlag_Unshootable) << c.name;
        if (c.explodes) {
            EXPECT_EQ(e.dying, 8) << c.name;
            EXPECT_EQ(e.image, ExplosionPtr) << c.name;
            // The explosion has to finish and free the slot within 16 frames.
            for (int i = 0; i < 16; ++i) EnemyFrame();
            EXPECT_EQ(e.x, 0) << c.name;
        }
        EXPECT_EQ(counterScarpiosDestroyed, c.kind == EnemyKind_Scarpio ? 1 : 0) << c.name;
        EXPECT_EQ(counterTanksDestroyed, c.kind == EnemyKind_Tank ? 1 : 0) << c.name;
        EXPECT_EQ(counterTrainsDestroyed, c.kind == EnemyKind_Train ? 1 : 0) << c.name;
    }
}

TEST(EnemyHits, TheLastOrdinaryLeavesAWeaponBoxAndAShipLeavesOneToo) {
    for (bool alone : {true, false}) {
        ResetWorld();
        DoePut(100, 50, EnemyKind_Ordinary, 0, Rou000);
        // The second ordinary goes to slot 22 and survives, so the one shot in slot 23 is no
        // longer the last of its kind.
        if (!alone) DoePut(200, 50, EnemyKind_Ordinary, 0, Rou002);
        HitAndRun(23, 1);
        EXPECT_EQ(EneDat[23].dying, 8);
        // Stops at the frame where the record either turns into another kind or is freed, before a
        // new box can run a frame and change its fields.
        for (int i = 0; i < 16 && EneDat[23].kind == EnemyKind_Ordinary && EneDat[23].x; ++i) EnemyFrame();
        if (alone) {
            EXPECT_EQ(EneDat[23].kind, EnemyKind_WeaponBox);
            EXPECT_EQ(EneDat[23].timer, 10);
        } else {
            EXPECT_EQ(EneDat[23].x, 0);
        }
    }
    // A weapon ship's wreck becomes a box; right of column 135 it drifts left.
    ResetWorld();
    DoePut(0, 50, EnemyKind_WeaponShip, 0, nullptr);
    // Placing the ship and then setting x puts it at screen column 200, well right of column 135,
    // so the box has to drift left.
    EneDat[23].x = (XCoord + 200) << 16;
    HitAndRun(23, 40);
    EXPECT_EQ(EneDat[23].frame, 5);
    for (int i = 0; i < 14 && EneDat[23].kind == EnemyKind_WeaponShip; ++i) EnemyFrame();
    const EnemyStruct& box = EneDat[23];
    ASSERT_EQ(box.kind, EnemyKind_WeaponBox);
    EXPECT_LT(box.speedX, 0);
    EXPECT_LT(box.counter, 0);
    // Only bits 1 and 2 may be set, so the box's timer is 0, 2, 4 or 6.
    EXPECT_EQ(box.timer & ~6, 0);
    EnemyFrame();
    EXPECT_EQ(box.flags & EnemyFlag_Unshootable, EnemyFlag_Unshootable);
}

TEST(EnemyHits, AnExplodingEnemyIgnoresItsKindEvenTheScroll) {
    ResetWorld();
    DoePut(100, 50, EnemyKind_Swinger, 0, nullptr);
    HitAndRun(23, 10);
    // Taken after the frame in which the hit landed, so what is compared is the explosion alone.
    // The scroll is running, and a swinger's own rule would add 3 rows a call.
    const int32_t x = EneDat[23].x, y = EneDat[23].y;
    EnemyFrame();
    EnemyFrame();
    EXPECT_EQ(EneDat[23].x, x);
    EXPECT_EQ(EneDat[23].y, y);
    // A tank rides the scroll while its kind runs; exploding, it stands.
    for (int dying : {0, 8}) {
        ResetWorld();
        DoePut(100, 50, EnemyKind_Tank, 0, nullptr);
        // Setting dying by hand starts the explosion without damage, so both passes of the loop
        // differ in this one field.
        EneDat[23].dying = static_cast<uint8_t>(dying);
        const int32_t tankY = EneDat[23].y;
        EnemyFrame();
        EXPECT_EQ(EneDat[23].y - tankY, dying ? 0 : StpScr << 16) << "dying " << dying;
    }
}

TEST(EnemyMovement, ASwingersSpeedStopsAtItsMaximum) {
    // Steering after a decay leaves the speed off the acceleration's steps;
    // it must still stop at 3 pixels a call.
    constexpr int32_t kMax = 3 * kOne;
    ResetWorld();
    // Players this far right keep the pull in one direction, so the speed builds up towards the
    // positive limit.
    Pl1Dat.worldX = Pl2Dat.worldX = 2000;   // far right
    Pl1Dat.worldY = Pl2Dat.worldY = 300;
    DoePut(100, -32, EnemyKind_Swinger, 0, nullptr);
    EnemyStruct& e = EneDat[23];
    bool decayed = false, steeredAgain = false, reached = false;
    // The swinger falls 3 rows a call from y 224. It passes 330, where the decay starts, after 36
    // calls, and 400 after 59. At call 90 it is at 494, still short of 510, where even the player
    // moved to 480 would count as passed.
    for (int i = 0; i < 90 && e.x != 0; ++i) {
        if (WholeY(23) - 30 >= 300) decayed = true;   // below both: the speed decays
        if (decayed && WholeY(23) > 400) {
            Pl2Dat.worldY = 480;   // one player below it again: it steers
            steeredAgain = true;
        }
        const int32_t x = e.x;
        EnemyFrame();
        if (e.x == 0) break;
        ASSERT_LE(e.param, kMax) << "call " << i;
        // Checks the distance really moved as well as the stored speed, since a clamp applied
        // after the move would let one step go too far.
        ASSERT_LE(e.x - x, kMax) << "call " << i;
        // Counts only a maximum reached after the decay. The first run-up does not show that the
        // limit holds from an uneven speed.
        reached = reached || (steeredAgain && e.param == kMax);
    }
    EXPECT_TRUE(steeredAgain);
    EXPECT_TRUE(reached) << "and reaches it again";
}

TEST(EnemyMovement, APassEndEntryStopsTheRestOfThisFrameOnly) {
    // The first entry, -1 with 0, ends the pass. The second moves the enemy, and the closing -1
    // with 1 is not reached in two frames.
    static constexpr int16_t path[] = {-1, 0, 0, 0, 5, 232, 0, 0, -1, 1};
    ResetWorld();
    // PuttIn names the slot, which fixes the order: slot 10 has to run before slot 12 for its
    // entry to hold the other back.
    PuttIn(100, 50, EnemyKind_Ordinary, 0, 10, path);
    PuttIn(100, 80, EnemyKind_Swinger, 0, 12, nullptr);
    const int32_t swingerY = EneDat[12].y;
    EnemyFrame();
    EXPECT_EQ(EneDat[12].y, swingerY);   // later slots wait for the next frame
    EnemyFrame();
    // One step of 4 pixels after two frames shows that the first frame spent its turn on the
    // pass-end entry without moving.
    EXPECT_EQ(WholeX(10), 100 + XCoord + 4);
    EXPECT_NE(EneDat[12].y, swingerY);
}
