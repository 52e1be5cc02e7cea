/*
 * Steps the game one tick per call and returns the screen buffer to show. A running game
 * alternates two half-frames through ActiveScreenNum: the first scrolls, moves the ground, fills
 * both buffers with background and draws the enemies, while the second only moves players and
 * shots and does the bookkeeping. ScrScr advances the map into a ring of background lines and
 * detects the end of a stage. NextSt makes GoNext switch FrameCallType to the bonus count, whose
 * end calls HandleNewStageSetup. Countr, YCoord, the map offset and Complt are shared by these
 * steps, so the order in which they are set matters.
 */
#include "game/core/Flow.h"

#include <cstring>
#include <initializer_list>

#include "game/core/Bullets.h"
#include "game/core/Convert.h"
#include "game/core/Drawing.h"
#include "game/core/Enemies.h"
#include "game/core/Grounds.h"
#include "game/core/Palettes.h"
#include "game/core/Players.h"
#include "game/core/PolygonRenderer.h"
#include "game/core/Score.h"
#include "game/core/Slides.h"
#include "game/core/Sound.h"
#include "game/core/Tiles.h"
#include "game/core/Weapons.h"

// ---- Constants of the flow -------------------------------------------------------

namespace {

// ScrollInTick decrements before it uses the counter, so the visible values run from 125 down to
// 0.
constexpr int kIntroScroll = 126;
// Scroll steps per scroll-in tick once the counter is below 16.
constexpr uint8_t ScrTab[16] = {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 6};
// Map offsets of the scroll-in: its lower limit, where it starts again, and
// the row the game begins on (with YCoord 160).
constexpr int kIntroMapLimit = 24048;
constexpr int kIntroMapRestart = 24520;
constexpr int kIntroMapStart = 24096;
constexpr int kIntroYCoord = 160;
constexpr int kLastMapRow = kMapBytes - kMapRowBytes;   // 24528
constexpr int kPrescrollSteps = 256;
constexpr int kFinalEnemyYCoord = 240;
constexpr int kLevelEndRow = 306;
constexpr int kTimeOut = 100;
constexpr int kBonusExitDelay = 24;
constexpr int kEndBonusTicks = 100;
constexpr int kEndingSlidesTick = 225;
// Bits 1 to 3, one for each underworld level; HandleNewStageSetup sets bit 1 << OldStg. Stage 0 is
// the surface and has no bit.
constexpr uint8_t kAllLevels = 0x0E;

// Where the surface resumes after each underworld level: scroll position,
// map offset.
struct ResumePoint {
    int32_t yCoord;
    int mapOffset;
};
// Indexed by the level just left; entry 0 is the start of the map. The two fields must agree: a
// map row is 16 lines and 48 bytes. From 3744 to 5152 is 1408 lines, or 88 rows, and 13344 - 9120
// = 88 * 48.
constexpr ResumePoint kResume[4] = {{0, kMapBytes}, {3744, 13344}, {5152, 9120}, {7536, 1968}};

// The demo starts at the first level's entrance.
constexpr int32_t kDemoYCoord = 3744;
constexpr int kDemoMapOffset = 13344;

// Bonus table rows and the columns of their digits.
constexpr int kBonusRowP1 = 2;
constexpr int kBonusRowP2 = 5;
constexpr int kPercentColumn = 4;
constexpr int kCountedColumn = 6;

PlayerStruct* const kPlayers[2] = {&Pl1Dat, &Pl2Dat};

}  // namespace

// ---- Small helpers ----------------------------------------------------------------

static int CountBits(unsigned v) {
    // v & (v - 1) removes the lowest set bit, so the loop runs once per set bit: 0x0E goes to
    // 0x0C, 0x08, 0, giving 3. Zero gives 0.
    int n = 0;
    for (; v; v &= v - 1) ++n;
    return n;
}

// Writes two characters without a terminator. Hundreds are dropped: 137 is written as "37".
static void WriteTwoDigits(uint8_t* at, unsigned value) {
    at[0] = static_cast<uint8_t>('0' + (value / 10) % 10);
    at[1] = static_cast<uint8_t>('0' + value % 10);
}

// Points into BonTab itself, so digits written here stay in the table until they are overwritten;
// ShowBonusTable resets them for each new count.
static uint8_t* BonusText(int row, int column) {
    return BonTab + row * kListRowBytes + kListTextOffset + column;
}

// The 256 background lines into one screen buffer from ring line YCoCnt.
static void CopyBackground(uint16_t* screen) {
    // YCoCnt + k can run past the last ring line, so this relies on BackgroundLine to wrap.
    if (!screen || !BackgroundPtr || MORVANE::PolygonRenderer::IsUsedNowForReal()) return;
    int column = WindowColumn();
    for (int k = 0; k < kScreenLines; ++k)
        PrintScreenLine2(BackgroundLine(YCoCnt + k) + column, screen + k * PxShWdGL);
}

// Fills both buffers in one pass, because the map does not scroll between the two half-frames;
// HalfFrameB then draws on ScreenPtr1 without copying a background of its own.
static void CopyBackgroundDouble() {
    if (!ScreenPtr0 || !ScreenPtr1 || !BackgroundPtr || MORVANE::PolygonRenderer::IsUsedNowForReal()) return;
    int column = WindowColumn();
    for (int k = 0; k < kScreenLines; ++k)
        PrintScreenLineDouble2(BackgroundLine(YCoCnt + k) + column, ScreenPtr0 + k * PxShWdGL,
                               ScreenPtr1 + k * PxShWdGL, XCoordShake & 1);
}

static void RenderAchievements() {
    if (AchievementRenderHook) AchievementRenderHook();
}

// ---- Random numbers and resets ---------------------------------------------------

void InitZYmobile() {
    // The pointers are only dropped; nothing is freed here. The buffers, maps and tiles must be
    // assigned again before a game can draw, and the copy and draw routines below return early
    // while they are null.
    ScreenPtr0 = ScreenPtr1 = ActiveScreenPtr = nullptr;
    BackgroundPtr = nullptr;
    StageTilePtr = StageTilePtr0 = StageTilePtr1 = StageTilePtr2 = StageTilePtr3 = nullptr;
    TileMapPtr = TileMapPtr0 = TileMapPtr1 = TileMapPtr2 = TileMapPtr3 = nullptr;
    BanCnt = nullptr;
    YCoord = XCoord = XCoordShake = YCoCnt = ChrCnt = 0;
    ActiveScreenNum = 0;
    Stagen = NewStg = OldStg = 0;
    Complt = 0;
    StpScr = 0;
    DemCnt = 0;
    EntCnt = 0;
    NextSt = 0;
    FinLod = 0;
    ComGam = 0;
    ComGamCounter = 0;
    TimOut = 0;
    RanAdr = nullptr;
    RanCnt = 0;
    Countr = 0;
    GamDem = 0;
    NonEne = 0;
    LowHig = 0;
    FlkCnt = 0;
    FrameCallType = 0;
    FramePrintType = 0;
    SaveGameDifficulty = 0;
    BonusExitActivatedCountr = 0;
    ScreenTouched = 0;
    IntroScrollCounter = 0;
    GamePauseOn = 0;
    optionDifficulty = 0;
    flagGameActive = false;
    counterOverflownPlanet = 0;
    // Nothing of an earlier game's steering or panel: the next game starts as
    // the first did. (An empty score table leaves the high-score field as it
    // is, so it must not keep an earlier game's score or the demo's text.)
    android_pad_in_use = 0;
    std::memset(ScoHig, ' ', sizeof ScoHig);
    InitLists();
}

static void StartOnSurface() {
    StageTilePtr = StageTilePtr0;
    TileMapPtr = TileMapPtr0;
    ActiveScreenNum = 0;
    ActiveScreenPtr = ScreenPtr0;
}

// Resets comes first because the lines after it overwrite values for a new game. The players'
// present fields must already be set, as they decide TwoPla.
void Zephyr() {
    GamDem = 0;
    Resets();
    TwoPla = (Pl1Dat.present && Pl2Dat.present) ? 255 : 0;
    KinEne[EnemyKind_Train].hitPoints = 7;
    KinEne[EnemyKind_WeaponShip].hitPoints = 31;
    ResPly(&Pl1Dat);
    ResPly(&Pl2Dat);
    StartOnSurface();
    // One row past the end of the map: the first step that needs a new row subtracts one row and
    // lands on kLastMapRow.
    SetMapOffset(kMapBytes);
    YCoord = 0;
    FramePrintType = 1;
    Countr = 0;
    FrameCallType = FrameCall_Game;
    IntroScrollCounter = kIntroScroll;
}

void PlayDemo() {
    SaveGameDifficulty = Option[4];
    // Resets runs with Option[4] at 1, so the demo does not depend on the chosen setting; the
    // player's value is put back straight afterwards.
    Option[4] = 1;
    Resets();
    Option[4] = SaveGameDifficulty;
    BulSpd = 512;
    KinEne[EnemyKind_Train].hitPoints = 3;
    KinEne[EnemyKind_WeaponShip].hitPoints = 23;
    TwoPla = 255;
    Pl1Dat.weapon = 3;
    Pl1Dat.level = 5;
    Pl2Dat.weapon = 2;
    Pl2Dat.level = 4;
    Pl2Dat.present = 255;
    for (PlayerStruct* p : kPlayers) {
        p->nameCountdown = 0;
        p->noContinue = 0;
        DemPly(p);
    }
    AutoPilotPtr = AutoPilotAdr;
    EneAdr = FrStg1;
    Complt |= kAllLevels;
    StartOnSurface();
    IntroScrollCounter = 0;
    YCoord = kDemoYCoord;
    SetMapOffset(kDemoMapOffset);
    Countr = 0;
    // Each step draws one line, so 256 steps fill the height of the screen before the first frame
    // is shown. Ground objects are moved and created along the way, so they are in place as well.
    for (int i = 0; i < kPrescrollSteps; ++i) {
        ScrScr();
        MovGro();
        ConGro();
    }
    GamDem = 255;
    DemCnt = 0;
    FrameCallType = FrameCall_Game;
}

// ---- The running game --------------------------------------------------------------

static uint16_t* ScrollInTick() {
    --IntroScrollCounter;
    const int c = IntroScrollCounter;
    // Counter values 125 to 16 give 110 ticks of 8 steps, and the table adds 48, so an unheld
    // scroll-in makes 928 steps. That is 58 whole rows, which leaves ChrCnt where it began.
    const int steps = c >= 16 ? 8 : ScrTab[c];
    for (int i = 0; i < steps; ++i) ScrScr();
    if (MapOffset() < kIntroMapLimit) SetMapOffset(kIntroMapRestart);
    if (ScreenPtr0 && BackgroundPtr) {
        int column = WindowColumn();
        for (int k = 0; k < kScreenLines; ++k) {
            uint16_t* line = ScreenPtr0 + k * PxShWdGL;
            if (k < c || k > kScreenLines - c)
                ClearScreenLine2(line);
            else
                PrintScreenLine2(BackgroundLine(YCoCnt + k) + column, line);
        }
    }
    // The steps above moved YCoord and looped the map offset independently, so both are set to a
    // matching pair before play begins: 160 lines are 10 rows, 480 bytes before the map's end.
    if (c == 0) {
        SetMapOffset(kIntroMapStart);
        YCoord = kIntroYCoord;
    }
    return ScreenPtr0;
}

static void DemoInput() {
    if (!GamDem) return;
    // One byte for each player per call, and only HalfFrameA calls this, so an input pair lasts
    // two ticks. When the recording runs out both players get no input.
    if (AutoPilotAdr && AutoPilotPtr && AutoPilotPtr - AutoPilotAdr < kAutoPilotBytes) {
        Pl1Dat.input = AutoPilotPtr[0];
        Pl2Dat.input = AutoPilotPtr[1];
        AutoPilotPtr += 2;
    } else {
        Pl1Dat.input = 0;
        Pl2Dat.input = 0;
    }
}

// Runs in both half-frames, so players and shots move twice for each scroll step.
static void MovePlayersAndShots() {
    TstFir();
    Faders();
    MovPly();
    CheMod();
    MovMis();
    SmartB();
    MovBul();
}

static void PanelRoutines() {
    FlushPrintLater();
    RenderAchievements();
    PriSco();
    PrUpHi();
    PriLiv();
    PriSmr();
}

static uint16_t* HalfFrameA() {
    ScrScr();
    MovGro();
    PriGro();
    CopyBackgroundDouble();
    // PriEne runs twice, and LowHig tells the two passes apart; the second is drawn over the
    // first.
    LowHig = 0;
    PriEne();
    LowHig = 255;
    PriEne();
    DemoInput();
    MovePlayersAndShots();
    // Countr grows by 2 between two calls of this half, so bit 2 alternates: 0 picks player 1, 2
    // picks player 2, 4 player 1 again. Missile and ground checks thus reach each player every
    // second full frame.
    PlayerStruct* chosen = (Countr & 2) ? &Pl2Dat : &Pl1Dat;
    ChkMis(chosen);
    ChkGro(chosen);
    if (!GamDem) {
        for (PlayerStruct* p : kPlayers) {
            ChkBul(p);
            ChkCol(p);
        }
    } else {
        ChkBul(chosen);
        ChkCol(chosen);
    }
    // Cleared after both enemy passes and the player checks, so a mark lasts through this half and
    // the next full frame starts without any.
    for (EnemyStruct& e : EneDat) e.flags &= static_cast<uint8_t>(~EnemyFlag_Processed);
    PanelRoutines();
    EntNam();
    Flashr();
    ConBul();
    Lister();
    PrintDeveloperVariables();
    // The finished buffer is returned while the other becomes active, so HalfFrameB draws on a
    // buffer that is not being shown.
    ActiveScreenNum = 1;
    ActiveScreenPtr = ScreenPtr1;
    return ScreenPtr0;
}

static uint16_t* HalfFrameB() {
    MovePlayersAndShots();
    if (!GamDem) {
        for (PlayerStruct* p : kPlayers) {
            ChkBul(p);
            ChkCol(p);
        }
    }
    PanelRoutines();
    if (!(GamDem && LisCnt != 0 && DemCnt >= 500 && DemCnt <= 999)) ConEne();
    ConGro();
    ExtLiv();
    Lister();
    // Called in the second half, when ActiveScreenNum is about to return to 0, so a stage never
    // ends between the two halves of a frame.
    GoNext();
    PrintDeveloperVariables();
    ActiveScreenNum = 0;
    ActiveScreenPtr = ScreenPtr0;
    return ScreenPtr1;
}

static void EndingCount() {
    if (!ComGam) return;
    // Counts ticks, not full frames. The first 100 each add AddCom for players whose state is at
    // most 174; the sound plays at 3, 7, 11 and so on up to 99.
    ComGamCounter += 1;
    if (ComGamCounter <= kEndBonusTicks) {
        if ((ComGamCounter & 3) == 3) PlaySfx(18);
        for (PlayerStruct* p : kPlayers)
            if (p->state <= 174) AddSco(p, AddCom);
    }
    if (ComGamCounter == kEndingSlidesTick) {
        Countr = -1;
        SlidePtr = FinTxt;
        ScreenTouched = 0;
        FrameCallType = FrameCall_Story;
    }
}

uint16_t* FrameCallFuncGame() {
    FramePrintType = 1;
    // The scroll-in returns before Countr and ActiveScreenNum change, so enemies, players and
    // shots stand still until the counter reaches 0.
    if (ActiveScreenNum == 0 && IntroScrollCounter != 0) return ScrollInTick();
    uint16_t* frame = ActiveScreenNum == 0 ? HalfFrameA() : HalfFrameB();
    Countr += 1;
    EndingCount();
    return frame;
}

// ---- Scrolling --------------------------------------------------------------------

static void MoveCamera() {
    int n = 0;
    int s = 0;
    for (const PlayerStruct* p : kPlayers) {
        // Players with a state of 128 or more do not pull the camera; with none left it drifts
        // back to kStartXCoord.
        if (p->state < 128) {
            ++n;
            s += p->x - 256;
        }
    }
    int target = kStartXCoord;
    // The target is 3/8 of the mean offset from 256. One player at x = 416 gives 40 + 20 + 256 =
    // 316; a second at 256 gives 20 + 10 + 256 = 286. XCoord moves one pixel per step, so a player
    // joining or leaving causes no jump.
    if (n == 1) target = (s >> 2) + (s >> 3) + 256;
    if (n == 2) target = (s >> 3) + (s >> 4) + 256;
    if (XCoord < target) ++XCoord;
    else if (XCoord > target) --XCoord;
}

static bool LevelEndReached() {
    for (const GroundStruct& g : GroDat)
        if (g.x != 0 && g.type == GroundType_LevelEnd && g.frame == 5 && g.y < kLevelEndRow) return true;
    // Nothing is left that could end the level: go on as if it had been destroyed.
    return !LevelEndTargetExists();
}

// Whether the map waits in this step.
static bool ScrollHeld() {
    // Waits for the final enemy. FinLod is raised only from 0, so a value set later by other code
    // is not overwritten while the map stands here.
    if (Complt == kAllLevels && YCoord == kFinalEnemyYCoord) {
        if (FinLod == 0) FinLod = 255;
        return true;
    }
    // The third level has its end target at the top of the map. Once it is reached, TimOut takes
    // over in ScrScr and the stage ends 100 steps later.
    if (Stagen == 3 && YCoord == kMapLines) {
        TimOut = LevelEndReached() ? kTimeOut : 0;
        return true;
    }
    if (EndLis) return true;
    if (BigEne < 0 && (YCoord == 8150 || YCoord == 3100)) return true;
    return false;
}

static void DrawNewBackgroundLine() {
    if (!StageTilePtr || !TileMapPtr || !BackgroundPtr) return;
    using MORVANE::PolygonRenderer;
    // The two tests differ: when IsUsedNow holds but IsUsedNowForReal does not, the line goes to
    // the renderer and to the background as well. 16 - ChrCnt runs from 1 to 16 as a tile row
    // comes in.
    if (PolygonRenderer::IsUsedNow())
        for (int column = 0; column < kMapColumns; ++column)
            PolygonRenderer::Access().AddNewIncomingTile(
                column, 16 - ChrCnt, TileMapPtr + MapEntryTile(BanCnt + column * 2) * kTilePixels);
    if (PolygonRenderer::IsUsedNowForReal()) return;
    uint16_t* dest = BackgroundLine(YCoCnt);
    for (int column = 0; column < kMapColumns; ++column) {
        unsigned tile = MapEntryTile(BanCnt + column * 2);
        PrintTileLine2(TileMapPtr + tile * kTilePixels + ChrCnt * kTileLinePixels,
                       dest + column * kTileLinePixels);
    }
}

// One line of the map; false when the stage ended at the top of the map.
static bool AdvanceMap() {
    YCoord += 1;
    // Ring line, tile line and map offset all count down while YCoord counts up, since new lines
    // enter at the top of the window. The line at YCoCnt is therefore always the newest.
    if (--YCoCnt < 0) YCoCnt = kBackgroundLines - 1;
    if (--ChrCnt < 0) {
        ChrCnt = 15;
        int offset = MapOffset() - kMapRowBytes;
        if (offset < 0) {
            if (Stagen != 0) {
                SetMapOffset(0);
                return false;
            }
            // The planet wraps: its surface has been flown over once more.
            offset = kLastMapRow;
            flagSurfaceOverflown = 1;
            counterTanksDestroyed = 0;
            counterTrainsDestroyed = 0;
            flagExplosionOccurred = 0;
            counterBonusStarsStage0 = 0;
            if (Complt == kAllLevels) {
                EneAdr = ApeFin;
            } else {
                EneAdr = PrEne0;
                // Every second lap of the surface adds 128 to the bullet speed, but only while an
                // underworld level is still open.
                if (++counterOverflownPlanet == 2) {
                    counterOverflownPlanet = 0;
                    BulSpd = static_cast<int16_t>(BulSpd + 128);
                }
            }
            // This step already shows the first line of the new lap, so YCoord is 1, just as after
            // the first step from 0.
            YCoord = 1;
        }
        SetMapOffset(offset);
    }
    return true;
}

void ScrScr() {
    MoveCamera();
    bool ended = false;
    // A running countdown is tested before ScrollHeld, which could otherwise set TimOut back to
    // 100 at each step and never let the stage end.
    if (TimOut != 0) {
        StpScr = 0;
        if (--TimOut == 0) ended = true;
    } else if (ScrollHeld()) {
        StpScr = 0;
    } else {
        StpScr = 1;
        if (AdvanceMap())
            DrawNewBackgroundLine();
        else
            ended = true;
    }
    XCoordShake = XCoord;
    if (SmrCnt != 0 && Pl1Dat.explosion == 0 && Pl2Dat.explosion == 0 && (Countr & 2) == 0) {
        // The shake goes to XCoordShake alone, so the camera itself does not drift. A count of 190
        // gives 3, 170 gives 2, 138 gives 0 and 137 gives -1. Left of 350 a positive d shifts
        // right, otherwise left.
        int k = SmrCnt & 255;
        int d = k > 185 ? 3 : (k - 138) >> 4;
        XCoordShake = XCoord < 350 ? XCoord + d : XCoord - d;
        // Late in a nova d turns negative and would take the window off the
        // background (left of it, or right of it near the right edge).
        if (XCoordShake < 256) XCoordShake = 256;
        if (XCoordShake > 256 + kMaxWindowColumn) XCoordShake = 256 + kMaxWindowColumn;
    }
    if (ended) EndStage();
    if (MORVANE::PolygonRenderer::IsUsedNow())
        MORVANE::PolygonRenderer::Access().UpdateScrolling(XCoord, YCoord, XCoordShake);
}

// ---- Stage complete and bonus count ----------------------------------------------

void GoNext() {
    if (!NextSt) return;
    PlaySfx(Stagen != 0 ? 21 : 26);
    Pl1Dat.noContinue = 255;
    Pl2Dat.noContinue = 255;
    Countr = 0;
    LisCnt = 1;
    if (Stagen != 0) {
        // The bit of the level just finished is added later, in HandleNewStageSetup. Two bits here
        // therefore mean that this first-time completion is the third one.
        if (CountBits(Complt & kAllLevels) == 2) {
            Tables = GoFinl;
            AntLis = 11;
            Timers = 400;
        } else {
            Tables = Compl9;
            AntLis = 8;
            Timers = 240;
        }
    } else {
        Tables = Compl0;
        AntLis = 7;
        Timers = 200;
    }
    FrameCallType = FrameCall_NextStage;
    FlkCnt = 0;
    NextSt = 0;
    BonusExitActivatedCountr = 0;
    ScreenTouched = 0;
}

static void DarkenBackground() {
    if (!BackgroundPtr) return;
    const int pixels = kBackgroundWidth * kBackgroundLines;
    for (int i = 0; i < pixels; ++i) {
        // Clearing the lowest green bit before the decrement makes six-bit green lose 2 per pass,
        // in step with five-bit red and blue: 63 goes to 61, then 59. Channels stop at 0.
        unsigned v = BackgroundPtr[i] & ~0x20u;
        unsigned r = v >> 11, g = (v >> 5) & 63, b = v & 31;
        if (r) --r;
        if (g) --g;
        if (b) --b;
        BackgroundPtr[i] = static_cast<uint16_t>((r << 11) | (g << 5) | b);
    }
}

static void RedrawPanel() {
    PriSco();
    PrUpHi();
    PriLiv();
    PriSmr();
}

static void ShowBonusTable() {
    Tables = BonTab;
    LisCnt = 1;
    AntLis = 7;
    for (int row : {kBonusRowP1, kBonusRowP2}) {
        WriteTwoDigits(BonusText(row, kPercentColumn), 0);
        WriteTwoDigits(BonusText(row + 1, kCountedColumn), 0);
    }
    int largest = 0;
    for (int i = 0; i < 2; ++i) {
        PlayerStruct* p = kPlayers[i];
        p->bonusCounted = 0;
        // A player with a state above 174 gets no bonus, so the count skips him and his digits
        // stay at 00.
        if (p->state > 174) p->bonus = 0;
        WriteTwoDigits(BonusText(i == 0 ? kBonusRowP1 : kBonusRowP2, kPercentColumn), p->bonus);
        if (p->bonus > largest) largest = p->bonus;
    }
    // Four rows end just after player 1's two lines; player 2's lines are rows 5 and 6.
    if (Pl2Dat.present == 0 && !flagLatestGameWasTwoPlayer) AntLis = 4;
    // CntDow starts at LisCnt 140 and takes one unit every second tick, so a bonus of 20 needs 140
    // + 40 = 180 ticks, which is (20 + 70) * 2.
    Timers = (largest + 70) * 2;
}

uint16_t* FrameCallFuncNextStage() {
    ActiveScreenNum = 0;
    ActiveScreenPtr = ScreenPtr0;
    FramePrintType = 2;
    // FrameCallFuncGame raises Countr once more after GoNext clears it, so the first fade covers
    // values 1 to 7. The exit fade darkens on 23 calls, the last of which sets up the new stage.
    if (Countr <= 7 || (BonusExitActivatedCountr != 0 && Countr > BonusExitActivatedCountr)) {
        if (MORVANE::PolygonRenderer::IsUsedNow())
            MORVANE::PolygonRenderer::Access().FadeOut();
        else
            DarkenBackground();
    }
    if (!MORVANE::PolygonRenderer::IsUsedNowForReal()) CopyBackground(ScreenPtr0);
    CntDow();
    ExtLiv();
    RedrawPanel();
    Lister();
    Countr += 1;
    if (ScreenTouched) {
        ScreenTouched = 0;
        PlaySfx(30);
        // Ending the text here lets the same call go on to show the bonus table.
        if (Tables != BonTab) {
            LisCnt = 0;
        } else if (BonusExitActivatedCountr == 0) {
            // CntDow does nothing below 140, so without this value the loop would never finish.
            // Countr must step too, since only even values count. ExtLiv runs on each pass as the
            // score grows.
            LisCnt = 150;
            while (Pl1Dat.bonus != 0 || Pl2Dat.bonus != 0) {
                CntDow();
                ExtLiv();
                Countr += 1;
            }
            LisCnt = 0;
            RedrawPanel();
        }
    }
    if (LisCnt != 0) return ScreenPtr0;
    if (Tables != BonTab) {
        ShowBonusTable();
        return ScreenPtr0;
    }
    if (BonusExitActivatedCountr == 0) BonusExitActivatedCountr = Countr;
    if (Countr == BonusExitActivatedCountr + kBonusExitDelay) HandleNewStageSetup();
    return ScreenPtr0;
}

void CntDow() {
    if (Tables != BonTab || LisCnt < 140 || (Countr & 1) != 0) return;
    DoDown(&Pl1Dat, kBonusRowP1);
    DoDown(&Pl2Dat, kBonusRowP2);
}

// Moves one unit from bonus to bonusCounted, so their sum stays the bonus earned, and pays AddBon
// for it.
void DoDown(PlayerStruct* player, int row) {
    if (player->bonus == 0) return;
    if ((Countr & 1) == 0) PlaySfx(18);
    player->bonus -= 1;
    WriteTwoDigits(BonusText(row, kPercentColumn), player->bonus);
    player->bonusCounted += 1;
    WriteTwoDigits(BonusText(row + 1, kCountedColumn), player->bonusCounted);
    AddSco(player, AddBon);
}

// ---- Stage change -----------------------------------------------------------------

void HandleNewStageSetup() {
    // The old stage must be kept before Stagen changes: it selects the completion bit, the waves
    // and the resume point below. A NewStg outside 0 to 3 leads to the surface.
    OldStg = Stagen;
    Stagen = (NewStg >= 0 && NewStg <= 3) ? NewStg : 0;
    ResSom();
    flagNovaFiredUnderworld = 0;
    counterBonusStarsStageX = 0;
    counterScarpiosDestroyed = 0;
    counterBeansDestroyed = 0;
    counterHidersDestroyed = 0;
    flagHadWeaponUpgrade = 0;
    uint8_t* const maps[4] = {StageTilePtr0, StageTilePtr1, StageTilePtr2, StageTilePtr3};
    uint16_t* const tiles[4] = {TileMapPtr0, TileMapPtr1, TileMapPtr2, TileMapPtr3};
    const WaveStruct* const waves[4] = {nullptr, ApEne1, ApEne2, ApEne3};
    StageTilePtr = maps[Stagen];
    TileMapPtr = tiles[Stagen];
    if (Stagen != 0) EneAdr = waves[Stagen];
    const WaveStruct* const resumeWaves[4] = {nullptr, FrStg1, FrStg2, FrStg3};
    // Returning from a level replaces the wave pointer with the one for its exit. The bit must be
    // set before Freeze, which picks the palette by the number of bits.
    if (OldStg >= 1 && OldStg <= 3) {
        Complt |= static_cast<uint8_t>(1 << OldStg);
        EneAdr = resumeWaves[OldStg];
    }
    const ResumePoint& resume = kResume[(OldStg >= 1 && OldStg <= 3) ? OldStg : 0];
    YCoord = resume.yCoord;
    SetMapOffset(resume.mapOffset);
    StrPla(&Pl1Dat);
    StrPla(&Pl2Dat);
    // Must precede the prescroll, which copies tile pixels into the background, so that the
    // surface appears in its new colours from the first line.
    Freeze();
    ActiveScreenPtr = ScreenPtr0;
    ActiveScreenNum = 0;
    for (int i = 0; i < kPrescrollSteps; ++i) {
        ScrScr();
        MovGro();
        ConGro();
    }
    PlaySfx(19);
    FrameCallType = FrameCall_Game;
}

void Freeze() {
    if (Stagen != 0) return;
    const uint8_t s = Option[4] == 1 ? 10 : Option[4] == 2 ? 15 : 5;
    // The cut is 10 or 15 for settings 1 and 2, otherwise 5. These are unsigned bytes, so a value
    // smaller than its cut would wrap: 5 - 10 gives 251.
    for (uint8_t* v : {&TanBul, &TraBul, &ShpBul, &ParBul, &LigBul, &BraBul}) *v = static_cast<uint8_t>(*v - s);
    RotPau = static_cast<uint8_t>(RotPau - 2);
    BulPau = static_cast<uint8_t>(BulPau - 10);
    // Indexed by completed levels: with Complt at 0x02 one bit is set and After1 is used.
    const uint16_t* const palettes[4] = {St0Col, After1, After2, After3};
    ConvertStage0Files(palettes[CountBits(Complt & kAllLevels)]);
}

void Flashr() {
    if (FlkCnt != 0) FlkCnt -= 1;
}

void PrintDeveloperVariables() {}
void CheMod() {}
