#pragma once

#include <cstdint>

// The 12-bit palettes the pictures are coloured with (0x0RGB; entry 0 is
// always 0x000) and the colour lists and row steps of the text badges.

extern const uint16_t St0Col[32];
extern const uint16_t St1Col[32];
extern const uint16_t St2Col[32];
extern const uint16_t St3Col[32];
extern const uint16_t After1[32];
extern const uint16_t After2[32];
extern const uint16_t After3[32];
extern const uint16_t BldCol[32];
extern const uint16_t CharactersetCol[32];
extern const uint16_t StoCol[16];
extern const uint16_t TemCol[16];
extern const uint16_t Invis1[8 * 4];
extern const uint16_t Invis2[8 * 4];
extern const uint16_t ExpCol[10 * 4];
extern const uint16_t TextShadedCol[4];
extern const uint16_t BulTab[8 * 4];
extern const uint16_t SmrCol[8 * 4];
extern const uint16_t SmBmCl[8 * 4];
extern const uint16_t WepCol[4 * 16];
extern const uint16_t SmartBombIcon1Col[13 * 4];
extern const uint16_t SmartBombIcon2Col[13 * 4];
extern const uint16_t BonusSpriteCol[4];

extern const uint16_t GetReady1Col[10];
extern const uint16_t GetReady2Col[10];
extern const uint16_t GameOver1Col[10];
extern const uint16_t GameOver2Col[10];
extern const uint16_t FireToContCol[10];
extern const uint16_t Up1Col[9];
extern const uint16_t Up2Col[9];
extern const uint16_t HighCol[9];
extern const uint8_t RedCor[10];
extern const uint8_t ConCor[10];
extern const uint8_t DummyCor[21];

// Small sprites kept in the program, sprite layout (4 bytes a row).
extern const uint8_t Bull00Amiga[2 * 7 * 4];
extern const uint8_t SmartBombAmiga[4 * 16 * 4];
extern const uint8_t Up1Amiga[9 * 4];
extern const uint8_t Up2Amiga[9 * 4];
extern const uint8_t HighAmigaA[9 * 4];
extern const uint8_t HighAmigaB[9 * 4];
extern const uint8_t SomeShipAmiga[9 * 4];
extern const uint8_t SmartBombIconAmiga[13 * 4];
extern const uint8_t BonSpr[10 * 4];
