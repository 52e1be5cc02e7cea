#include "game/core/ManagerScreen.h"

#include "game/core/Flow.h"
#include "game/core/Manager.h"
#include "game/core/PolygonRenderer.h"
#include "game/core/Scaler2x.h"

float squareTexCoords[24] = {
    0, 1, 1, 1, 0, 0, 1, 0,  // the screen
    1, 1, 1, 0, 0, 1, 0, 0,  // two-on-one, second player's half
    0, 0, 0, 1, 1, 0, 1, 1,  // two-on-one, first player's half
};

namespace MORVANE {

// The u entries of the right edge: (1, 1), (1, 0) of quad 0; (1, 1), (1, 0)
// of quad 1; (1, 0), (1, 1) of quad 2.
static const int kRightEdgeU[6] = {2, 6, 8, 10, 20, 22};

void ResetScreenTexCoords() {
    for (int i : kRightEdgeU) squareTexCoords[i] = 1.0f;
}

void ReleaseRendererAndScaler() {
    PolygonRenderer::DestroySingleton();
    scale_Free();
}

// The composition of the game picture (upload, quad, overlays) comes with
// the picture code; until then a tick's frame stays in lastFrame only.
void Manager::UpdateGameScreenTexture(uint16_t*) {}
void Manager::PrintGameScreens(uint16_t*) {}
void Manager::DrawScanlines() {}
void Manager::SetupStates() {}

void Manager::CalcScreenRotation() {
    if (FrameCallType != FrameCall_Game && FrameCallType != FrameCall_NextStage) return;
    for (int32_t& counter : zoomCounter)
        if (counter != 10 && counter != 20) ++counter;
}

void Manager::MakeFrameBufferReadyForPrinting() {
    CalcScreenRotation();
    PrintGameScreens(lastFrame);
}

int Manager::GenerateAllTextures() { return 1; }

void Manager::ReleaseAllTextures() {
    QM::RAL::TextureHandle* const handles[5] = {&screenTexture, &scanlineTexture, &flashTexture,
                                                &teamTexture, &fadeTexture};
    for (QM::RAL::TextureHandle* h : handles)
        if (*h) QM::RAL::DeleteTextures(1, h);
    PolygonRenderer::Access().Sleep();
}

void Manager::SetBackgroundPNG(const char*) {}

}  // namespace MORVANE
