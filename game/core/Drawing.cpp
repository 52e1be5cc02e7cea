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

// The drawing calls come with the drawing layer.
void PrintSprite2(const uint16_t*, int, int, int, int, int8_t) {}

void FlushPrintLater() {
    PrintLaterCount[0] = 0;
    PrintLaterCount[1] = 0;
}
