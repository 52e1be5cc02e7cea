#include "game/core/Players.h"

#include <cstring>

#include "game/core/Flow.h"
#include "game/core/Slides.h"

PlayerStruct Pl1Dat;
PlayerStruct Pl2Dat;

uint16_t* Ship1Ptr;
uint16_t* Ship2Ptr;
uint16_t* ShipExpl1Ptr;
uint16_t* ShipExpl2Ptr;
uint16_t* GetReady1Ptr;
uint16_t* GetReady2Ptr;
uint16_t* GameOver1Ptr;
uint16_t* GameOver2Ptr;
uint16_t* FireToContPtr;
uint16_t* SpBf1A;
uint16_t* SpBf2A;
uint16_t* Booster1Adr[2];
uint16_t* Booster2Adr[2];
uint16_t* Sprite1Adr[2];
uint16_t* Sprite2Adr[2];

void InitPlayers() {
    std::memset(&Pl1Dat, 0, sizeof Pl1Dat);
    std::memset(&Pl2Dat, 0, sizeof Pl2Dat);
    Ship1Ptr = Ship2Ptr = ShipExpl1Ptr = ShipExpl2Ptr = nullptr;
    GetReady1Ptr = GetReady2Ptr = GameOver1Ptr = GameOver2Ptr = FireToContPtr = nullptr;
    SpBf1A = SpBf2A = nullptr;
    Booster1Adr[0] = Booster1Adr[1] = Booster2Adr[0] = Booster2Adr[1] = nullptr;
    Sprite1Adr[0] = Sprite1Adr[1] = Sprite2Adr[0] = Sprite2Adr[1] = nullptr;
    TwoPla = 0;
    EndLis = 0;
    ExGame = 0;
    Timers = 0;
    AutoPilotAdr = AutoPilotPtr = nullptr;
}

// The resets of a player. The weapon block and the movement rules come with
// the player code; until then a reset places the ship for its entry.
static void ResetCommon(PlayerStruct* p) {
    std::memset(p->missiles, 0, sizeof p->missiles);
    p->moveX = p->moveY = p->carryX = p->carryY = 0.0f;
    p->novaActive = 0;
    p->continueOffered = 0;
    p->bonus = 0;
    p->freeEntry = 0;
    p->input = 0;
    p->fireTimer = 0;
    p->repeatDelay = 0;
    p->explosion = 0;
    p->fadeProgress = 0;
    p->lives = static_cast<uint8_t>(Option[0]);
    p->novas = optionDifficulty == 3 ? 1 : 3;
    p->state = PlayerState_Entering;
    p->entryCounter = 145;
    p->x = p->startX;
    p->y = 512;
    p->tilt = 6;
    p->drawHeight = 30;
    p->timer = 300;
    p->fadeCount = 128;
    p->fadeStart = 128;
    p->panelImage = p->readyImage;
    std::memset(p->score, '0', sizeof p->score);
    std::memset(p->lastExtra, '0', sizeof p->lastExtra);
    if (p->present == 0) {
        p->fadeCount = 0;
        p->state = PlayerState_Out;
        p->x = p->y = p->worldX = p->worldY = 999;
    }
}

void ResPly(PlayerStruct* p) {
    p->noContinue = 0;
    p->nameCountdown = 0;
    p->weapon = 3;
    p->level = optionDifficulty == 0 ? 2 : 0;
    ResetCommon(p);
}

void SomPly(PlayerStruct* p) {
    p->weapon = 3;
    ResetCommon(p);
}

void DemPly(PlayerStruct* p) { ResetCommon(p); }

void DoMvPl(PlayerStruct*) {}
void MovPly() {
    DoMvPl(&Pl1Dat);
    DoMvPl(&Pl2Dat);
}
void Faders() {}
void ExtLiv() {}
