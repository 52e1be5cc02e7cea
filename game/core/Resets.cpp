/*
 * Puts the game's globals back to their starting values at two depths. A new game sets the fire
 * intervals, movement values and map offset and then runs the shared stage reset, while a stage
 * start runs that shared part alone.
 */
#include "game/core/Resets.h"

#include "game/core/Bullets.h"
#include "game/core/Convert.h"
#include "game/core/Enemies.h"
#include "game/core/Grounds.h"
#include "game/core/Palettes.h"
#include "game/core/Records.h"
#include "game/core/Tiles.h"

void Resets() {
    BulSpd = static_cast<int16_t>(Option[3]);
    Pl1Dat.present = 255;
    Tables = nullptr;
    ResNew();
}

// The parts of a reset that every stage start shares.
static void ResetStageState() {
    ComGam = 0;
    DemCnt = 0;
    Countr = 0;
    NewStg = 0;
    LisCnt = 0;
    BigEne = 0;
    NextSt = 0;
    SmrCnt = 0;
    EndLis = 0;
    TimOut = 0;
    FlkCnt = 0;
    LefRigLEFT = LefRigRIGHT = 0;
    FinLod = 0;
    ComGamCounter = 0;
    ExpTab[0].counter = ExpTab[1].counter = 0;
    StpScr = 0;
    ChrCnt = 0;
    EntCnt = 0;
    XCoord = kStartXCoord;
    YCoCnt = kBackgroundLines;
    // The demo points EneAdr at a different table, so every reset has to put it back.
    EneAdr = ApEne0;
    FreeBullets();
    FreeGrounds();
    FreeEnemies();
}

void ResNew() {
    ConvertStage0Files(St0Col);
    Stagen = 0;
    struct FireIntervals {
        uint8_t par, tra, lig, bra, bld;
    };
    static const FireIntervals kIntervals[3] = {
        {55, 35, 75, 35, 50},     // fire class 0 (difficulty 3)
        {75, 50, 100, 50, 70},    // fire class 1
        {110, 75, 125, 75, 100},  // fire class 2 (difficulty 0) and any other
    };
    // Option[4] = 1 picks the middle row, giving ParBul 75 and LigBul 100; values above 2 share
    // the last row and stay inside the table.
    const FireIntervals& f = kIntervals[Option[4] < 2 ? Option[4] : 2];
    ParBul = f.par;
    TraBul = TanBul = ShpBul = f.tra;
    LigBul = f.lig;
    BraBul = f.bra;
    BldBul = f.bld;
    ParAcc = 8192;
    ParMov = 0x28000;
    RotPau = 10;
    BulPau = 50;
    YCoord = 0;
    SetMapOffset(kMapBytes);
    RanCnt = 0;
    ExGame = 0;
    Complt = 0;
    ResetStageState();
}

// Keeps Stagen, the fire intervals and ExGame as they are.
void ResSom() { ResetStageState(); }
