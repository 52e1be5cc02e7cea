#pragma once

#include <cstdint>

// The records every family of the converted game reads: the air enemies,
// the enemy bullets, the ground targets, the players and their missiles, the
// weapon blocks and the slides and lists, with the converted pictures each
// of them draws. Each family's routines are declared in its own header above
// this one (Enemies.h, Bullets.h, Grounds.h, Players.h, Weapons.h, Slides.h),
// so a family reads another's records without reaching its routines. The
// records are defined in Records.cpp; the tables with contents stay beside
// their family (Waves.cpp, Weapons.cpp, Grounds.cpp, SlideTexts.cpp, ...).
// Like Globals.h, this unit includes no other unit of the game.

// ---- Air enemies -----------------------------------------------------------------

struct EnemyStruct {
    int32_t x;               // 16.16 world x; 0 = free slot
    int32_t y;               // 16.16 screen row + 256
    int32_t speedX;
    int16_t pathCount;
    uint16_t pathHeading;
    int16_t pathTurn;
    int16_t pathTurnPeriod;
    int32_t param;
    const int16_t* path;
    int16_t boxLeft;
    int16_t boxRight;
    int16_t boxTop;
    int16_t boxBottom;
    int8_t hitPoints;
    uint8_t hitSound;
    uint8_t state;
    int8_t counter;
    int8_t timer;
    uint8_t dying;
    uint8_t flags;
    int8_t kind;
    uint16_t* image;
    int16_t height;
    uint8_t scoreLow;
    uint8_t scoreHigh;
    uint8_t flash;
    int16_t fireX;
    int16_t fireY;
    uint8_t damage;
    int8_t frame;
    int16_t boxOffsetX;
    int16_t boxWidth;
    int16_t width;
    int16_t fireDirX;        // preset direction of the requested shot; 0 = aimed at a player
    int16_t fireDirY;
};

// Bits of EnemyStruct::flags.
enum : uint8_t {
    EnemyFlag_FirstShot = 0x01,    // also: turn away left (masked ordinary)
    EnemyFlag_SecondShot = 0x02,   // also: climb (masked ordinary)
    EnemyFlag_Started = 0x04,      // top piece of the level-2 large enemy
    EnemyFlag_Ground = 0x08,       // the ships fly over it
    EnemyFlag_Fire = 0x20,         // a shot is requested from (fireX, fireY)
    EnemyFlag_Processed = 0x40,
    EnemyFlag_Unshootable = 0x80,
};

constexpr int kEnemySlots = 24;
extern EnemyStruct EneDat[kEnemySlots];

// One row of the kind table.
struct KindStruct {
    uint16_t height;
    int16_t widthWords;
    uint16_t box[4];
    int8_t hitPoints;
    uint8_t hitSound;
    uint16_t* image;
    uint8_t scoreLow;
    uint8_t scoreHigh;
    int8_t counter;
    int8_t timer;
    int16_t boxOffsetX;
    int16_t boxWidth;
};

constexpr int kEnemyKinds = 14;
enum : int {
    EnemyKind_Ordinary = 0,
    EnemyKind_Swinger = 1,
    EnemyKind_FinalBoss = 2,
    EnemyKind_Train = 3,
    EnemyKind_Small = 4,
    EnemyKind_WeaponBox = 5,
    EnemyKind_WeaponShip = 6,
    EnemyKind_Tank = 7,
    EnemyKind_MaskedOrdinary = 8,
    EnemyKind_Large = 9,
    EnemyKind_Explosion = 10,
    EnemyKind_Parade = 11,
    EnemyKind_Scarpio = 12,
    EnemyKind_Bug = 13,
};
extern KindStruct KinEne[kEnemyKinds];

// One entry of a wave list; every list ends with trigger kWaveEnd.
struct WaveStruct {
    int16_t trigger;
    int16_t x;
    int16_t y;
    int8_t kind;
    const int16_t* path;
};
constexpr int16_t kWaveEnd = 32767;

// A wave entry whose x is this clears all 24 slots.
constexpr int16_t kWaveClearAll = -1;
// Wave x at and above this is a background column + kWaveBackgroundBase.
constexpr int16_t kWaveBackgroundX = 800;
constexpr int16_t kWaveBackgroundBase = 744;   // world x = x - 744

constexpr int kSurfaceWaves = 175;
extern const WaveStruct PrEne0[kSurfaceWaves];
extern const WaveStruct ApEne1[];
extern const WaveStruct ApEne2[];
extern const WaveStruct ApEne3[];
extern const WaveStruct ApeAir[];
extern const WaveStruct Apenes[];
extern const WaveStruct ApeFin[];
// Entries of the level lists.
extern const int ApEne1Count, ApEne2Count, ApEne3Count, ApeAirCount, ApenesCount, ApeFinCount;
// Resume points inside PrEne0 (entries 5, 84, 119, 166).
extern const WaveStruct* ApEne0;
extern const WaveStruct* FrStg1;
extern const WaveStruct* FrStg2;
extern const WaveStruct* FrStg3;

// Explosion puffs A and B.
struct PuffStruct {
    int16_t x;
    int16_t y;
    int16_t counter;
};
extern PuffStruct ExpTab[2];
extern int8_t LefRigLEFT;
extern int8_t LefRigRIGHT;

// Converted images.
extern uint16_t* SmallPtr;
extern uint16_t* ExplosionPtr;
extern uint16_t* SwingerPtr;
extern uint16_t* WeaponShipPtr;
extern uint16_t* WeaponBoxPtr;
extern uint16_t* TankPtr;
extern uint16_t* OrdinaryPtr;
extern uint8_t* OrdinaryMaskPtr;
extern uint16_t* TrainPtr;
extern uint16_t* ScarpioPtr;
extern uint16_t* BigOneTopPtr;
extern uint16_t* BigOneBotPtr;
extern uint16_t* BugPtr;
extern uint16_t* TwoPartTopPtr;
extern uint16_t* TwoPartBotPtr;
extern uint16_t* FinalTopPtr;
extern uint16_t* FinalBotPtr;
extern uint16_t* FinalWingPtr;
extern uint8_t* EllipseAdr;

// Slots of the pieces of a large enemy or of the final enemy.
constexpr int kSlotTop = 20;        // large enemy's top piece, final enemy's body
constexpr int kSlotBottom = 21;     // large enemy's bottom piece, final enemy's left wing
constexpr int kSlotPuffB = 22;      // puff drawer B, final enemy's right wing
constexpr int kSlotPuffA = 23;      // puff drawer A, final enemy's bottom

// The colour tanks drive on (RGB565).
constexpr uint16_t kRoadColour = 0x410A;

// Whole pixels of a 16.16 position.
inline int Whole(int32_t v) { return v >> 16; }
constexpr int32_t kOne = 65536;

// ---- Enemy bullets ---------------------------------------------------------------

struct BulletStruct {
    int32_t x;       // 16.16 world x; 0 = free slot
    int32_t y;       // 16.16 screen row + 256
    int32_t speedX;
    int32_t speedY;
    int8_t height;
    int8_t spriteCode;
    uint8_t age;
};

constexpr int kBulletSlots = 32;
extern BulletStruct BulDat[kBulletSlots];

extern int16_t BulSpd;
extern int32_t RelBlX;
extern int32_t RelBlY;
extern uint8_t SmrCnt;
extern uint16_t* Bull00Ptr;
extern uint16_t* Bull01Ptr;
extern uint16_t* SeakerPtr;
extern uint16_t* SmartBombPtr;
extern uint16_t* SmartBombMisPtr;

// Picture codes of BulletStruct::spriteCode.
enum : int8_t {
    BulletCode_Aimed = 0x58,    // and 0x59, its second picture
    BulletCode_Seeker = 0x60,   // + direction 0 to 31
};
extern const uint8_t SeakerFrame[32];

// ---- Ground targets --------------------------------------------------------------

struct GroundStruct {
    uint16_t x;          // world x of the left edge; 0 = free slot
    uint16_t y;          // screen row + 256 of the top edge
    int16_t height;
    int16_t widthWords;
    uint16_t* image;
    uint8_t type;
    uint8_t cycle;
    uint8_t deadFrame;
    int16_t boxOffsetX;
    int16_t boxWidth;
    uint8_t damage;
    uint8_t frame;
    uint16_t frameBytes;
    int8_t hitPoints;
    uint8_t state;
    uint8_t flash;
    uint8_t flags;
    int8_t hitPoints2;
    uint8_t lastFrame;
    uint8_t flashFrameOdd;
    uint8_t flashFrameEven;
    int8_t timer;
    uint8_t fireCooldown;
    int16_t fireX;
    int16_t fireY;
    uint8_t delay;
    uint8_t scoreLow;
    uint8_t scoreHigh;
    uint8_t hitSound;
    int16_t boxLeft;
    int16_t boxRight;
    int16_t boxTop;
    int16_t boxBottom;
    int16_t fireDirX;    // preset direction of the requested shot; 0 = aimed at a player
    int16_t fireDirY;
};

constexpr int kGroundSlots = 24;
extern GroundStruct GroDat[kGroundSlots];

// Ground-target types. The static ones (0x20 and above) share a life cycle
// of living frames, an explosion and a wreck.
enum : uint8_t {
    GroundType_Hider = 0x00,
    GroundType_Hangar = 0x01,
    GroundType_Blood = 0x02,
    GroundType_Bean = 0x03,
    GroundType_Brain = 0x04,
    GroundType_LevelEnd = 0x05,  // mouth and arms; the end of level 3 waits for the mouth
    GroundType_Static = 0x20,    // turret, green, sky or head, by the stage
    GroundType_Building = 0x21,
    GroundType_Cross = 0x22,     // cross and shelter
    GroundType_LeftGun = 0x25,
    GroundType_RightGun = 0x26,
    GroundType_Entrance = 0x27,
    GroundType_Light = 0x28,
    GroundType_Hole = 0x29,
};

// Bits of GroundStruct::flags.
enum : uint8_t {
    GroundFlag_Open = 0x02,       // the hider is open
    GroundFlag_NoHit = 0x04,
    GroundFlag_Toggle = 0x08,     // toggled at every call
    GroundFlag_Closing = 0x10,    // the hider's open phase has ended
    GroundFlag_Fire = 0x20,       // shot requested from fireX, fireY
};

// Templates whose images the conversion sets.
extern GroundStruct GreDat, LigDat, ShaDat, BraDat, ShlDat, BeaDat, SkyDat, HeaDat, HidDat,
    BldDat, MouDat, ArmDt0, ArmDt1, ArmDt2, ArmDt3, ArmDt4, ArmDt5, AimDat, HouDat, BotDat,
    TopDat, CroDat, LefDat, RigDat, HanDat, EntDat;

extern uint16_t* GreenPtr;
extern uint16_t* LightPtr;
extern uint16_t* ShadePtr;
extern uint16_t* BrainPtr;
extern uint16_t* ShelterPtr;
extern uint16_t* BeanPtr;
extern uint16_t* SkyPtr;
extern uint16_t* HeadPtr;
extern uint16_t* HiderPtr;
extern uint16_t* BloodPtr;
extern uint16_t* MouthPtr;
extern uint16_t* AimPtr;
extern uint16_t* HousePtr;
extern uint16_t* BottomPtr;
extern uint16_t* TopPtr;
extern uint16_t* CrossPtr;
extern uint16_t* LeftPtr;
extern uint16_t* RightPtr;
extern uint16_t* HangarPtr;
extern uint16_t* EnterPtr;

// ---- Players and their missiles --------------------------------------------------

// One missile of a weapon block's volley, and one missile slot in flight.
struct MissileStruct {
    int16_t x;       // pattern: offset from worldX; in flight: position; 0 = free
    int16_t y;
    int16_t dx;
    int16_t dy;      // negative = up
    int8_t height;
    uint8_t image;   // 64 + missile picture, 84 to 87 nova missile
    int8_t delay;
    int8_t damage;   // negative = piercing
};

constexpr int kMissileSlots = 12;

struct PlayerStruct {
    int32_t x;
    int32_t y;
    int32_t worldX;
    int32_t worldY;
    int32_t drawHeight;
    int32_t tilt;            // 0 full left, 6 level, 12 full right
    int8_t slotModes[kMissileSlots];
    const MissileStruct* pattern;
    uint16_t fireInterval;
    uint16_t volleySize;
    uint16_t rearVolleySize;
    uint16_t oldPhase;       // wave phases of the sine weapon
    uint16_t newPhase;
    uint8_t state;           // 0 play, 100 exploding, 150 entering, 200 game over, 255 out
    uint8_t present;
    uint8_t freeEntry;
    uint8_t input;           // PlayerInput bits
    uint8_t noContinue;
    uint16_t fireTimer;
    uint8_t entryCounter;
    int32_t startX;
    uint8_t lives;
    uint8_t explosion;
    int32_t timer;
    uint16_t fadeCount;
    uint16_t fadeStart;
    uint16_t fadeProgress;
    uint16_t* panelImage;
    uint16_t* readyImage;
    uint16_t* overImage;
    uint16_t panelX;
    uint8_t repeatDelay;
    uint16_t weapon;
    uint16_t level;
    uint16_t hitWidth;
    uint16_t hitHeight;
    int16_t novas;
    uint8_t novaActive;
    uint8_t continueOffered;
    uint8_t bonus;
    uint8_t bonusCounted;
    char score[8];
    char lastExtra[4];
    uint16_t nameCountdown;
    MissileStruct missiles[kMissileSlots];
    uint32_t autofire;
    uint8_t fireLatch;       // FireLatch values
    float touchFactor;
    uint8_t sticky;
    float moveX;
    float moveY;
    float carryX;
    float carryY;
};

// Bits of PlayerStruct::input.
enum : uint8_t {
    PlayerInput_Up = 0x01,
    PlayerInput_Right = 0x02,
    PlayerInput_Down = 0x04,
    PlayerInput_Left = 0x08,
    PlayerInput_Fire = 0x10,
    PlayerInput_Nova = 0x20,
};

// Values of PlayerStruct::fireLatch (0: fire not held).
enum : uint8_t {
    FireLatch_Pressed = 1,   // held; no tick has taken the press yet
    FireLatch_Taken = 2,     // held and taken: manual fire waits for a release
};

// Values of PlayerStruct::state.
enum : uint8_t {
    PlayerState_Play = 0,
    PlayerState_Exploding = 100,
    PlayerState_Entering = 150,
    PlayerState_GameOver = 200,
    PlayerState_Out = 255,
};

extern PlayerStruct Pl1Dat;
extern PlayerStruct Pl2Dat;

// Converted images (owned by the data-file buffers).
extern uint16_t* Ship1Ptr;
extern uint16_t* Ship2Ptr;
extern uint16_t* ShipExpl1Ptr;
extern uint16_t* ShipExpl2Ptr;
extern uint16_t* GetReady1Ptr;
extern uint16_t* GetReady2Ptr;
extern uint16_t* GameOver1Ptr;
extern uint16_t* GameOver2Ptr;
extern uint16_t* FireToContPtr;
extern uint16_t* SpBf1A;
extern uint16_t* SpBf2A;
// Per player the left and the right half of the booster flame, 96 bytes each.
extern uint16_t* Booster1Adr[2];
extern uint16_t* Booster2Adr[2];
// The two halves of the ship last drawn, by player (index 0 player 1):
// Sprite1Adr the left half, Sprite2Adr the right one, whose shadow the
// 256-wide screen corrects.
extern uint16_t* Sprite1Adr[2];
extern uint16_t* Sprite2Adr[2];

// ---- Weapons ---------------------------------------------------------------------

// One picture of the missile picture table: the palette of colour variant 0,
// the byte offset of its sprite rows in "MISSILE", its height and image.
struct MisPicStruct {
    const uint16_t* palette;
    uint16_t offset;
    uint16_t height;
    uint16_t* image;
};

constexpr int kMissilePictures = 17;
// 17 pictures and the end record holding only the end offset.
extern MisPicStruct MissilePics[kMissilePictures + 1];
extern uint16_t* MissilePtr;

// Slot modes of a weapon block.
enum : int8_t {
    SlotMode_Unused = -1,
    SlotMode_New = 0,        // takes the next volley
    SlotMode_Previous = 1,   // holds the volley fired before
};

constexpr int kVolleyEntries = 6;

// A weapon block: one weapon at one level.
struct MissileBlockStruct {
    uint16_t fireInterval;
    uint16_t weapon;
    uint16_t volleySize;       // front volley
    uint16_t rearVolleySize;
    int8_t slotModes[kMissileSlots];
    uint16_t hitWidth;
    uint16_t hitHeight;        // extended by 10 above and below
    MissileStruct pattern[kVolleyEntries];
};

constexpr int kWeapons = 4;
constexpr int kWeaponLevels = 6;
constexpr int kTopLevel = kWeaponLevels - 1;
// Weapon-major: block = WepTab[weapon * 6 + level].
extern const MissileBlockStruct* const WepTab[kWeapons * kWeaponLevels];
// Missile image codes.
constexpr uint8_t kMissileImageBase = 64;    // + index into MissilePics
constexpr uint8_t kNovaImageBase = 84;       // 84 to 87 nova missile images
constexpr int kNovaImages = 4;
constexpr int kNovaImagePixels = 16 * 16;
constexpr int kNovaVariants = 8;
constexpr int kMissileVariantPixels = 13280 / 2;   // between colour variants of MissilePtr

// The nova: the next value of the expansion table ("OUTIN", 101 big-endian
// values), whether the last nova was fired (read by the achievements).
extern const uint8_t* ValAdr;
extern uint8_t flagNovaMissileFired;
constexpr int kOutInValues = 101;
constexpr int kCirclePoints = 64;
constexpr uint8_t kNovaTicks = 255;
constexpr int kRingFragments = 8;

// ---- Slides and lists ------------------------------------------------------------

// One slide: a 240 x 160 picture (or none) and its text rows (43 bytes each,
// ended by a row whose first byte is 0). A null text ends the table.
struct SlideStruct {
    uint16_t* picture;
    const uint8_t* text;
};

constexpr int kStorySlides = 6;
constexpr int kEndingSlides = 7;
constexpr int kSlideRowBytes = 43;   // line, column, 41 characters with their end
constexpr int kSlideTextBytes = kSlideRowBytes - 2;
extern SlideStruct StoTxt[kStorySlides + 1];
extern SlideStruct FinTxt[kEndingSlides + 1];

// Show state.
extern SlideStruct* SlidePtr;   // the slide being shown
extern SlideStruct* SaveA4;     // the table of this show
extern int32_t StoryPause;      // calls still to wait
extern uint8_t ExiSto;          // non-zero once the last slide has ended
extern int32_t ActiveLine;      // the row being typed
extern int32_t ActivePos;       // the character being typed
extern int32_t XPos;            // Amiga x of the next letter
extern const uint16_t DummyCol[4];
// The ending slide under which the group picture is shown (the picture shows
// while fewer than 5 of its rows are out).
extern SlideStruct* const PicXTx;

// List rows: 30 bytes (big-endian x, big-endian y, 26 text bytes); a row
// whose x is 0 ends the list.
constexpr int kListRowBytes = 30;
constexpr int kListTextOffset = 4;
constexpr int kHiTablRows = 15;
constexpr int kHiTablBytes = kHiTablRows * kListRowBytes + 2;
extern const uint8_t Compl0[];
extern const uint8_t Compl9[];
extern const uint8_t GoFinl[];
extern uint8_t BonTab[];   // the bonus table; the count rewrites its digits
extern const uint8_t PoiTab[];
extern const uint8_t SecTab[];
extern const uint8_t CreTab[];
extern const uint8_t CodTab[];
extern const uint8_t BetTab[];
extern uint8_t HiTabl[kHiTablBytes];

constexpr int kListColours = 96;   // a cycle of 64 and its first 32 again
constexpr int kListPositions = 240;
extern const uint16_t LisCol[kListColours];
extern const int16_t LisXAd[24];

extern uint8_t EndLis;
extern int32_t LisCnt;
extern const uint8_t* Tables;
extern int32_t AntLis;
extern int32_t Timers;
extern uint16_t LisXCo[kListPositions];   // one per letter pair, 1/64 pixel
