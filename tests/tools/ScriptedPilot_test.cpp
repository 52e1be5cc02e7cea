// The scripted pilot of zeph-recorddemo and the playthrough: what it answers
// for a ship among bullets, entrances and crowds, flown here by a small model
// of the ship's own movement (two pixels a tick on each axis held, two ticks
// a frame) in a world without data files.
#include <gtest/gtest.h>

#include "tests/game/core/EnemyTestWorld.h"
#include "tools/pilot/ScriptedPilot.h"

namespace {

// Puts player 1 at a screen position in play.
void PlaceShip(int x, int y) {
    Pl1Dat.state = PlayerState_Play;
    Pl1Dat.x = x;
    Pl1Dat.y = y;
    Pl1Dat.worldX = XCoord - 256 + x;
    Pl1Dat.worldY = y;
    Pl1Dat.novas = 3;
    Pl2Dat.state = PlayerState_Out;
}

// One tick of the ship's movement for the held bits, within its reach.
void MoveShip(uint8_t bits) {
    if ((bits & PlayerInput_Up) && Pl1Dat.y > 258) Pl1Dat.y -= 2;
    if ((bits & PlayerInput_Down) && Pl1Dat.y < 480) Pl1Dat.y += 2;
    if ((bits & PlayerInput_Right) && Pl1Dat.x < 512) Pl1Dat.x += 2;
    if ((bits & PlayerInput_Left) && Pl1Dat.x > 256) Pl1Dat.x -= 2;
    Pl1Dat.worldX = XCoord - 256 + Pl1Dat.x;
    Pl1Dat.worldY = Pl1Dat.y;
}

// The bullet hit test with no margin: the strictest the game uses.
bool BulletHits(const BulletStruct& b) {
    const int bx = b.x >> 16, by = b.y >> 16;
    return Pl1Dat.worldY < by && by <= Pl1Dat.worldY + 23 && Pl1Dat.worldX < bx && bx <= Pl1Dat.worldX + 25;
}

TEST(ScriptedPilot, FliesClearOfBulletsComingAtTheShip) {
    // Bullets aimed at the ship's middle: from above, from the side, aslant.
    struct Case {
        const char* name;
        int dx, dy;           // start relative to the ship's middle, pixels
        int speedX, speedY;   // 16.16 pixels a tick
    } cases[] = {
        {"from above", 0, -60, 0, 3 << 16},
        {"from the left", -70, 0, 3 << 16, 0},
        {"aslant from above right", 50, -50, -(2 << 16), 2 << 16},
        {"fast from above", 0, -90, 0, 5 << 16},
    };
    for (const Case& c : cases) {
        enemy_test::ResetWorld();
        // Where the ship wants to be in its first frames: under an enemy high
        // above, on its cruising row; only the bullet can move it away.
        PlaceShip(384, 392);
        EnemyStruct& above = EneDat[0];
        above.x = (Pl1Dat.worldX + 22) << 16;
        above.kind = EnemyKind_Ordinary;
        above.hitPoints = 3;
        above.boxLeft = static_cast<int16_t>(Pl1Dat.worldX + 14);
        above.boxRight = static_cast<int16_t>(Pl1Dat.worldX + 30);
        above.boxTop = static_cast<int16_t>(270);
        above.boxBottom = static_cast<int16_t>(286);
        zeph_pilot::Pilot pilot(0);
        zeph_pilot::Options options;
        options.useNovas = false;
        BulletStruct& b = BulDat[0];
        b.x = (Pl1Dat.worldX + 13 + c.dx) << 16;
        b.y = (Pl1Dat.worldY + 12 + c.dy) << 16;
        b.speedX = c.speedX;
        b.speedY = c.speedY;
        for (int frame = 0; frame < 40; ++frame) {
            const uint8_t bits = pilot.Decide(options);
            for (int tick = 0; tick < 2; ++tick) {
                MoveShip(bits);
                b.x += b.speedX;
                b.y += b.speedY;
                ASSERT_FALSE(BulletHits(b)) << c.name << ": hit in frame " << frame;
            }
        }
    }
}

TEST(ScriptedPilot, SteersIntoTheEntranceSquareOnlyWhenAskedTo) {
    for (bool seek : {true, false}) {
        enemy_test::ResetWorld();
        PlaceShip(300, 460);
        GroundStruct& entrance = GroDat[0];
        entrance.x = static_cast<uint16_t>(XCoord - 256 + 470);
        entrance.y = 224;
        entrance.type = GroundType_Entrance;
        entrance.flags = GroundFlag_NoHit;
        zeph_pilot::Pilot pilot(0);
        zeph_pilot::Options options;
        options.seekEntrances = seek;
        bool inside = false;
        // The entrance scrolls down a row a frame from above the screen to its bottom.
        for (int frame = 0; frame < 280 && !inside; ++frame) {
            const uint8_t bits = pilot.Decide(options);
            MoveShip(bits);
            MoveShip(bits);
            entrance.y = static_cast<uint16_t>(entrance.y + 1);
            inside = Pl1Dat.worldX > entrance.x - 16 && Pl1Dat.worldX < entrance.x + 16 &&
                     Pl1Dat.worldY > entrance.y - 16 && Pl1Dat.worldY < entrance.y + 16;
        }
        EXPECT_EQ(inside, seek) << (seek ? "the ship never reached the square" : "the ship took an entrance unasked");
    }
}

TEST(ScriptedPilot, FiresInVolleysAndSendsANovaIntoACrowdOnlyNowAndThen) {
    enemy_test::ResetWorld();
    PlaceShip(384, 420);
    zeph_pilot::Pilot pilot(0);
    zeph_pilot::Options options;
    int firing = 0, novas = 0;
    for (int frame = 0; frame < 64; ++frame) {
        const uint8_t bits = pilot.Decide(options);
        firing += (bits & PlayerInput_Fire) != 0;
        novas += (bits & PlayerInput_Nova) != 0;
    }
    EXPECT_GT(firing, 32);
    EXPECT_LT(firing, 64) << "a pause between volleys";
    EXPECT_EQ(novas, 0) << "nothing near the ship";

    // Five air enemies around the ship.
    for (int i = 0; i < 5; ++i) {
        EnemyStruct& e = EneDat[i];
        e.x = (Pl1Dat.worldX - 40 + 24 * i) << 16;
        e.kind = EnemyKind_Ordinary;
        e.hitPoints = 3;
        e.boxLeft = static_cast<int16_t>(Pl1Dat.worldX - 40 + 24 * i);
        e.boxRight = static_cast<int16_t>(e.boxLeft + 16);
        e.boxTop = static_cast<int16_t>(Pl1Dat.worldY - 60);
        e.boxBottom = static_cast<int16_t>(e.boxTop + 16);
    }
    for (int frame = 0; frame < 64; ++frame) novas += (pilot.Decide(options) & PlayerInput_Nova) != 0;
    EXPECT_EQ(novas, 1) << "one nova, then a pause";

    Pl1Dat.novas = 0;
    zeph_pilot::Pilot empty(0);
    EXPECT_EQ(empty.Decide(options) & PlayerInput_Nova, 0) << "no novas left";
}

TEST(ScriptedPilot, AShipOutOfPlayGetsNoInput) {
    enemy_test::ResetWorld();
    zeph_pilot::Options options;
    for (uint8_t state : {PlayerState_Exploding, PlayerState_Entering, PlayerState_GameOver, PlayerState_Out}) {
        PlaceShip(384, 420);
        Pl1Dat.state = state;
        zeph_pilot::Pilot pilot(0);
        EXPECT_EQ(pilot.Decide(options), 0) << int(state);
    }
}

}  // namespace
