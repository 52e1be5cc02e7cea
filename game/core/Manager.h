#pragma once

#include <cstdint>

#include "engine/core/Vector.h"
#include "engine/media/RAL.h"
#include "game/core/ManagerView.h"

// The converted game (game/core/) is plain functions over plain globals, one
// file per family. The shared globals are in Globals.h, the records every
// family reads in Records.h; each family's routines (Players.h, Weapons.h,
// Score.h, Enemies.h, Grounds.h, Bullets.h, Slides.h, Drawing.h, Tiles.h,
// Sound.h) stand on those, the stage flow (Flow.h) on the families, and this
// Manager, its only entry, on top. What the routines below read of the
// Manager is its ManagerView.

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
class Manager : public ManagerView {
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
    bool skip;
    uint32_t uploadCount;
    int32_t gfxfilter;      // 0 nearest, 1 bilinear, 2 doubling, 3+ smoothing
    int32_t lastGfxfilter;

private:
    QM::GameManager& gameManager;
};

extern Manager* HandleManager;

// The game picture, in ManagerScreen.cpp: the Manager's upload and screen quad
// with the fades, flash, scan lines and group picture. The group picture shows
// under PicXTx (the last ending slide) while ActiveLine is below 5, across the
// game picture above the slide's typed rows. A test host is
// tests/game/core/ManagerScreen_test.cpp (Composition): a headless 1024 x 768
// window, screenRect, then SetupStates and MakeFrameBufferReadyForPrinting;
// tests/game/core/ScreenPicture.h turns a screen buffer into a picture for
// golden files. bench/drawing.cpp measures a tick with its composition at
// 1024 x 768. Its construction, quality change and destruction call these two:
//
// The six right-edge u entries of squareTexCoords back to 1.0.
void ResetScreenTexCoords();
// Destroys the polygon renderer and frees the scaler's buffer.
void ReleaseRendererAndScaler();

// The largest frameCounter value.
constexpr int32_t kFrameCounterLimit = 1200;

}  // namespace MORVANE

extern bool flagApplDataInitialized;
extern bool flagApplicationInterruptedDuringNonGame;

