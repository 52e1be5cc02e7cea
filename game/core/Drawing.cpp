#include "game/core/Drawing.h"

int32_t PrintLaterCount[2];
uint16_t* CharactersetPtr;
uint16_t* LetterBuffer;
uint16_t* GetBuf;
uint16_t* BonusSpritePtr;
uint16_t* BonusSpriteBuf;
uint16_t* Up1Ptr;
uint16_t* Up2Ptr;
uint16_t* HighAPtr;
uint16_t* HighBPtr;
uint16_t* SomeShip1Ptr;
uint16_t* SomeShip2Ptr;
uint16_t* SmartBombIcon1Ptr;
uint16_t* SmartBombIcon2Ptr;

void FlushPrintLater() {
    PrintLaterCount[0] = 0;
    PrintLaterCount[1] = 0;
}

// The bob and sprite drawing of the drawing layer; until it is built nothing
// is drawn.
void PrintBob2(const uint16_t*, int, int, int, int, int, int, int8_t) {}
void PrintSprite2(const uint16_t*, int, int, int, int, int8_t) {}
void GetBob2(uint16_t*, const uint8_t*, int, int, int, int) {}
