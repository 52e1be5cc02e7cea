#pragma once

#include <cstdint>

// The data files of the game and the asset buffers that hold them. Every
// file has a fixed size (g_data_files) and no header; multi-byte values are
// big-endian. A non-null owning pointer owns one malloc block; null means not
// loaded.
//
// Game data (with AmigaGfx.h, Convert.h, Palettes.h): buffers come from
// AllocAssetBuffer (cleared, known by start and size) and are freed by
// ReleaseAllRawMem. A missing or short file reads as zeros and is named once
// on standard error. zeph-makedata (tools/makedata/) draws the sample set into
// build/<dir>/res/ at build time with the game's own encoders; a user's own
// files in res/ (any case) are read instead. tests/golden/data_set.txt pins
// each file's digest (ZEPH_UPDATE_GOLDEN=1 rewrites it), and
// tests/game/core/MakeDataPictures_test.cpp reads the pictures back through
// the game's converters into a contact sheet per family
// (tests/golden/data_*.png) and checks the font's cells, the turret's
// directions, the ship's tilts, the explosions and the masks.

// Sizes of the data files.
constexpr unsigned kTileFileBytes = 40960;       // 256 tiles of 160 bytes
constexpr unsigned kStageMapBytes = 24576;
constexpr unsigned kRandomBytes = 256;
constexpr unsigned kAutoPilotFileBytes = 3000;
constexpr unsigned kDataFileBytes = 83696;
constexpr unsigned kFontOffset = 1680;           // 64 glyphs of 10 bytes
constexpr unsigned kFontBytes = 640;
constexpr unsigned kOutInBytes = 202;
constexpr unsigned kCircleBytes = 256;
constexpr unsigned kEllipseBytes = 1600;

constexpr unsigned kPermLoadBufferBytes = 120000;
constexpr unsigned kBackgroundBytes = 197120;    // 256 x 384 RGB565 + 512 slack
constexpr unsigned kScreenBufferBytes = 147456;  // 288 x 256 RGB565

// One file of the set: its name and its exact size.
struct DataFileInfo {
    const char* name;
    unsigned bytes;
};
constexpr int kDataFileCount = 59;
extern const DataFileInfo g_data_files[kDataFileCount];
// The size of a file of the set, 0 for a name not in it (case ignored).
unsigned DataFileSize(const char* name);

// Buffers of this family not declared with the families that read them.
extern uint8_t* PermLoadBuffer;
extern uint8_t* InOutPtr;
extern uint8_t* CirclePtr;
extern uint16_t* StoryPtr;
extern uint16_t* EndPtr;
extern uint16_t* TeamPtr;

// Reads count bytes of the file under the data root into dest. The bytes
// the file does not supply are cleared; a file that is missing or short is
// named once on standard error.
void LoadFileIntoMem(const char* name, unsigned count, uint8_t* dest);
// A new block of count bytes holding the file; null when allocation failed.
uint8_t* LoadFileIntoMemWithAlloc(const char* name, unsigned count);
// A new cleared block of count bytes (the one allocator of the asset buffers)
// and its release; the blocks are known by start and size.
void* AllocAssetBuffer(unsigned count);
void FreeAssetBuffer(void* block);
// The size of the asset block that starts at block, 0 for none.
unsigned AssetBufferSize(const void* block);

// Forgets every owning pointer without freeing (at Manager construction).
void InitAmigaToPC();
// Frees every owning buffer, sets FrameCallType to 0.
void ReleaseAllRawMem();

// The owning pointers in release order: their names and current blocks.
constexpr int kReleaseListCount = 83;
int OwnedBufferCount();
const char* OwnedBufferName(int index);
const void* OwnedBufferStart(int index);

// Forget which missing files were already reported (tests).
void ResetMissingFileReports();
