#pragma once

#include <cstdint>

// The drawing family: bobs, sprites, letters and the print-later queues.

extern int32_t PrintLaterCount[2];   // the two print-later queues
extern uint16_t* CharactersetPtr;    // 64 glyphs of 8 x 10, characters 32 to 95
extern uint16_t* LetterBuffer;
extern uint16_t* GetBuf;
extern uint16_t* BonusSpritePtr;
extern uint16_t* BonusSpriteBuf;
extern uint16_t* Up1Ptr;
extern uint16_t* Up2Ptr;
extern uint16_t* HighAPtr;
extern uint16_t* HighBPtr;
extern uint16_t* SomeShip1Ptr;
extern uint16_t* SomeShip2Ptr;
extern uint16_t* SmartBombIcon1Ptr;
extern uint16_t* SmartBombIcon2Ptr;

// Into the active buffer, or shadow (kinds above 0) and queue.
void PrintSprite2(const uint16_t* picture, int x, int y, int width, int height, int8_t kind);
void FlushPrintLater();
