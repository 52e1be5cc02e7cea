/*
 * Loads fixed-size data files into zero-filled heap blocks and keeps account of those blocks. Two
 * tables drive it: one pairs file names with byte counts, the other lists the global pointers that
 * own buffers. Blocks made by AllocAssetBuffer are entered in a map from start address to size,
 * and FreeAssetBuffer takes them out again. ReleaseAllRawMem walks the pointer table to free and
 * null what is loaded, whereas InitAmigaToPC only nulls the pointers, so it belongs before loading
 * and not in place of a release.
 */
#include "game/core/DataFiles.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "engine/core/FileIO.h"
#include <strings.h>
#include "game/core/Drawing.h"
#include "game/core/Globals.h"
#include "game/core/Records.h"
#include "oslib/clib/files.h"

// These start as null because globals are zero-initialised. Each also has an entry in kOwned,
// which is what gets it freed; a new owning global needs one too.
uint8_t* PermLoadBuffer;
uint8_t* InOutPtr;
uint8_t* CirclePtr;
uint16_t* StoryPtr;
uint16_t* EndPtr;
uint16_t* TeamPtr;

// The entries must number exactly kDataFileCount: with fewer, the remaining names would be null
// and DataFileSize would pass them to strcasecmp.
const DataFileInfo g_data_files[kDataFileCount] = {
    {"BACK0F.B", kTileFileBytes}, {"BACK0S.B", kTileFileBytes}, {"BACK1F.B", kTileFileBytes},
    {"BACK1S.B", kTileFileBytes}, {"BACK2F.B", kTileFileBytes}, {"BACK2S.B", kTileFileBytes},
    {"BACK3S.B", kTileFileBytes}, {"BACK3F.B", kTileFileBytes},
    {"STAGE0", kStageMapBytes},   {"STAGE1", kStageMapBytes},   {"STAGE2", kStageMapBytes},
    {"STAGE3", kStageMapBytes},
    {"RND", kRandomBytes},        {"AUTO.PAL", kAutoPilotFileBytes}, {"DATA", kDataFileBytes},
    {"OUTIN", kOutInBytes},       {"CIRKEL", kCircleBytes},     {"ELLIPSE", kEllipseBytes},
    {"STORY", 115200},            {"END", 76800},               {"TEAM", 64000},
    {"GREEN", 18720},             {"LIGHT", 4160},              {"SHADE", 4160},
    {"BRAIN", 34560},             {"SHELTER", 9600},            {"BEAN", 40320},
    {"SKY", 20160},               {"HEAD", 8640},               {"HIDE", 40960},
    {"BLOOD", 30720},             {"MOUTH", 7680},
    {"SHIP", 1680},               {"SHIPEXP", 4800},            {"READY", 1920},
    {"SEAK", 1536},               {"MISSILE", 1660},
    {"SMALL", 24576},             {"EXPLO", 6144},              {"SWING", 7680},
    {"WEAPON", 11616},            {"BOX", 2304},                {"TRANS", 12288},
    {"SCARPIO", 14400},           {"BUG", 2496},
    {"TWO", 36480},               {"BIGONE", 23040},            {"FINAL", 98208},
    {"AIM", 28800},
    {"HOUSE", 5760},              {"BOTTOM", 5760},             {"TOP", 5760},
    {"LEFT", 5760},               {"RIGHT", 5760},
    {"CROSS", 8320},              {"HANGAR", 12800},            {"ENTER", 1280},
    {"TANK", 2304},               {"TRAIN", 3840},
};

// Linear search that ignores case, so "stage0" and "STAGE0" both give 24576.
unsigned DataFileSize(const char* name) {
    for (const DataFileInfo& f : g_data_files)
        if (strcasecmp(f.name, name) == 0) return f.bytes;
    return 0;
}

// Names already reported as missing or short in this run.
static std::set<std::string>& ReportedFiles() {
    static std::set<std::string> l_reported;
    return l_reported;
}

// insert().second is true only when the name was new. The set holds names without the reason, so a
// file reported as missing is not reported again if it later turns out short. Unlike DataFileSize,
// it distinguishes case.
static void ReportOnce(const char* name, const char* what) {
    if (ReportedFiles().insert(name).second)
        std::fprintf(stderr, "zephyrant: data file \"%s\" %s; its part of the game stays blank\n", name, what);
}

void ResetMissingFileReports() { ReportedFiles().clear(); }

// dest must have room for count bytes, since all of them are cleared before the file is opened. A
// null dest or a zero count returns early without a report.
void LoadFileIntoMem(const char* name, unsigned count, uint8_t* dest) {
    if (!dest || count == 0) return;
    // Whatever the file does not supply reads as zero, never as the bytes of
    // an earlier file or of the allocator.
    std::memset(dest, 0, count);
    const char* path = QM::PathBuilder::Access().BuildCPath(name, QM::PATH_RESOURCES);
    FILE* file = osl::fopen(path, "rb");
    if (!file) {
        ReportOnce(name, "is missing");
        return;
    }
    // With count 24576 and a file of 20000 bytes, got is 20000, the last 4576 bytes stay zero and
    // the file is reported. Bytes beyond count in a longer file are left unread, with no report.
    size_t got = std::fread(dest, 1, count, file);
    std::fclose(file);
    if (got < count) ReportOnce(name, "is too short");
}

// Never destroyed: a Manager still alive when the program ends is deleted by
// the game manager's own static destructor, after statics made later than
// it (this one among them) are gone.
static std::map<const void*, unsigned>& AssetBlocks() {
    static auto* l_blocks = new std::map<const void*, unsigned>;
    return *l_blocks;
}

void* AllocAssetBuffer(unsigned count) {
    void* block = std::calloc(1, count);
    // Only a successful allocation is recorded, so null never becomes a key.
    if (block) AssetBlocks()[block] = count;
    return block;
}

// block must be the start address that AllocAssetBuffer returned, not a pointer into the block.
// The entry goes first so the map never lists freed memory.
void FreeAssetBuffer(void* block) {
    if (!block) return;
    AssetBlocks().erase(block);
    std::free(block);
}

// Matches start addresses only; a pointer into the middle of a block gives 0. find is used because
// operator[] would insert an entry for an unknown address.
unsigned AssetBufferSize(const void* block) {
    auto it = AssetBlocks().find(block);
    return it == AssetBlocks().end() ? 0 : it->second;
}

// A non-null result proves only that memory was available: for a missing file it is a block of
// zeros. The caller owns the block and releases it with FreeAssetBuffer.
uint8_t* LoadFileIntoMemWithAlloc(const char* name, unsigned count) {
    uint8_t* block = static_cast<uint8_t*>(AllocAssetBuffer(count));
    if (block) LoadFileIntoMem(name, count, block);
    return block;
}

// The owning pointers in release order. Each entry reads and clears one
// global, whatever its pixel type.
struct OwnedBuffer {
    const char* name;
    // Reads the global at the time of the call, so a pointer assigned after start-up is seen.
    // Returning void* lets one table serve pointers of different types.
    void* (*get)();
    // Sets the pointer to null without freeing, so a release must free the block first.
    void (*clear)();
};
// The lambdas capture nothing, as globals need no capture, and so convert to plain function
// pointers. #p turns the argument into the name, for example "Booster1Adr[0]".
#define ZEPH_OWNED(p) {#p, []() -> void* { return p; }, []() { p = nullptr; }}
// Must fill all kReleaseListCount entries, because an empty one would hold null function pointers
// that the loops below call. No two entries may hold the same block, or it would be freed twice.
static const OwnedBuffer kOwned[kReleaseListCount] = {
    ZEPH_OWNED(PermLoadBuffer), ZEPH_OWNED(TileMapPtr1), ZEPH_OWNED(TileMapPtr2),
    ZEPH_OWNED(TileMapPtr3), ZEPH_OWNED(StageTilePtr0), ZEPH_OWNED(StageTilePtr1),
    ZEPH_OWNED(StageTilePtr2), ZEPH_OWNED(StageTilePtr3), ZEPH_OWNED(BackgroundPtr),
    ZEPH_OWNED(ScreenPtr0), ZEPH_OWNED(ScreenPtr1), ZEPH_OWNED(RanAdr),
    ZEPH_OWNED(AutoPilotAdr), ZEPH_OWNED(CharactersetPtr), ZEPH_OWNED(LetterBuffer),
    ZEPH_OWNED(InOutPtr), ZEPH_OWNED(CirclePtr), ZEPH_OWNED(EllipseAdr),
    ZEPH_OWNED(StoryPtr), ZEPH_OWNED(EndPtr), ZEPH_OWNED(GreenPtr),
    ZEPH_OWNED(LightPtr), ZEPH_OWNED(ShadePtr), ZEPH_OWNED(BrainPtr),
    ZEPH_OWNED(ShelterPtr), ZEPH_OWNED(BeanPtr), ZEPH_OWNED(SkyPtr),
    ZEPH_OWNED(HeadPtr), ZEPH_OWNED(HiderPtr), ZEPH_OWNED(BloodPtr),
    ZEPH_OWNED(MouthPtr), ZEPH_OWNED(Ship1Ptr), ZEPH_OWNED(Ship2Ptr),
    ZEPH_OWNED(Booster1Adr[0]), ZEPH_OWNED(Booster2Adr[0]), ZEPH_OWNED(Booster1Adr[1]),
    ZEPH_OWNED(Booster2Adr[1]), ZEPH_OWNED(ShipExpl1Ptr), ZEPH_OWNED(ShipExpl2Ptr),
    ZEPH_OWNED(GetReady1Ptr), ZEPH_OWNED(Bull00Ptr), ZEPH_OWNED(SeakerPtr),
    ZEPH_OWNED(SmartBombPtr), ZEPH_OWNED(SmartBombMisPtr), ZEPH_OWNED(MissilePtr),
    ZEPH_OWNED(SpBf1A), ZEPH_OWNED(SpBf2A), ZEPH_OWNED(Up1Ptr),
    ZEPH_OWNED(Up2Ptr), ZEPH_OWNED(HighAPtr), ZEPH_OWNED(HighBPtr),
    ZEPH_OWNED(SomeShip1Ptr), ZEPH_OWNED(SomeShip2Ptr), ZEPH_OWNED(SmartBombIcon1Ptr),
    ZEPH_OWNED(SmartBombIcon2Ptr), ZEPH_OWNED(BonusSpritePtr), ZEPH_OWNED(BonusSpriteBuf),
    ZEPH_OWNED(SmallPtr), ZEPH_OWNED(ExplosionPtr), ZEPH_OWNED(SwingerPtr),
    ZEPH_OWNED(WeaponShipPtr), ZEPH_OWNED(WeaponBoxPtr), ZEPH_OWNED(OrdinaryPtr),
    ZEPH_OWNED(OrdinaryMaskPtr), ZEPH_OWNED(GetBuf), ZEPH_OWNED(ScarpioPtr),
    ZEPH_OWNED(BugPtr), ZEPH_OWNED(TwoPartTopPtr), ZEPH_OWNED(BigOneTopPtr),
    ZEPH_OWNED(FinalTopPtr), ZEPH_OWNED(TileMapPtr0), ZEPH_OWNED(AimPtr),
    ZEPH_OWNED(HousePtr), ZEPH_OWNED(BottomPtr), ZEPH_OWNED(TopPtr),
    ZEPH_OWNED(CrossPtr), ZEPH_OWNED(LeftPtr), ZEPH_OWNED(RightPtr),
    ZEPH_OWNED(HangarPtr), ZEPH_OWNED(EnterPtr), ZEPH_OWNED(TankPtr),
    ZEPH_OWNED(TrainPtr), ZEPH_OWNED(TeamPtr),
};
#undef ZEPH_OWNED

int OwnedBufferCount() { return kReleaseListCount; }
// The index is not checked here or in OwnedBufferStart; it must run from 0 to OwnedBufferCount() -
// 1.
const char* OwnedBufferName(int i) { return kOwned[i].name; }
const void* OwnedBufferStart(int i) { return kOwned[i].get(); }

void InitAmigaToPC() {
    ResetDrawing();
    for (const OwnedBuffer& b : kOwned) b.clear();
}

void ReleaseAllRawMem() {
    FrameCallType = 0;
    for (const OwnedBuffer& b : kOwned) {
        if (void* block = b.get()) {
            FreeAssetBuffer(block);
            // Nulling the pointer makes a second release skip this entry instead of freeing the
            // block again.
            b.clear();
        }
    }
}
