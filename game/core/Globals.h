#pragma once

#include <cstdint>

// The global state every routine of the converted game shares: flow and
// timing, the stage and its scroll, the game settings, the enemy fire
// intervals and the achievement values, with the few routines that only step
// that state (the random table, the map offset, the two stage ends). Every
// family of the game stands on this unit and on Records.h, which holds the
// families' records; it includes no other unit of the game. State digests
// (Digest.h) name every one of them a tick can change. flagSurfaceOverflown is read by the
// achievements (game/frontend/GameCoreLinks.h).

struct WaveStruct;

// ---- Flow and timing -------------------------------------------------------

extern int32_t Countr;           // game ticks; -1 asks a slide show to start
extern uint8_t FrameCallType;    // 1 game, 2 stage complete, 3 slides, 0x66 leave, 0 torn down
extern uint8_t FramePrintType;   // kind of the last frame made: 1, 2 or 3
extern uint8_t GamePauseOn;
extern int32_t ActiveScreenNum;  // 0: next tick is half-frame A, 1: half-frame B
extern uint16_t* ActiveScreenPtr;
extern uint16_t* ScreenPtr0;     // 256 lines of PxShWdGL RGB565 pixels
extern uint16_t* ScreenPtr1;
extern int32_t PxShWdGL;         // 288, or 256 with use_256_texture
extern uint8_t use_256_texture;
extern uint8_t ScreenTouched;
extern int8_t FlkCnt;
extern int32_t IntroScrollCounter;  // 126 down to 0
extern uint8_t ComGam;
extern int32_t ComGamCounter;
extern uint8_t GamDem;           // 255 while the recorded demo runs
extern int32_t DemCnt;
extern int16_t ExGame;
extern int32_t EntCnt;
extern int32_t BonusExitActivatedCountr;

// Frame-call types.
enum : uint8_t {
    FrameCall_None = 0,
    FrameCall_Game = 1,
    FrameCall_NextStage = 2,
    FrameCall_Story = 3,
    FrameCall_Leave = 0x66,
};

// ---- Stage and scroll ------------------------------------------------------

// The stage map: 512 rows of 24 big-endian entries, read from its end upwards.
constexpr int kMapRows = 512;
constexpr int kMapColumns = 24;
constexpr int kMapRowBytes = kMapColumns * 2;        // 48
constexpr int kMapBytes = kMapRows * kMapRowBytes;   // 24576
constexpr int kMapLines = kMapRows * 16;             // 8192 scroll lines
constexpr int kMapTileDivisor = 80;                  // entry / 80 = tile number
constexpr int kStageTiles = 512;

extern int32_t Stagen;   // 0 surface, 1 to 3 the underworld levels
extern int32_t NewStg;
extern int32_t OldStg;
extern uint8_t Complt;   // completed levels: 0x02, 0x04, 0x08
extern uint8_t NextSt;
extern int32_t TimOut;
extern int32_t YCoord;
extern int32_t XCoord;
extern int32_t XCoordShake;
extern int32_t YCoCnt;
extern int32_t ChrCnt;
extern uint8_t* BanCnt;          // start of the map row being scrolled in
extern uint8_t* StageTilePtr;    // the current stage's map
extern uint16_t* TileMapPtr;     // the current stage's 512 converted tiles
extern uint8_t* StageTilePtr0;
extern uint8_t* StageTilePtr1;
extern uint8_t* StageTilePtr2;
extern uint8_t* StageTilePtr3;
extern uint16_t* TileMapPtr0;
extern uint16_t* TileMapPtr1;
extern uint16_t* TileMapPtr2;
extern uint16_t* TileMapPtr3;
extern uint16_t* BackgroundPtr;  // 256 lines of 384 RGB565 pixels, circular
extern int32_t StpScr;
extern uint8_t counterOverflownPlanet;
extern uint8_t FinLod;
extern int8_t BigEne;
extern const WaveStruct* EneAdr;  // next entry of the enemy wave list

// ---- Game settings and players ----------------------------------------------

extern int32_t optionDifficulty;
extern uint16_t Option[5];
extern uint16_t SaveGameDifficulty;
extern uint8_t TwoPla;
extern uint8_t flagTwoOnOne;
extern uint8_t flagLatestGameWasTwoPlayer;
extern uint8_t NonEne;
extern uint8_t LowHig;
// 1 once pointer steering was given (Manager::Move): it stays on for the rest
// of the Manager's game; a new Manager starts without it.
extern uint8_t android_pad_in_use;
extern uint8_t* AutoPilotAdr;    // the recorded demo input
extern uint8_t* AutoPilotPtr;
extern uint8_t* RanAdr;          // the 256-byte random table
extern int32_t RanCnt;

constexpr int kAutoPilotBytes = 3000;

// Enemy fire intervals and pauses (set by the resets, lowered by Freeze).
extern uint8_t ParBul, TraBul, TanBul, ShpBul, LigBul, BraBul, BldBul;
extern int32_t ParAcc, ParMov;
extern uint8_t RotPau, BulPau;

// ---- Achievement values ----------------------------------------------------

extern uint8_t flagStage3Completed;
extern uint8_t flagNovaFiredUnderworld;
extern int32_t counterBonusStarsStageX;
extern int32_t counterScarpiosDestroyed;
extern int32_t counterBeansDestroyed;
extern int32_t counterHidersDestroyed;
extern uint8_t flagHadWeaponUpgrade;
extern int32_t counterTanksDestroyed;
extern int32_t counterTrainsDestroyed;
extern uint8_t flagExplosionOccurred;
extern int32_t counterBonusStarsStage0;
extern int32_t counterBonusStarsTotal;
// Set when the surface wraps (a lap of the planet flown over); cleared by the
// front end's round reset, read by the achievements.
extern uint8_t flagSurfaceOverflown;

// Set once the Manager has started the game (iOSspecificInitBeforeZephyr),
// cleared by InitZYmobile; while it is clear, going to sleep pauses the music.
extern bool flagGameActive;

// Called where each half-frame draws the achievement notes; the front end
// installs it (null: nothing is drawn).
extern void (*AchievementRenderHook)();

// The next byte of the 256-byte random table (0 without a table).
unsigned Random();

// The byte offset of BanCnt in the current stage map (0 without a map), and
// BanCnt set to an offset held to the map.
int MapOffset();
void SetMapOffset(int offset);

// The end of the current stage as the scroll makes it (the top of an
// underworld map, a timed-out hold): NewStg becomes 0, so the surface follows.
void EndStage();
// The end of the surface at an entrance a player flew into: the stage ends
// as above but NewStg keeps the level's number, so the level follows.
void EnterUnderworld(int level);
