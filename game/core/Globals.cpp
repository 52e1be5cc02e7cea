/*
 * Holds the one definition of the state the game's routines share, with the few functions that
 * step it. Random walks RanCnt round its table, so a result depends on how many draws came before
 * it. The map position lives in BanCnt as a pointer into the map at StageTilePtr, and the two
 * offset functions turn it into a number and back. EndStage marks the stage as ending through
 * NextSt, which from then on bars EnterUnderworld.
 */
#include "game/core/Globals.h"

// ---- Globals -------------------------------------------------------------------

int32_t Countr;
bool flagGameActive;
uint8_t FrameCallType;
uint8_t FramePrintType;
uint8_t GamePauseOn;
int32_t ActiveScreenNum;
uint16_t* ActiveScreenPtr;
uint16_t* ScreenPtr0;
uint16_t* ScreenPtr1;
int32_t PxShWdGL = 288;
uint8_t use_256_texture;
uint8_t ScreenTouched;
int8_t FlkCnt;
int32_t IntroScrollCounter;
uint8_t ComGam;
int32_t ComGamCounter;
uint8_t GamDem;
int32_t DemCnt;
int16_t ExGame;
int32_t EntCnt;
int32_t BonusExitActivatedCountr;

int32_t Stagen;
int32_t NewStg;
int32_t OldStg;
uint8_t Complt;
uint8_t NextSt;
int32_t TimOut;
int32_t YCoord;
int32_t XCoord;
int32_t XCoordShake;
int32_t YCoCnt;
int32_t ChrCnt;
uint8_t* BanCnt;
uint8_t* StageTilePtr;
uint16_t* TileMapPtr;
uint8_t* StageTilePtr0;
uint8_t* StageTilePtr1;
uint8_t* StageTilePtr2;
uint8_t* StageTilePtr3;
uint16_t* TileMapPtr0;
uint16_t* TileMapPtr1;
uint16_t* TileMapPtr2;
uint16_t* TileMapPtr3;
uint16_t* BackgroundPtr;
int32_t StpScr;
uint8_t counterOverflownPlanet;
uint8_t FinLod;
int8_t BigEne;
const WaveStruct* EneAdr;

int32_t optionDifficulty;
uint16_t Option[5] = {3, 3, 15, 384, 1};
uint16_t SaveGameDifficulty;
uint8_t TwoPla;
uint8_t flagTwoOnOne;
uint8_t flagLatestGameWasTwoPlayer;
uint8_t NonEne;
uint8_t LowHig;
uint8_t android_pad_in_use;
uint8_t* AutoPilotAdr;
uint8_t* AutoPilotPtr;
uint8_t* RanAdr;
int32_t RanCnt;

uint8_t ParBul, TraBul, TanBul, ShpBul, LigBul, BraBul, BldBul;
int32_t ParAcc, ParMov;
uint8_t RotPau, BulPau;

uint8_t flagStage3Completed;
uint8_t flagNovaFiredUnderworld;
int32_t counterBonusStarsStageX;
int32_t counterScarpiosDestroyed;
int32_t counterBeansDestroyed;
int32_t counterHidersDestroyed;
uint8_t flagHadWeaponUpgrade;
int32_t counterTanksDestroyed;
int32_t counterTrainsDestroyed;
uint8_t flagExplosionOccurred;
int32_t counterBonusStarsStage0;
int32_t counterBonusStarsTotal;
uint8_t flagSurfaceOverflown;

void (*AchievementRenderHook)();

// ---- Routines of the shared state ----------------------------------------------

unsigned Random() {
    unsigned value = RanAdr ? RanAdr[RanCnt & 255] : 0;
    // The counter steps and wraps from 255 to 0 even when there is no table, so the number of
    // draws alone decides its position.
    RanCnt = (RanCnt + 1) & 255;
    return value;
}

int MapOffset() { return StageTilePtr && BanCnt ? static_cast<int>(BanCnt - StageTilePtr) : 0; }

void SetMapOffset(int offset) {
    if (offset < 0) offset = 0;
    // The end offset 24576 is allowed although no row starts there: the map is read upwards, so
    // the first row lies just before it.
    if (offset > kMapBytes) offset = kMapBytes;
    BanCnt = StageTilePtr ? StageTilePtr + offset : nullptr;
}

void EndStage() {
    if (Stagen == 3) flagStage3Completed = 1;
    StpScr = 0;
    NextSt = 0xFF;
    OldStg = Stagen;
    NewStg = 0;
}

void EnterUnderworld(int level) {
    if (Stagen != 0 || NextSt != 0 || level < 1 || level > 3) return;
    EndStage();   // on the surface it leaves flagStage3Completed alone
    // This has to follow EndStage, which sets NewStg to 0. The level came in by value, so a caller
    // may pass NewStg itself.
    NewStg = level;
}
