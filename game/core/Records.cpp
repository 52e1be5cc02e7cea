/*
 * Gives the records shared by the game's families their one definition; it holds storage and no
 * logic. Nothing has an initialiser, so static storage starts it all at zero: x 0 marks the enemy,
 * bullet and ground slots as free, and the image pointers are null until they are set.
 */
#include "game/core/Records.h"

// ---- Air enemies ----------------------------------------------------------------

EnemyStruct EneDat[kEnemySlots];
// These four are null at start and must be pointed into the wave table before a wave is read
// through them.
const WaveStruct* ApEne0;
const WaveStruct* FrStg1;
const WaveStruct* FrStg2;
const WaveStruct* FrStg3;
PuffStruct ExpTab[2];
int8_t LefRigLEFT;
int8_t LefRigRIGHT;
uint16_t* SmallPtr;
uint16_t* ExplosionPtr;
uint16_t* SwingerPtr;
uint16_t* WeaponShipPtr;
uint16_t* WeaponBoxPtr;
uint16_t* TankPtr;
uint16_t* OrdinaryPtr;
uint8_t* OrdinaryMaskPtr;
uint16_t* TrainPtr;
uint16_t* ScarpioPtr;
uint16_t* BigOneTopPtr;
uint16_t* BigOneBotPtr;
uint16_t* BugPtr;
uint16_t* TwoPartTopPtr;
uint16_t* TwoPartBotPtr;
uint16_t* FinalTopPtr;
uint16_t* FinalBotPtr;
uint16_t* FinalWingPtr;
uint8_t* EllipseAdr;

// ---- Enemy bullets --------------------------------------------------------------

BulletStruct BulDat[kBulletSlots];
int16_t BulSpd;
int32_t RelBlX;
int32_t RelBlY;
uint8_t SmrCnt;
uint16_t* Bull00Ptr;
uint16_t* Bull01Ptr;
uint16_t* SeakerPtr;
uint16_t* SmartBombPtr;
uint16_t* SmartBombMisPtr;

// ---- Ground targets -------------------------------------------------------------

GroundStruct GroDat[kGroundSlots];
uint16_t* GreenPtr;
uint16_t* LightPtr;
uint16_t* ShadePtr;
uint16_t* BrainPtr;
uint16_t* ShelterPtr;
uint16_t* BeanPtr;
uint16_t* SkyPtr;
uint16_t* HeadPtr;
uint16_t* HiderPtr;
uint16_t* BloodPtr;
uint16_t* MouthPtr;
uint16_t* AimPtr;
uint16_t* HousePtr;
uint16_t* BottomPtr;
uint16_t* TopPtr;
uint16_t* CrossPtr;
uint16_t* LeftPtr;
uint16_t* RightPtr;
uint16_t* HangarPtr;
uint16_t* EnterPtr;

// ---- Players and their missiles -------------------------------------------------

PlayerStruct Pl1Dat;
// Zeroed storage gives both players state 0, which is PlayerState_Play, so another starting state
// has to be written explicitly.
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

// ---- Weapons --------------------------------------------------------------------

uint16_t* MissilePtr;
const uint8_t* ValAdr;
uint8_t flagNovaMissileFired;

// ---- Slides and lists -----------------------------------------------------------

SlideStruct* SlidePtr;
SlideStruct* SaveA4;
int32_t StoryPause;
uint8_t ExiSto;
int32_t ActiveLine;
int32_t ActivePos;
int32_t XPos;
uint8_t EndLis;
// Zero at start, which polygon_view::ListRunning reports as no list running.
int32_t LisCnt;
const uint8_t* Tables;
int32_t AntLis;
int32_t Timers;
uint16_t LisXCo[kListPositions];
