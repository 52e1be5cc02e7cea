#pragma once

#include <cstdint>

#include "game/core/Records.h"

// The players family: the routines that live on the two ship records
// (Records.h). x and y are playfield coordinates; the visible screen spans x 256 to
// 543 and y 256 to 511.
//
// The ships take input only through the Manager's setters (the demo writes its
// recorded bytes); Sprite1Adr/Sprite2Adr and Booster1Adr/Booster2Adr hold per
// player (index 0 player 1) the left and right half drawn last. HitPlayer and
// PlayerExplosionStep are the hit and the explosion step every hit test and
// MovePlayerMissiles share.

// Picture layout of the ship, explosion and message images, in pixels.
constexpr int kShipWidth = 16;
constexpr int kShipPicturePixels = 16 * 30;                  // one tilt image
constexpr int kShipVariantPixels = 14 * kShipPicturePixels;  // one brightness variant
constexpr int kShipBodyRows = 27;                            // the flame takes rows 27 to 29
constexpr int kFlameRows = 3;
constexpr int kFlamePixels = kFlameRows * kShipWidth;
constexpr int kExplosionHalfPixels = 16 * 60;
constexpr int kPanelHalfPixels = 16 * 48;
constexpr int kPanelRows = 36;
constexpr int kPanelY = 281;

// Ticks and counts of the player code.
constexpr uint8_t kEntryTicks = 145;
constexpr uint8_t kEntryRiseTicks = 59;   // the ship rises by itself from here
constexpr int32_t kEntryShieldTicks = 300;
constexpr int32_t kBlinkTicks = 49;
constexpr uint8_t kExplosionTicks = 70;
constexpr int32_t kExplodingTimer = 9999;
constexpr int kHitLift = 12;
constexpr uint16_t kReadyPanelTicks = 128;
constexpr uint16_t kOverPanelTicks = 300;
constexpr uint16_t kContinuePanelTicks = 999;
constexpr uint8_t kMaxLivesForExtra = 4;
constexpr int32_t kAbsent = 999;          // x, y, worldX and worldY of a player not on screen

// Playfield bounds of the ship (pointer movement clamps to them; a digital
// step is made only while inside the inner ones).
constexpr int kShipLeft = 256, kShipRight = 514, kShipTop = 256, kShipBottom = 482;
constexpr int kStepLeft = 256, kStepRight = 512, kStepTop = 258, kStepBottom = 480;
constexpr int kTiltLeft = 0, kTiltLevel = 6, kTiltRight = 12;

// The booster flame's colours, orange to yellow (12-bit).
extern const uint16_t FlameCol[5];

void InitPlayers();
void ResPly(PlayerStruct* player);
void SomPly(PlayerStruct* player);
void DemPly(PlayerStruct* player);
// Puts a player back at the entry point, or out once its game is over.
void StrPla(PlayerStruct* player);
void MovPly();
void DoMvPl(PlayerStruct* player);
void PrintPlayer(PlayerStruct* player, const uint16_t* image, unsigned short flameKey);
void Faders();
void DoFade(PlayerStruct* player, uint16_t* buffer);
void ExtLiv();
void HanExt(PlayerStruct* player);
// The explosion of a hit ship and the respawn or game over after it; the
// first step of MovePlayerMissiles.
void PlayerExplosionStep(PlayerStruct* player);
// A hit by a bullet or an enemy body: the ship explodes (positioned: the
// sound plays at the ship).
void HitPlayer(PlayerStruct* player, bool positioned);
// 0 for Pl1Dat, 1 for Pl2Dat.
int PlayerIndex(const PlayerStruct* player);

// WepTab's block of a weapon and level, both held to the table, and the
// block's fire interval, volleys, slot modes and hit box put on a player.
const MissileBlockStruct* WeaponBlock(int weapon, int level);
void PutMis(const MissileBlockStruct* block, PlayerStruct* player);
