#include "game/core/Grounds.h"

#include <cstring>
#include <initializer_list>

#include "game/core/Bullets.h"
#include "game/core/Flow.h"
#include "game/core/Manager.h"
#include "game/core/Players.h"

GroundStruct GroDat[kGroundSlots];

// Templates. The entrance: 32 x 32, frames dead 2, last 8, flash 1 and 0.
GroundStruct GreDat, LigDat, ShaDat, BraDat, ShlDat, BeaDat, SkyDat, HeaDat, HidDat, BldDat, MouDat,
    ArmDt0, ArmDt1, ArmDt2, ArmDt3, ArmDt4, ArmDt5, AimDat, HouDat, BotDat, TopDat, CroDat, LefDat,
    RigDat, HanDat;
GroundStruct EntDat = [] {
    GroundStruct g{};
    g.height = 32;
    g.widthWords = 2;
    g.type = GroundType_Entrance;
    g.deadFrame = 2;
    g.lastFrame = 8;
    g.flashFrameOdd = 1;
    g.flashFrameEven = 0;
    g.hitPoints = 3;
    g.boxOffsetX = 0;
    g.boxWidth = 0;
    return g;
}();

uint16_t* GreenPtr;
uint16_t* LightPtr;
uint16_t* ShadePtr;
uint16_t* BrainPtr;
uint16_t* ShelterPtr;
uint16_t* BeanPtr;
uint16_t* SkyPtr;
uint16_t* HeadPtr;
uint16_t* HiderPtr;
uint16_t* BloodPtr;
uint16_t* MouthPtr;
uint16_t* AimPtr;
uint16_t* HousePtr;
uint16_t* BottomPtr;
uint16_t* TopPtr;
uint16_t* CrossPtr;
uint16_t* LeftPtr;
uint16_t* RightPtr;
uint16_t* HangarPtr;
uint16_t* EnterPtr;

// The three entrances: scroll position, column, level.
struct EntranceRow {
    int32_t yCoord;
    int column;
    int level;
};
static const EntranceRow kEntrances[3] = {
    {3856, 11, 1},
    {5264, 9, 2},
    {7632, 12, 3},
};
constexpr int kEntranceHalf = 16;
constexpr int kEntranceMissedRow = 507;
constexpr int kLastScreenRow = 511;

void InitGrounds() {
    BulPau = RotPau = 0;
    AimPtr = HousePtr = BottomPtr = TopPtr = CrossPtr = LeftPtr = RightPtr = HangarPtr = nullptr;
    EnterPtr = GreenPtr = LightPtr = ShadePtr = BrainPtr = ShelterPtr = BeanPtr = SkyPtr = nullptr;
    HeadPtr = HiderPtr = BloodPtr = MouthPtr = nullptr;
    std::memset(GroDat, 0, sizeof GroDat);
}

void FreeGrounds() {
    for (GroundStruct& g : GroDat) g.x = 0;
}

static void StartNewGroundEnemy(const GroundStruct* tmpl, int column) {
    for (GroundStruct& g : GroDat) {
        if (g.x != 0) continue;
        g = *tmpl;
        g.x = static_cast<uint16_t>(column * 16 + 256);
        g.y = static_cast<uint16_t>(256 - g.height);
        g.frameBytes = static_cast<uint16_t>(g.widthWords * g.height * 32);
        return;
    }
}

void CheckEntrance(const GroundStruct& entrance) {
    for (const PlayerStruct* p : {&Pl1Dat, &Pl2Dat}) {
        if (p->state >= PlayerState_Exploding) continue;
        int cx = entrance.x;
        int cy = entrance.y;
        if (p->worldX > cx - kEntranceHalf && p->worldX < cx + kEntranceHalf &&
            p->worldY > cy - kEntranceHalf && p->worldY < cy + kEntranceHalf) {
            if (MORVANE::HandleManager) MORVANE::HandleManager->entranceTouched = true;
            EnterUnderworld(NewStg);
            return;
        }
    }
}

bool LevelEndTargetExists() {
    for (const GroundStruct& g : GroDat)
        if (g.x != 0 && g.type == GroundType_LevelEnd && g.frame < 5) return true;
    return false;
}

// The behaviours of the targets come with the ground-target code; here the
// targets follow the map and the entrances work.
void MovGro() {
    for (GroundStruct& g : GroDat) {
        if (g.x == 0) continue;
        g.flags ^= 0x08;
        g.y = static_cast<uint16_t>(g.y + StpScr);
        if (g.type == GroundType_Entrance) {
            EntCnt = 0;
            // A missed entrance closes the level again, unless the stage
            // already ends through it.
            if (g.y > kEntranceMissedRow && NextSt == 0) NewStg = 0;
            else CheckEntrance(g);
        }
        if (g.y > kLastScreenRow) g.x = 0;
    }
}

void PriGro() {}

void ConGro() {
    if (StpScr == 0 || ChrCnt != 0) return;
    if (Stagen == 0 && NewStg == 0) {
        for (const EntranceRow& e : kEntrances) {
            if (YCoord != e.yCoord || (Complt & (1 << e.level))) continue;
            NewStg = e.level;
            StartNewGroundEnemy(&EntDat, e.column);
            return;
        }
    }
}
