#pragma once

#include <cstdint>

#include "engine/core/Vector.h"
#include "engine/media/RAL.h"

// The converted game (game/core/) is plain functions over plain globals, one
// file per family, each family's globals declared in its header (Flow.h frame
// and stage flow, Players.h, Weapons.h, Score.h, Enemies.h, Grounds.h,
// Bullets.h, Slides.h, Drawing.h, Tiles.h, Sound.h); this Manager is its only
// entry.

namespace QM {
class GameManager;
}

namespace MORVANE {

class HandleOpenAL;
class HandleMusic;

// The one entry of the converted game. A game-hosting state creates it on
// entering (publishing it in HandleManager) and deletes it on leaving; in
// between the state calls Game, Demo or Story and then FrameCallFuncMain once
// per game tick. Player numbers are 0 for player 1, anything else player 2.
class Manager {
public:
    Manager(QM::GameManager& gameManager, int stateId);
    ~Manager();
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;

    void Game(bool twoPlayers, bool twoOnOne);
    void Demo();
    void Story();

    // One game tick and the upload of its picture; 1 when a frame was made.
    int FrameCallFuncMain();
    // Rebuilds images and textures after a change of screen width or renderer.
    int ChangeQuality();

    unsigned GoSleep();
    bool GoSleep2();
    void WakeUp();

    // The game picture (composition, textures, overlays).
    // frame: an RGB565 screen buffer; null means ScreenPtr0.
    void UpdateGameScreenTexture(uint16_t* frame);
    void PrintGameScreens(uint16_t* frame);
    void DrawScanlines();
    void MakeFrameBufferReadyForPrinting();
    void SetupStates();
    int GenerateAllTextures();
    void ReleaseAllTextures();
    void CalcScreenRotation();
    void SetBackgroundPNG(const char* name = nullptr);

    bool InitMainApplData1();
    void iOSspecificInitBeforeZephyr();
    bool InitDeviceSpecificData();
    bool InitMainApplData2();

    // press: 0 released, 1 pressed in this frame, anything else held.
    void Fire(unsigned player, unsigned press);
    void NovaMissile(unsigned player);
    void Move(unsigned player, float dx, float dy, bool down);
    void MoveRel(unsigned player, float dx, float dy);
    void SetSticky(unsigned player, bool sticky);
    void SetTouchFactor(unsigned player, float factor);
    void SetZoom(unsigned player, int mode);
    void SetAutofire(unsigned player, unsigned mode);
    unsigned GetAutofire(unsigned player);
    void GetPlayerPos(unsigned player, QM::Vector2D<float>& out);
    void KillPlayers();
    void Pause(bool on);
    void SetDifficulty(int difficulty);

    QM::RAL::TextureHandle screenTexture;
    QM::RAL::TextureHandle scanlineTexture;
    QM::RAL::TextureHandle flashTexture;
    QM::RAL::TextureHandle teamTexture;
    QM::RAL::TextureHandle fadeTexture;
    uint16_t* lastFrame;
    int32_t zoomCounter[2];
    int32_t frameCounter;   // ticks since construction, up to 1200
    bool npotSupported;
    int32_t stateId;        // 4 story, 5 demo, 6 in-game
    bool scanline;
    bool shadows;
    bool showfps;
    bool skip;
    uint32_t uploadCount;
    int32_t gfxfilter;      // 0 nearest, 1 bilinear, 2 doubling, 3+ smoothing
    float fps;
    float screenRect[2][4]; // per screen: left, top, right, bottom
    bool entranceTouched;
    int32_t lastGfxfilter;

private:
    QM::GameManager& gameManager;
};

extern Manager* HandleManager;

// The largest frameCounter value.
constexpr int32_t kFrameCounterLimit = 1200;

}  // namespace MORVANE

extern bool flagApplDataInitialized;
extern bool flagGameActive;
extern bool flagApplicationInterruptedDuringNonGame;

// The screen quads' texture coordinates: three quads of four (u, v) pairs in
// triangle-strip order; the six u entries of 1.0 are the right edge.
extern float squareTexCoords[24];
