#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "game/core/AmigaGfx.h"
#include "game/core/Enemies.h"
#include "game/core/Flow.h"
#include "game/core/Grounds.h"
#include "game/core/Palettes.h"
#include "game/core/Players.h"
#include "game/core/PolygonRenderer.h"
#include "game/core/Tiles.h"
#include "tests/game/core/CoreTestSupport.h"
#include "tests/game/core/EnemyTestWorld.h"

// The sample set's stage maps and tile sets as the game reads them.
namespace {

std::vector<unsigned char> SampleFile(const std::string& name) {
    return zeph_test::ReadBytes(core_test::ResFolder() + "/" + name);
}

struct Stage {
    int number;
    std::vector<unsigned char> map;
    std::vector<unsigned char> firstHalf, secondHalf;

    explicit Stage(int n) : number(n) {
        const std::string s = std::to_string(n);
        map = SampleFile("STAGE" + s);
        firstHalf = SampleFile("BACK" + s + (n == 3 ? "S.B" : "F.B"));
        secondHalf = SampleFile("BACK" + s + (n == 3 ? "F.B" : "S.B"));
    }
    int Entry(int row, int column) const {
        const size_t at = static_cast<size_t>(row * kMapRowBytes + column * 2);
        return map[at] << 8 | map[at + 1];
    }
    int Tile(int row, int column) const { return Entry(row, column) / 80; }
    // The colour number of pixel (x, y) of a tile.
    int Pixel(int tile, int x, int y) const {
        const std::vector<unsigned char>& file = tile < 256 ? firstHalf : secondHalf;
        return static_cast<int>(ExtractAmigaPixel(file.data() + (tile % 256) * 160, 16, 16, 5, x, y));
    }
};

// A started one-player game whose ground targets are read from a sample map.
class StageMaps : public testing::Test {
protected:
    core_test::ManagerHolder manager{StateId_InGame};
    std::vector<uint8_t> map;

    void SetUp() override {
        core_test::StartGroundTargetGame(manager);
    }
    void UseMap(const Stage& s) {
        map.assign(s.map.begin(), s.map.end());
        StageTilePtr = map.data();
        Stagen = s.number;
    }
    // Reads row `row` as the game does when row + 1 has scrolled in, at the
    // scroll position it has then.
    void ReadRow(int row) {
        ChrCnt = 0;
        BanCnt = map.data() + (row + 1) * kMapRowBytes;
        YCoord = (kMapRows - (row + 1)) * 16;
        ConGro();
    }
};

// The template a started target was copied from.
const char* TemplateOf(const GroundStruct& g) {
    struct Named {
        const GroundStruct* t;
        const char* name;
    };
    const Named all[] = {
        {&AimDat, "turret"}, {&HouDat, "house"},   {&BotDat, "bottom"}, {&TopDat, "top"},    {&CroDat, "cross"},
        {&LefDat, "left gun"}, {&RigDat, "right gun"}, {&HanDat, "hangar"}, {&GreDat, "green"},
        {&LigDat, "light"},  {&ShaDat, "shade"},   {&BraDat, "brain"},  {&ShlDat, "shelter"}, {&BeaDat, "bean"},
        {&SkyDat, "sky"},    {&HeaDat, "head"},    {&HidDat, "hider"},  {&BldDat, "blood"},  {&MouDat, "mouth"},
        {&ArmDt0, "arm 0"},  {&ArmDt1, "arm 1"},   {&ArmDt2, "arm 2"},  {&ArmDt3, "arm 3"},  {&ArmDt4, "arm 4"},
        {&ArmDt5, "arm 5"},
    };
    if (g.type == GroundType_Hole) return "hole";
    for (const Named& n : all)
        if (n.t->type == g.type && n.t->image == g.image && n.t->frame == g.frame && n.t->scoreLow == g.scoreLow &&
            n.t->scoreHigh == g.scoreHigh && n.t->height == g.height)
            return n.name;
    return "?";
}

}  // namespace

// Every kind of ground target of each stage stands somewhere in its map and
// starts from there, in the rows its condition allows; a destroyable one
// goes down to its wreck under fire.
TEST_F(StageMaps, EveryGroundTargetStartsFromItsMap) {
    const std::vector<std::string> expected[4] = {
        {"turret", "house", "bottom", "top", "cross", "left gun", "right gun", "hangar"},
        {"green", "hole", "light", "shade", "brain"},
        {"shelter", "bean", "sky"},
        {"head", "hider", "blood", "mouth", "arm 0", "arm 1", "arm 2", "arm 3", "arm 4", "arm 5"},
    };
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE("stage " + std::to_string(n));
        const Stage stage(n);
        UseMap(stage);
        NewStg = 1;   // no entrance in the way
        std::set<std::string> started;
        for (int row = kMapRows - 2; row >= 0; --row) {
            // Blood rises one time in four: give each row a few tries.
            for (int tries = 0; tries < 16; ++tries) {
                std::memset(GroDat, 0, sizeof GroDat);
                ReadRow(row);
                for (const GroundStruct& g : GroDat)
                    if (g.x != 0) started.insert(TemplateOf(g));
            }
        }
        for (const std::string& name : expected[n]) EXPECT_TRUE(started.count(name)) << name;
        EXPECT_FALSE(started.count("?"));
    }
}

TEST_F(StageMaps, SurfaceTargetsFromTheMapAreDestroyed) {
    const Stage stage(0);
    UseMap(stage);
    NewStg = 1;
    std::set<std::string> destroyed;
    for (int row = kMapRows - 2; row >= 0; --row) {
        std::memset(GroDat, 0, sizeof GroDat);
        ReadRow(row);
        for (GroundStruct& g : GroDat) {
            if (g.x == 0 || g.type == GroundType_Hangar) continue;
            const std::string name = TemplateOf(g);
            if (destroyed.count(name)) continue;
            GroundStruct target = g;
            std::memset(GroDat, 0, sizeof GroDat);
            GroDat[0] = target;
            GroDat[0].y = 300;   // on screen
            StpScr = 0;
            for (int i = 0; i < 200; ++i) {
                GroDat[0].damage = 100;
                Countr += 2;
                MovGro();
            }
            StpScr = 1;
            if (GroDat[0].x != 0 && GroDat[0].frame >= GroDat[0].deadFrame) destroyed.insert(name);
            break;
        }
    }
    for (const char* name : {"turret", "house", "bottom", "top", "cross", "left gun", "right gun"})
        EXPECT_TRUE(destroyed.count(name)) << name;
}

// The surface scrolled as in a game opens each entrance at its scroll
// position, on a concrete apron.
TEST_F(StageMaps, EntrancesOpenOnTheirAprons) {
    const Stage stage(0);
    UseMap(stage);
    struct Expected {
        int yCoord, column;
    };
    const Expected entrances[3] = {{3856, 11}, {5264, 9}, {7632, 12}};
    Complt = 0;
    NewStg = 0;
    TimOut = 0;
    YCoord = 3008;   // a multiple of 16: a row has just scrolled in whole
    ChrCnt = 0;
    BanCnt = map.data() + (kMapRows - YCoord / 16) * kMapRowBytes;
    std::vector<int> apronTiles;
    for (const Expected& e : entrances) {
        SCOPED_TRACE("entrance at " + std::to_string(e.yCoord));
        std::memset(GroDat, 0, sizeof GroDat);
        NewStg = 0;
        while (YCoord < e.yCoord) {
            ScrScr();
            MovGro();
            ConGro();
        }
        ASSERT_EQ(YCoord, e.yCoord);
        const GroundStruct* entrance = nullptr;
        for (const GroundStruct& g : GroDat)
            if (g.x != 0 && g.type == GroundType_Entrance) entrance = &g;
        ASSERT_NE(entrance, nullptr);
        EXPECT_EQ(entrance->x, e.column * 16 + 256);
        // It covers the two rows above the row just scrolled in.
        const int row = static_cast<int>(BanCnt - map.data()) / kMapRowBytes;
        for (int r = row - 2; r < row; ++r)
            for (int c = e.column; c < e.column + 2; ++c) apronTiles.push_back(stage.Tile(r, c));
    }
    // The apron is concrete: its slab colours and nothing of grass, water or road.
    for (int t : apronTiles)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const int c = stage.Pixel(t, x, y);
                EXPECT_TRUE(c == 29 || c == 30 || c == 31) << "tile " << t << " colour " << c;
            }
}

// A tank leaving any hangar of the surface finds the road under it and
// drives up it for at least four tiles.
TEST(StageRoads, TanksLeaveEveryHangarUpARoad) {
    using namespace enemy_test;
    const Stage stage(0);
    static uint16_t background[kBackgroundWidth * kBackgroundLines];
    MORVANE::PolygonRenderer::enable_state = 0;
    int hangars = 0;
    for (int row = 15; row < kMapRows; ++row)
        for (int column = 0; column < kMapColumns; ++column) {
            if (stage.Entry(row, column) != 640) continue;
            SCOPED_TRACE("hangar at row " + std::to_string(row) + " column " + std::to_string(column));
            ++hangars;
            ResetWorld();
            // The screen shows map rows row - 15 to row: the hangar's two
            // rows at its bottom.
            for (int line = 0; line < kBackgroundLines; ++line) {
                const int r = row - 15 + line / 16;
                for (int x = 0; x < kBackgroundWidth; ++x)
                    background[line * kBackgroundWidth + x] =
                        Rgb565FromAmiga(St0Col[stage.Pixel(stage.Tile(r, x / 16), x % 16, line % 16)]);
            }
            BackgroundPtr = background;
            YCoCnt = 1;   // screen row y shows background line y
            StpScr = 0;
            const int hangarX = column * 16 + 256, hangarY = 256 + 224;
            DoePut(static_cast<short>(hangarX + 14 - XCoord), static_cast<short>(hangarY - 225), EnemyKind_Tank, 0,
                   nullptr);
            const int start = WholeY(23);
            for (int i = 0; i < 64; ++i) EnemyFrame();
            EXPECT_EQ(WholeY(23), start - 64);
        }
    EXPECT_GE(hangars, 4);
    BackgroundPtr = nullptr;
    MORVANE::PolygonRenderer::enable_state = -1;
}

// In a running game the hangar's own picture is stamped over the road: the
// first tank a hangar of the surface releases drives out of it and on up the
// road, not held in the hall by the picture's colours.
TEST(StageRoads, ATankReleasedInAGameDrivesOutOfItsHangar) {
    core_test::ManagerHolder manager(StateId_InGame);
    manager->SetDifficulty(1);
    manager->Game(false, false);
    int slot = -1, releasedAt = 0, startY = 0, driven = 0;
    for (int t = 0; t < 20000 && driven < 64; ++t) {
        if (Pl1Dat.state == PlayerState_Play && Pl1Dat.timer < 2) Pl1Dat.timer = 2;   // never hit
        Pl1Dat.input = 0;
        manager->FrameCallFuncMain();
        if (slot < 0) {
            for (int i = 0; i < kEnemySlots; ++i)
                if (EneDat[i].x != 0 && EneDat[i].kind == EnemyKind_Tank) {
                    slot = i;
                    releasedAt = YCoord;
                    startY = EneDat[i].y >> 16;
                }
            continue;
        }
        const EnemyStruct& tank = EneDat[slot];
        if (tank.x == 0 || tank.kind != EnemyKind_Tank || tank.frame >= 3) break;
        // The scroll carries the tank down; what it drove is what it lags behind.
        driven = (YCoord - releasedAt) - ((tank.y >> 16) - startY);
    }
    ASSERT_GE(slot, 0) << "no hangar released a tank";
    EXPECT_GE(driven, 64) << "the tank left its hangar by " << driven << " pixels only";
}

// Neighbouring tiles continue each other: the edge column (row) of a tile
// equals the facing edge of the tile beside (below) it, wherever the maps
// put them together, the surface's top row with its bottom row included.
TEST(StageTiles, JoinWithoutSeams) {
    for (int n = 0; n < 4; ++n) {
        const Stage stage(n);
        int seams = 0;
        for (int row = 0; row < kMapRows; ++row)
            for (int column = 0; column < kMapColumns; ++column) {
                const int t = stage.Tile(row, column);
                if (column + 1 < kMapColumns) {
                    const int right = stage.Tile(row, column + 1);
                    for (int y = 0; y < 16; ++y) seams += stage.Pixel(t, 15, y) != stage.Pixel(right, 0, y);
                }
                const int belowRow = row + 1 < kMapRows ? row + 1 : (n == 0 ? 0 : -1);
                if (belowRow >= 0) {
                    const int below = stage.Tile(belowRow, column);
                    for (int x = 0; x < 16; ++x) seams += stage.Pixel(t, x, 15) != stage.Pixel(below, x, 0);
                }
            }
        EXPECT_EQ(seams, 0) << "stage " << n;
    }
}

// Level 3 scrolled to its end holds with the mouth and its six arms on
// screen, the mouth high enough for its end to finish the level.
TEST_F(StageMaps, TheLairEndsAtTheMouth) {
    const Stage stage(3);
    UseMap(stage);
    TimOut = 0;
    YCoord = 0;
    ChrCnt = 0;
    BanCnt = map.data() + kMapBytes;
    while (YCoord < kMapLines) {
        ScrScr();
        MovGro();
        ConGro();
    }
    for (int i = 0; i < 16; ++i) {
        ScrScr();
        MovGro();
        ConGro();
    }
    EXPECT_EQ(YCoord, kMapLines) << "the map waits for the mouth";
    int arms = 0;
    const GroundStruct* mouth = nullptr;
    for (const GroundStruct& g : GroDat) {
        if (g.x == 0 || g.type != GroundType_LevelEnd) continue;
        if (std::string(TemplateOf(g)) == "mouth")
            mouth = &g;
        else
            ++arms;
    }
    ASSERT_NE(mouth, nullptr);
    EXPECT_EQ(arms, 6);
    EXPECT_LT(mouth->y, 306);
    EXPECT_GE(mouth->y, 256) << "on screen";
}
