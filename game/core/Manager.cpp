/*
 * Writes player input, options and pause or sleep requests into the converted game's shared
 * records, runs one tick of the current mode and hands its picture on for upload. Construction
 * sets up the families, converts the data and builds the textures. Game, Demo or Story then starts
 * a mode, and FrameCallFuncMain picks the tick routine by FrameCallType. Input calls change the
 * player records at once, so they belong before the tick that is to read them. Fire and the tick
 * share the fire latch: one sets it, the other marks it taken.
 */
#include "game/core/Manager.h"

#include <cmath>
#include <initializer_list>
#include <cstdlib>

#include "engine/core/GameManager.h"
#include "game/core/Bullets.h"
#include "game/core/Convert.h"
#include "game/core/DataFiles.h"
#include "game/core/Enemies.h"
#include "game/core/Flow.h"
#include "game/core/Grounds.h"
#include "game/core/Palettes.h"
#include "game/core/Players.h"
#include "game/core/Slides.h"
#include "game/core/Sound.h"

// InitMainApplData2 raises this; while it is down GoSleep and GoSleep2 report nothing and WakeUp
// does nothing.
bool flagApplDataInitialized;
// While this is up FrameCallFuncMain returns before it counts or runs a tick. GoSleep raises it
// outside an active game and WakeUp lowers it.
bool flagApplicationInterruptedDuringNonGame;

namespace MORVANE {

Manager* HandleManager;

namespace {

// The longest step one Move call adds, measured along the movement and not per axis.
constexpr float kMoveLimit = 8.0f;
// One counter per player covers both directions: 1 to 10 runs to one end, 11 to 20 to the other,
// and it rests at 10 or 20.
constexpr int kZoomTo1 = 1, kZoomAt1 = 10, kZoomTo2 = 11, kZoomAt2 = 20;
constexpr int kDemoFrameCounter = 251;

PlayerStruct& PlayerRecord(unsigned player) { return player == 0 ? Pl1Dat : Pl2Dat; }

// Option words 0, 3 and 4 of the four difficulties.
struct DifficultyWords {
    uint16_t lives, bulletSpeed, fireClass;
};
constexpr DifficultyWords kDifficulty[4] = {{5, 256, 2}, {3, 384, 1}, {3, 384, 1}, {3, 384, 0}};

}  // namespace

Manager::Manager(QM::GameManager& manager, int id)
    : screenTexture(),
      scanlineTexture(),
      flashTexture(),
      teamTexture(),
      fadeTexture(),
      lastFrame(nullptr),
      zoomCounter{0, 0},
      frameCounter(0),
      npotSupported(false),
      stateId(0),
      scanline(false),
      skip(false),
      uploadCount(0),
      gfxfilter(0),
      lastGfxfilter(0),
      gameManager(manager) {
    InitZYmobile();
    InitAmigaToPC();
    InitPlayers();
    InitBullets();
    InitEnemies();
    InitGrounds();

    // Differs from the filter numbers, so the first flat picture drawn goes through the
    // filter-change step in PrintGameScreens.
    lastGfxfilter = -1;
    stateId = id;
    flagLatestGameWasTwoPlayer = 0;
    flagTwoOnOne = 0;

    // Either pointer stays null when the engine has no such manager, which is why the calls
    // through them test it first.
    Musicbox = manager.music_manager ? new HandleMusic(*manager.music_manager) : nullptr;
    Jukebox = manager.sound_manager ? new HandleOpenAL(*manager.sound_manager, stateId) : nullptr;

    FramePrintType = 1;
    FrameCallType = FrameCall_Game;
    optionDifficulty = 0;

    InitMainApplData1();
    iOSspecificInitBeforeZephyr();
    InitDeviceSpecificData();
    WakeUp();
    GenerateAllTextures();
}

Manager::~Manager() {
    delete Musicbox;
    Musicbox = nullptr;
    delete Jukebox;
    Jukebox = nullptr;
    // This call and SetBackgroundPNG still reach the polygon renderer, so the renderer is
    // destroyed after both.
    ReleaseAllTextures();
    ReleaseAllRawMem();
    SetBackgroundPNG(nullptr);
    ReleaseRendererAndScaler();
}

bool Manager::InitMainApplData1() { return ConvertAllAmigaFiles(false, stateId); }

void Manager::iOSspecificInitBeforeZephyr() {
    ConvertStage0Files(St0Col);
    SetDifficulty(optionDifficulty);
    flagGameActive = true;
    counterOverflownPlanet = 0;
}

bool Manager::InitDeviceSpecificData() {
    npotSupported = QM::RAL::SupportsNPOTTextures();
#if QM_TARGET_MOS
    PxShWdGL = use_256_texture ? 256 : 288;
#else
    if (use_256_texture) {
        PxShWdGL = 256;
    } else if (!npotSupported) {
        // A 256-wide picture is its own power of two and needs no larger texture. Raising
        // use_256_texture makes UpdateGameScreenTexture upload at the same width.
        PxShWdGL = 256;
        use_256_texture = 1;
    } else {
        PxShWdGL = 288;
    }
#endif
    // An earlier upload into a 512-wide texture may have left the edge at 288 / 512 = 0.5625.
    ResetScreenTexCoords();
    return true;
}

bool Manager::InitMainApplData2() {
    if (GenerateAllTextures() != 0) flagApplDataInitialized = true;
    return flagApplDataInitialized;
}

void Manager::Game(bool twoPlayers, bool twoOnOne) {
    if (Musicbox) Musicbox->SetupMusic(2, true);
    GamDem = 0;
    flagTwoOnOne = (twoPlayers && twoOnOne) ? 1 : 0;
    Pl2Dat.present = twoPlayers ? 255 : 0;
    flagLatestGameWasTwoPlayer = twoPlayers ? 1 : 0;
    Zephyr();
}

void Manager::Demo() {
    PlayDemo();
    frameCounter = kDemoFrameCounter;
}

void Manager::Story() {
    ScreenTouched = 0;
    FrameCallType = FrameCall_Story;
    Countr = -1;
    SlidePtr = StoTxt;
}

int Manager::FrameCallFuncMain() {
    QM::RAL::TexCoordPointer(2, QM::RAL::AttribType_Float, 0, squareTexCoords);
    if (GamePauseOn || flagApplicationInterruptedDuringNonGame) return 0;
    if (frameCounter < kFrameCounterLimit) ++frameCounter;
    uint16_t* frame = nullptr;
    bool ticked = true;
    switch (FrameCallType) {
        case FrameCall_Game: frame = FrameCallFuncGame(); break;
        case FrameCall_NextStage: frame = FrameCallFuncNextStage(); break;
        case FrameCall_Story: frame = FrameCallFuncStory(); break;
        default: ticked = false; break;
    }
    // This tick has seen the presses latched so far.
    if (ticked)
        for (PlayerStruct* p : {&Pl1Dat, &Pl2Dat})
            if (p->fireLatch == FireLatch_Pressed) p->fireLatch = FireLatch_Taken;
    lastFrame = frame;
    UpdateGameScreenTexture(frame);
    return frame ? 1 : 0;
}

// The new width is set before the files are converted again, and the textures come last. TeamPtr
// is cleared after the free because PrintGameScreens tests it before it uses the group picture.
int Manager::ChangeQuality() {
    ReleaseAllTextures();
    FreeAssetBuffer(TeamPtr);
    TeamPtr = nullptr;
    InitDeviceSpecificData();
    ConvertAllAmigaFiles(true, stateId);
    return GenerateAllTextures();
}

// Returns 1 for an active game that is not paused, or whenever GamDem is set in one. Outside an
// active game it silences music and sounds itself and returns 0.
unsigned Manager::GoSleep() {
    if (!flagApplDataInitialized) return 0;
    if (!flagGameActive) {
        if (Musicbox) Musicbox->PauseMusic();
        if (Jukebox) Jukebox->stopAllSounds();
        flagApplicationInterruptedDuringNonGame = true;
        return 0;
    }
    return (GamDem || !GamePauseOn) ? 1 : 0;
}

bool Manager::GoSleep2() {
    if (!flagApplDataInitialized) return false;
    return flagApplicationInterruptedDuringNonGame;
}

void Manager::WakeUp() {
    if (!flagApplDataInitialized) return;
    if (flagApplicationInterruptedDuringNonGame) {
        flagApplicationInterruptedDuringNonGame = false;
        if (Musicbox) Musicbox->PlayMusic();
    }
}

// Works in three steps, the later overriding the earlier: the autofire mode, a player state above
// 99, then EndLis. Without autofire a press raises the bit once: press 1 sets bit and latch, the
// tick marks the latch taken, the next call with the button still down clears the bit, and a
// release resets the latch.
void Manager::Fire(unsigned player, unsigned press) {
    PlayerStruct& p = PlayerRecord(player);
    if (p.autofire == 0) {
        if (press != 0) {
            // A press keeps its fire bit until a tick has taken it: on a
            // display faster than the game speed a frame may run no tick.
            if (!p.fireLatch) {
                p.input |= PlayerInput_Fire;
                p.fireLatch = FireLatch_Pressed;
            } else if (p.fireLatch == FireLatch_Taken) {
                p.input &= static_cast<uint8_t>(~PlayerInput_Fire);
            }
        } else {
            p.input &= static_cast<uint8_t>(~PlayerInput_Fire);
            p.fireLatch = 0;
        }
    } else if (p.autofire == 1) {
        // Mode 1 is inverted: the bit is up while the button is not pressed.
        if (press != 0)
            p.input &= static_cast<uint8_t>(~PlayerInput_Fire);
        else
            p.input |= PlayerInput_Fire;
    } else {
        if (press != 0)
            p.input |= PlayerInput_Fire;
        else
            p.input &= static_cast<uint8_t>(~PlayerInput_Fire);
    }
    if (press == 1) {
        ScreenTouched = 1;
        // Above state 99 only the frame of the press itself raises the bit; a held button clears
        // it again.
        if (p.state > 99) {
            if (!p.fireLatch) p.fireLatch = FireLatch_Pressed;
            p.input |= PlayerInput_Fire;
        }
    } else if (p.state > 99) {
        p.input &= static_cast<uint8_t>(~PlayerInput_Fire);
        p.fireLatch = 0;
    }
    if (EndLis) {
        p.input &= static_cast<uint8_t>(~PlayerInput_Fire);
        p.fireLatch = 0;
    }
}

void Manager::NovaMissile(unsigned player) { PlayerRecord(player).input |= PlayerInput_Nova; }

// Scales the movement, adds the carried rest and cuts the sum to kMoveLimit without changing its
// direction. With sticky set, a scaled step of (12, 0) moves 8 and carries 4 into the next call;
// without it the 4 are dropped and the previous movement is replaced, not added to.
void Manager::Move(unsigned player, float dx, float dy, bool down) {
    PlayerStruct& p = PlayerRecord(player);
    if (p.state > 99) return;
    float vx = 0.0f, vy = 0.0f;
    if (!down) {
        p.moveX = p.moveY = p.carryX = p.carryY = 0.0f;
    } else {
        if (!p.sticky) p.moveX = p.moveY = 0.0f;
        vx = dx * p.touchFactor + p.carryX;
        vy = dy * p.touchFactor + p.carryY;
        p.carryX = p.carryY = 0.0f;
        float length = std::sqrt(vx * vx + vy * vy);
        if (length > kMoveLimit) {
            float sx = vx * kMoveLimit / length, sy = vy * kMoveLimit / length;
            if (p.sticky) {
                p.carryX = vx - sx;
                p.carryY = vy - sy;
            }
            vx = sx;
            vy = sy;
        }
    }
    p.moveX += vx;
    p.moveY += vy;
    android_pad_in_use = 1;
}

// Sets the movement outright, with no touch factor, limit or carry.
void Manager::MoveRel(unsigned player, float dx, float dy) {
    PlayerStruct& p = PlayerRecord(player);
    if (p.state > 99) return;
    p.moveX = dx;
    p.moveY = dy;
    android_pad_in_use = 1;
}

void Manager::SetSticky(unsigned player, bool sticky) { PlayerRecord(player).sticky = sticky ? 1 : 0; }

void Manager::SetTouchFactor(unsigned player, float factor) {
    // A factor of 0 gives 1, 0.5 gives 2 and 1 gives 3.
    PlayerRecord(player).touchFactor = 2.0f * factor + 1.0f;
}

// A request counts only from 0 or from the opposite end; one made while the counter is running is
// ignored. CalcScreenRotation does the counting.
void Manager::SetZoom(unsigned player, int mode) {
    int32_t& counter = zoomCounter[player == 0 ? 0 : 1];
    if (mode == 2) {
        if (counter == 0 || counter == kZoomAt1) counter = kZoomTo2;
    } else if (counter == 0 || counter == kZoomAt2) {
        counter = kZoomTo1;
    }
}

void Manager::SetAutofire(unsigned player, unsigned mode) { PlayerRecord(player).autofire = mode; }

unsigned Manager::GetAutofire(unsigned player) { return PlayerRecord(player).autofire; }

void Manager::GetPlayerPos(unsigned player, QM::Vector2D<float>& out) {
    const PlayerStruct& p = PlayerRecord(player);
    // x 240 gives 0 and 528 gives 1; below, y 241 gives 0 and 497 gives 1. Above state 150 y
    // becomes about 39, far outside that range.
    out.x = (p.x - 240) / 288.0f;
    out.y = p.state > 150 ? 10000.0f / 256.0f : (p.y - 241) / 256.0f;
}

void Manager::KillPlayers() {
    for (PlayerStruct* p : {&Pl1Dat, &Pl2Dat}) {
        if (p->state >= 100) continue;
        p->y -= 12;
        p->state = PlayerState_Exploding;
        p->explosion = 70;
        p->timer = 9999;
        p->lives = 0;
        p->noContinue = 255;
        PlaySfx(22, p);
    }
}

void Manager::Pause(bool on) { GamePauseOn = on ? 1 : 0; }

void Manager::SetDifficulty(int d) {
    optionDifficulty = d;
    // A number out of range stays in optionDifficulty, but the Option words keep their last
    // values.
    if (d < 0 || d > 3) return;
    Option[0] = kDifficulty[d].lives;
    Option[3] = kDifficulty[d].bulletSpeed;
    Option[4] = kDifficulty[d].fireClass;
}

}  // namespace MORVANE
