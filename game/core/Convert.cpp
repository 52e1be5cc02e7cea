/*
 * Turns the Amiga picture files into RGB565 buffers, loads the raw tables, and points the enemy,
 * ground, story and player records at the results. ConvertAllAmigaFiles allocates each buffer once
 * and fills it when new, so calling it again keeps what exists; ConvertStage0Files later fills the
 * stage 0 buffers and may repeat that with another palette. Files pass through the single
 * PermLoadBuffer, so a conversion has to run before the next Load replaces its source. A failed
 * allocation ends the work with false and leaves the earlier buffers in place.
 */
#include "game/core/Convert.h"

#include <cstring>
#include <initializer_list>

#include "game/core/AmigaGfx.h"
#include "game/core/DataFiles.h"
#include "game/core/Drawing.h"
#include "game/core/Globals.h"
#include "game/core/Palettes.h"
#include "game/core/Records.h"

using MORVANE::AtlasModus;
using MORVANE::AtlasModus_ShadowBobs;
using MORVANE::AtlasModus_Bobs;
using MORVANE::AtlasModus_Letters;
using MORVANE::AtlasModus_None;
using MORVANE::AtlasModus_Sprites;
using MORVANE::AtlasModus_Tiles;

namespace {

constexpr unsigned kTileSetBytes = 262144;    // 512 tiles of 16 x 16 RGB565
constexpr int kTilesPerFile = 256;
// 16 rows of 2 bytes in each of 5 planes.
constexpr int kTileImageBytes = 160;
// Counted in pixels because it is added to uint16_t pointers; the same half takes 131072 bytes.
constexpr int kTileSetHalf = kTilesPerFile * 16 * 16;   // pixels
constexpr int kTileFileTiles = 256;
// Scratch space for masks in the upper part of the load buffer.
constexpr unsigned kScratchOffset = 64000;

// Allocation of one asset buffer: fails, is new, or existed already.
enum Alloc { Alloc_Failed, Alloc_New, Alloc_Existed };

// The pointer itself records whether the buffer exists, so it must be null before the first call.
// Callers fill the buffer only on Alloc_New, and most still set up derived pointers on
// Alloc_Existed.
template <typename T>
Alloc Allocate(T*& buffer, unsigned bytes) {
    if (buffer) return Alloc_Existed;
    buffer = static_cast<T*>(AllocAssetBuffer(bytes));
    return buffer ? Alloc_New : Alloc_Failed;
}

// Overwrites the start of the load buffer; several steps below depend on which file was loaded
// last.
void Load(const char* name) { LoadFileIntoMem(name, DataFileSize(name), PermLoadBuffer); }

// Masks placed here survive only while the loaded file ends before byte 64000. "TWO", for
// instance, is used up to byte 36480.
uint16_t* Scratch() { return reinterpret_cast<uint16_t*>(PermLoadBuffer + kScratchOffset); }

// 256 tiles from the load buffer into one half of a tile set.
void ConvertTileFile(const char* name, uint16_t* dest, const uint16_t* palette) {
    Load(name);
    ConvertAmigaBobsToPc2(PermLoadBuffer, dest, palette, kTileFileTiles, 16, 16, 5, AtlasModus_Tiles, nullptr, true);
}

// The first file becomes tiles 0 to 255 and the second tiles 256 to 511.
void ConvertTileSet(uint16_t* set, const char* first, const char* second, const uint16_t* palette) {
    AtlasNewTileAtlas();
    ConvertTileFile(first, set, palette);
    ConvertTileFile(second, set + kTileSetHalf, palette);
}

// The stage-3 tiles of "BACK3F.B" drawn in blood colours.
constexpr uint8_t kBloodTiles[] = {154, 155, 156, 157, 174, 175, 176, 177, 194, 195, 196, 197,
                                   214, 215, 216, 217, 228, 229, 230, 231, 248, 249, 250, 251};

// A picture file converted as bobs into a buffer of the given size.
struct BobPicture {
    // Address of the global pointer, so that the allocation is stored there.
    uint16_t** buffer;
    // Must hold count * width * height pixels of two bytes: 13 pictures of 48 x 48 need 59904.
    unsigned bytes;
    const char* file;
    int count, width, height, planes;
    const uint16_t* palette;
    AtlasModus kind;
};

// A buffer that already exists counts as success and is not converted again.
bool ConvertBobPicture(const BobPicture& p) {
    Alloc a = Allocate(*p.buffer, p.bytes);
    if (a == Alloc_Failed) return false;
    if (a == Alloc_New) {
        Load(p.file);
        ConvertAmigaBobsToPc2(PermLoadBuffer, *p.buffer, p.palette, p.count, p.width, p.height, p.planes, p.kind,
                              nullptr, true);
    }
    return true;
}

// Sets every piece pixel that is 0 where its mask pixel is set to opaque black.
void ApplyMask(uint16_t* pixels, const uint16_t* mask, int count) {
    // The value 1 is only the lowest blue bit, which looks black yet differs from the 0 of a
    // transparent pixel.
    for (int i = 0; i < count; ++i)
        if (pixels[i] == 0 && mask[i] != 0) pixels[i] = 1;
}

// "READY": GET READY and GAME OVER of each player and the continue prompt,
// two 16 x 48 sprites each, recoloured over their first 36 rows.
constexpr int kMessageSpritePixels = 16 * 48;
constexpr int kMessageRows = 36;

// One buffer holds all ten sprites, and the other four pointers are offsets into it, set again
// even when the buffer existed.
bool ConvertMessages() {
    Alloc a = Allocate(GetReady1Ptr, 15360);
    if (a == Alloc_Failed) return false;
    GetReady2Ptr = GetReady1Ptr + 2 * kMessageSpritePixels;
    GameOver1Ptr = GetReady1Ptr + 4 * kMessageSpritePixels;
    GameOver2Ptr = GetReady1Ptr + 6 * kMessageSpritePixels;
    FireToContPtr = GetReady1Ptr + 8 * kMessageSpritePixels;
    if (a != Alloc_New) return true;
    Load("READY");
    ConvertAmigaSpriteToPc2(PermLoadBuffer, GetReady1Ptr, TextShadedCol, 10, 16, 48, 2, AtlasModus_None, true);
    // Indexed by s / 2, so sprites 0 and 1 take the first entry and 8 and 9 the last; that last
    // pair also uses ConCor in place of RedCor.
    const uint16_t* const colours[5] = {GetReady1Col, GetReady2Col, GameOver1Col, GameOver2Col, FireToContCol};
    for (int s = 0; s < 10; ++s)
        ConvertGetReadyStyle2(GetReady1Ptr + s * kMessageSpritePixels, colours[s / 2], s < 8 ? RedCor : ConCor,
                              kMessageRows);
    return true;
}

// The 1UP badge: converted to RGB888 one pixel to the right, marked,
// recoloured and turned into RGB565 in place.
bool ConvertUp1Badge() {
    // Larger than the final 288 bytes because the picture first passes through three bytes per
    // pixel, shifted by one pixel.
    Alloc a = Allocate(Up1Ptr, 528);
    if (a != Alloc_New) return a != Alloc_Failed;
    uint8_t* rgb = reinterpret_cast<uint8_t*>(Up1Ptr);
    ConvertAmigaSpriteToPc(Up1Amiga, rgb + 3, TextShadedCol, 1, 16, 9, 2);
    // The shift carries the last pixel of a row into the first column of the next. The marks
    // overwrite that column in rows 0, 1, 6, 7 and 8, and come before the recolouring so that it
    // sees them too.
    auto set = [rgb](int pixel, uint8_t r, uint8_t g, uint8_t b) {
        rgb[pixel * 3] = r;
        rgb[pixel * 3 + 1] = g;
        rgb[pixel * 3 + 2] = b;
    };
    set(0, 0, 0, 0);
    set(16, 255, 255, 221);
    set(96, 255, 255, 221);
    set(112, 17, 17, 17);
    set(128, 0, 0, 0);
    ConvertGetReadyStyle(rgb, Up1Col, DummyCor, 9);
    // Works in place because pixel i is written at byte 2 * i and read from byte 3 * i, so the
    // writing never overtakes the reading. Dividing by 17 brings 0..255 down to four bits: 221
    // becomes 13.
    for (int i = 0; i < 16 * 9; ++i) {
        const uint8_t* c = rgb + i * 3;
        Up1Ptr[i] = static_cast<uint16_t>(FiveBit(c[0] / 17) << 11 | SixBit(c[1] / 17) << 5 | FiveBit(c[2] / 17));
    }
    RegisterConvertedImage(Up1Ptr, 16, 9, AtlasModus_Sprites, MORVANE::InputDataMode_RGB565, nullptr, false);
    return true;
}

// A 16 x 9 text badge: converted, then its key colour recoloured by rows.
bool ConvertBadge(uint16_t*& buffer, const uint8_t* sprite, const uint16_t* colours) {
    Alloc a = Allocate(buffer, 288);
    if (a != Alloc_New) return a != Alloc_Failed;
    ConvertAmigaSpriteToPc2(sprite, buffer, TextShadedCol, 1, 16, 9, 2, AtlasModus_None, true);
    ConvertGetReadyStyle2(buffer, colours, DummyCor, 9);
    return true;
}

// Sprites in colour variants: variant v from palette v of the table.
bool ConvertSpriteVariants(uint16_t*& buffer, unsigned bytes, const uint8_t* source, int variants, int count,
                           int height, const uint16_t* palettes) {
    // Two planes give four colours, hence the palette step of 4. The variants lie one after
    // another, so a drawing routine changes colour by adding a whole variant: for the seekers 32 *
    // 16 * 12 pixels, the 12288 bytes that BulletPicture steps by.
    Alloc a = Allocate(buffer, bytes);
    if (a != Alloc_New) return a != Alloc_Failed;
    const int variantPixels = count * 16 * height;
    for (int v = 0; v < variants; ++v)
        ConvertAmigaSpriteToPc2(source, buffer + v * variantPixels, palettes + 4 * v, count, 16, height, 2,
                                AtlasModus_Sprites, true);
    return true;
}

// Both players' ships come from the same source and differ only in palette. Unlike most converters
// here this one loads and converts again even when the buffers exist.
bool ConvertPlayerShips() {
    constexpr int kVariants = 5, kShips = 14, kShipHeight = 30;
    constexpr int kVariantPixels = kShips * 16 * kShipHeight;   // 13440 bytes
    Alloc a1 = Allocate(Ship1Ptr, 67200);
    Alloc a2 = a1 == Alloc_Failed ? Alloc_Failed : Allocate(Ship2Ptr, 67200);
    if (a1 == Alloc_Failed || a2 == Alloc_Failed) return false;
    Load("SHIP");
    for (int v = 0; v < kVariants; ++v) {
        ConvertAmigaSpriteToPc2(PermLoadBuffer, Ship1Ptr + v * kVariantPixels, Invis1 + 4 * v, kShips, 16,
                                kShipHeight, 2, AtlasModus_Sprites, true);
        ConvertAmigaSpriteToPc2(PermLoadBuffer, Ship2Ptr + v * kVariantPixels, Invis2 + 4 * v, kShips, 16,
                                kShipHeight, 2, AtlasModus_Sprites, true);
    }
    // Only allocated here; nothing in this step fills them.
    for (uint16_t** booster : {&Booster1Adr[0], &Booster1Adr[1], &Booster2Adr[0], &Booster2Adr[1]})
        if (Allocate(*booster, 96) == Alloc_Failed) return false;
    return true;
}

bool ConvertShipExplosions() {
    constexpr int kSpritePixels = 16 * 60;
    Alloc a1 = Allocate(ShipExpl1Ptr, 38400);
    if (a1 == Alloc_Failed) return false;
    Alloc a2 = Allocate(ShipExpl2Ptr, 38400);
    if (a2 == Alloc_Failed) return false;
    // Skips the work only when both buffers were there. If an earlier call got the first and
    // failed on the second, the next call still fills both.
    if (a1 == Alloc_Existed && a2 == Alloc_Existed) return true;
    Load("SHIPEXP");
    // Each of the ten steps is a pair of 16 x 60 sprites with a palette of its own. A source row
    // takes 4 bytes, so a step is 2 * 4 * 60 = 480 bytes further on.
    for (uint16_t* dest : {ShipExpl1Ptr, ShipExpl2Ptr})
        for (int j = 0; j < 10; ++j)
            ConvertAmigaSpriteToPc2(PermLoadBuffer + j * 2 * 4 * 60, dest + j * 2 * kSpritePixels, ExpCol + 4 * j, 2,
                                    16, 60, 2, AtlasModus_Sprites, true);
    return true;
}

bool ConvertMissiles() {
    constexpr int kVariantPixels = 13280 / 2;
    Alloc a = Allocate(MissilePtr, 53120);
    if (a != Alloc_New) return a != Alloc_Failed;
    Load("MISSILE");
    for (int k = 0; k < kMissilePictures; ++k) {
        MisPicStruct& pic = MissilePics[k];
        // The height follows from the distance to the next entry at 4 bytes per row: offsets 0 and
        // 80 give 20 rows. The table therefore needs one entry more than kMissilePictures.
        pic.height = static_cast<uint16_t>((MissilePics[k + 1].offset - pic.offset) / 4);
        // Four source bytes become 16 pixels, so an offset in bytes times 4 is the offset in
        // pixels.
        pic.image = MissilePtr + 4 * pic.offset;
        for (int v = 0; v < 4; ++v)
            ConvertAmigaSpriteToPc2(PermLoadBuffer + pic.offset, pic.image + v * kVariantPixels, pic.palette + 4 * v,
                                    1, 16, pic.height, 2, AtlasModus_Sprites, false);
    }
    return true;
}

// Must directly follow the loading of "TRANS", because it reads the file's mask planes from the
// load buffer. The result is one byte per pixel, 0 or 1.
bool ConvertOrdinaryMasks() {
    constexpr int kMaskPixels = 32 * 32;
    Alloc a = Allocate(OrdinaryMaskPtr, 16384);
    if (a != Alloc_New) return a != Alloc_Failed;
    // "TRANS" is still in the load buffer.
    for (int i = 0; i < 16; ++i) {
        // A 32 x 32 plane is 128 bytes and a picture has six, 768 in all, so the sixth plane
        // starts at 640.
        ConvertAmigaBobsToPc2(PermLoadBuffer + 640 + 768 * i, Scratch(), St0Col, 1, 32, 32, 1, AtlasModus_None,
                              nullptr, false);
        uint8_t* mask = OrdinaryMaskPtr + i * kMaskPixels;
        for (int p = 0; p < kMaskPixels; ++p) mask[p] = Scratch()[p] != 0 ? 1 : 0;
        RegisterConvertedImage(mask, 32, 32, AtlasModus_ShadowBobs, MORVANE::InputDataMode_Mask, nullptr, false);
    }
    return true;
}

// The eight upper pieces share one mask and the three lower pieces another, so both masks are
// unpacked first and stay in the scratch space while the pieces are made. The lower pieces start
// 98304 bytes into the same buffer, after 8 * 128 * 48 pixels.
bool ConvertTwoPart() {
    Alloc a = Allocate(TwoPartTopPtr, 113280);
    if (a == Alloc_Failed) return false;
    TwoPartBotPtr = TwoPartTopPtr + 98304 / 2;
    if (a != Alloc_New) return true;
    Load("TWO");
    uint16_t* topMask = Scratch();
    uint16_t* bottomMask = topMask + 128 * 48;
    ConvertAmigaBobsToPc2(PermLoadBuffer + 30720, topMask, St0Col, 1, 128, 48, 1, AtlasModus_None, nullptr, false);
    ConvertAmigaBobsToPc2(PermLoadBuffer + 36168, bottomMask, St0Col, 1, 64, 39, 1, AtlasModus_None, nullptr, false);
    for (int i = 0; i < 8; ++i) {
        uint16_t* piece = TwoPartTopPtr + i * 128 * 48;
        ConvertAmigaBobsToPc2(PermLoadBuffer + i * 3840, piece, St2Col, 1, 128, 48, 5, AtlasModus_ShadowBobs, topMask,
                              true);
        ApplyMask(piece, topMask, 128 * 48);
    }
    for (int i = 0; i < 3; ++i) {
        uint16_t* piece = TwoPartBotPtr + i * 64 * 39;
        ConvertAmigaBobsToPc2(PermLoadBuffer + 31488 + i * 1560, piece, St2Col, 1, 64, 39, 5, AtlasModus_ShadowBobs,
                              bottomMask, true);
        ApplyMask(piece, bottomMask, 64 * 39);
    }
    return true;
}

// Here each piece brings its own mask, its sixth plane: an upper piece has 384 bytes per plane, so
// its mask is at 5 * 384 = 1920, and a lower one has 576, which puts the first lower mask at 9216
// + 2880 = 12096. One scratch mask is reused, so it must be applied before the next piece is
// unpacked.
bool ConvertBigOne() {
    Alloc a = Allocate(BigOneTopPtr, 61440);
    if (a == Alloc_Failed) return false;
    BigOneBotPtr = BigOneTopPtr + 24576 / 2;
    if (a != Alloc_New) return true;
    Load("BIGONE");
    uint16_t* mask = Scratch();
    for (int i = 0; i < 4; ++i) {
        uint16_t* piece = BigOneTopPtr + i * 96 * 32;
        ConvertAmigaBobsToPc2(PermLoadBuffer + i * 2304, piece, St1Col, 1, 96, 32, 6, AtlasModus_ShadowBobs, nullptr,
                              true);
        ConvertAmigaBobsToPc2(PermLoadBuffer + 1920 + 2304 * i, mask, St0Col, 1, 96, 32, 1, AtlasModus_None, nullptr,
                              false);
        ApplyMask(piece, mask, 96 * 32);
    }
    for (int i = 0; i < 4; ++i) {
        uint16_t* piece = BigOneBotPtr + i * 96 * 48;
        ConvertAmigaBobsToPc2(PermLoadBuffer + 9216 + i * 3456, piece, St1Col, 1, 96, 48, 6, AtlasModus_ShadowBobs,
                              nullptr, true);
        ConvertAmigaBobsToPc2(PermLoadBuffer + 12096 + 3456 * i, mask, St0Col, 1, 96, 48, 1, AtlasModus_None,
                              nullptr, false);
        ApplyMask(piece, mask, 96 * 48);
    }
    return true;
}

// The group picture reduced to 512 x 256: five pixels become four, the
// middle ones averaged, and the picture is centred with 28 black rows above
// and below.
void ReduceTeamPicture() {
    // The mask removes the bit each colour field drops into its neighbour, so two halves add up
    // without a carry between fields. Two white pixels give 0xF7DE, slightly below white.
    auto half = [](uint16_t v) { return static_cast<uint16_t>((v >> 1) & 0x7BEF); };
    // Runs forwards in place: neither a row nor a group of four is written beyond the place it is
    // read from.
    for (int y = 0; y < 200; ++y) {
        const uint16_t* in = TeamPtr + y * 640;
        uint16_t* out = TeamPtr + y * 512;
        for (int i = 0; i < 128; ++i) {
            const uint16_t* p = in + 5 * i;
            uint16_t q[4] = {p[0], static_cast<uint16_t>(half(p[1]) + half(p[2])),
                             static_cast<uint16_t>(half(p[2]) + half(p[3])), p[4]};
            std::memcpy(out + 4 * i, q, sizeof q);
        }
    }
    // The old and new places overlap, hence memmove. The upper band is blacked out only
    // afterwards, since until then it holds the first 28 picture rows.
    std::memmove(TeamPtr + 28 * 512, TeamPtr, 512 * 200 * 2);
    std::memset(TeamPtr, 0, 512 * 28 * 2);
    std::memset(TeamPtr + 228 * 512, 0, 512 * 28 * 2);
}

// Converts what only the demo and the game need, and links each buffer to its template or enemy
// kind. The links are renewed on every call, while pixels are mostly made just once.
bool ConvertGamePictures() {
    const BobPicture grounds[] = {
        {&GreenPtr, 59904, "GREEN", 13, 48, 48, 5, St1Col, AtlasModus_Bobs},
        {&LightPtr, 13312, "LIGHT", 26, 16, 16, 5, St1Col, AtlasModus_Bobs},
        {&ShadePtr, 13312, "SHADE", 26, 16, 16, 5, St1Col, AtlasModus_Bobs},
        {&BrainPtr, 110592, "BRAIN", 18, 64, 48, 5, St1Col, AtlasModus_Bobs},
        {&ShelterPtr, 30720, "SHELTER", 10, 32, 48, 5, St2Col, AtlasModus_Bobs},
        {&BeanPtr, 129024, "BEAN", 21, 48, 64, 5, St2Col, AtlasModus_Bobs},
        {&SkyPtr, 64512, "SKY", 14, 48, 48, 5, St2Col, AtlasModus_Bobs},
        {&HeadPtr, 27648, "HEAD", 9, 32, 48, 5, St3Col, AtlasModus_Bobs},
        {&HiderPtr, 131072, "HIDE", 16, 64, 64, 5, St3Col, AtlasModus_Bobs},
        {&BloodPtr, 98304, "BLOOD", 12, 64, 64, 5, BldCol, AtlasModus_Bobs},
        {&MouthPtr, 24576, "MOUTH", 12, 32, 32, 5, St3Col, AtlasModus_Bobs},
    };
    for (const BobPicture& p : grounds)
        if (!ConvertBobPicture(p)) return false;
    GreDat.image = GreenPtr;
    LigDat.image = LightPtr;
    ShaDat.image = ShadePtr;
    BraDat.image = BrainPtr;
    ShlDat.image = ShelterPtr;
    BeaDat.image = BeanPtr;
    SkyDat.image = SkyPtr;
    HeaDat.image = HeadPtr;
    HidDat.image = HiderPtr;
    BldDat.image = BloodPtr;
    // The mouth and the six arm templates share one buffer.
    for (GroundStruct* g : {&MouDat, &ArmDt0, &ArmDt1, &ArmDt2, &ArmDt3, &ArmDt4, &ArmDt5}) g->image = MouthPtr;

    if (!ConvertPlayerShips() || !ConvertShipExplosions() || !ConvertMessages()) return false;
    if (!ConvertSpriteVariants(Bull00Ptr, 3584, Bull00Amiga, 8, 2, 7, BulTab)) return false;
    // The second 16 x 7 picture of the first colour set; adding a whole set to either pointer
    // stays on the same picture.
    Bull01Ptr = Bull00Ptr + 16 * 7;
    // Loaded before the call because the conversion below reads its source from the load buffer.
    Load("SEAK");
    if (!ConvertSpriteVariants(SeakerPtr, 98304, PermLoadBuffer, 8, 32, 12, BulTab)) return false;
    // This and the next buffer hold the same shapes, coloured from two different palette tables.
    if (!ConvertSpriteVariants(SmartBombPtr, 16384, SmartBombAmiga, 8, 4, 16, SmrCol)) return false;
    if (!ConvertSpriteVariants(SmartBombMisPtr, 16384, SmartBombAmiga, 8, 4, 16, SmBmCl)) return false;
    if (!ConvertMissiles()) return false;
    if (Allocate(SpBf1A, 3072) == Alloc_Failed || Allocate(SpBf2A, 3072) == Alloc_Failed) return false;
    if (!ConvertUp1Badge()) return false;
    if (!ConvertBadge(Up2Ptr, Up2Amiga, Up2Col) || !ConvertBadge(HighAPtr, HighAmigaA, HighCol) ||
        !ConvertBadge(HighBPtr, HighAmigaB, HighCol) || !ConvertBadge(SomeShip1Ptr, SomeShipAmiga, Up1Col) ||
        !ConvertBadge(SomeShip2Ptr, SomeShipAmiga, Up2Col))
        return false;
    const struct {
        uint16_t** buffer;
        const uint16_t* palette;
    } icons[2] = {{&SmartBombIcon1Ptr, SmartBombIcon1Col}, {&SmartBombIcon2Ptr, SmartBombIcon2Col}};
    for (const auto& icon : icons) {
        Alloc a = Allocate(*icon.buffer, 416);
        if (a == Alloc_Failed) return false;
        if (a == Alloc_New)
            ConvertAmigaRasterSpriteToPc2(SmartBombIconAmiga, *icon.buffer, icon.palette, 1, 16, 13, 2,
                                          AtlasModus_Sprites, false);
    }
    Alloc a = Allocate(BonusSpritePtr, 320);
    if (a == Alloc_Failed) return false;
    if (a == Alloc_New)
        ConvertAmigaSpriteToPc2(BonSpr, BonusSpritePtr, BonusSpriteCol, 1, 16, 10, 2, AtlasModus_Letters, false);
    if (Allocate(BonusSpriteBuf, 320) == Alloc_Failed) return false;

    const BobPicture enemies[] = {
        {&SmallPtr, 65536, "SMALL", 32, 32, 32, 6, St0Col, AtlasModus_ShadowBobs},
        {&ExplosionPtr, 16384, "EXPLO", 8, 32, 32, 6, St0Col, AtlasModus_ShadowBobs},
        {&SwingerPtr, 20480, "SWING", 10, 32, 32, 6, St0Col, AtlasModus_ShadowBobs},
        {&WeaponShipPtr, 30976, "WEAPON", 11, 32, 44, 6, St0Col, AtlasModus_ShadowBobs},
        {&WeaponBoxPtr, 6144, "BOX", 12, 16, 16, 6, St0Col, AtlasModus_ShadowBobs},
    };
    for (const BobPicture& p : enemies)
        if (!ConvertBobPicture(p)) return false;
    KinEne[EnemyKind_Small].image = SmallPtr;
    KinEne[EnemyKind_Explosion].image = ExplosionPtr;
    KinEne[EnemyKind_Swinger].image = SwingerPtr;
    KinEne[EnemyKind_WeaponShip].image = WeaponShipPtr;
    KinEne[EnemyKind_WeaponBox].image = WeaponBoxPtr;

    // "TRANS" is loaded even when its pictures exist: its mask planes follow.
    a = Allocate(OrdinaryPtr, 32768);
    if (a == Alloc_Failed) return false;
    Load("TRANS");
    if (a == Alloc_New)
        ConvertAmigaBobsToPc2(PermLoadBuffer, OrdinaryPtr, St0Col, 16, 32, 32, 6, AtlasModus_ShadowBobs, nullptr, true);
    // Both kinds use the same pictures; the masks made next are a separate buffer.
    KinEne[EnemyKind_Ordinary].image = OrdinaryPtr;
    KinEne[EnemyKind_MaskedOrdinary].image = OrdinaryPtr;
    if (!ConvertOrdinaryMasks()) return false;
    if (Allocate(GetBuf, 2048) == Alloc_Failed) return false;

    const BobPicture more[] = {
        {&ScarpioPtr, 38400, "SCARPIO", 6, 64, 50, 6, St1Col, AtlasModus_ShadowBobs},
        {&BugPtr, 6656, "BUG", 13, 16, 16, 6, St2Col, AtlasModus_ShadowBobs},
    };
    for (const BobPicture& p : more)
        if (!ConvertBobPicture(p)) return false;
    KinEne[EnemyKind_Scarpio].image = ScarpioPtr;
    KinEne[EnemyKind_Bug].image = BugPtr;
    if (!ConvertTwoPart() || !ConvertBigOne()) return false;
    KinEne[EnemyKind_Large].image = BigOneTopPtr;
    return true;
}

// One buffer holds 3 tops, 15 lower pieces and 24 wings in that order. The tops take 3 * 96 * 28 *
// 2 = 16128 bytes, which is where the lower pieces begin.
bool ConvertFinalEnemy() {
    Alloc a = Allocate(FinalTopPtr, 277248);
    if (a == Alloc_Failed) return false;
    FinalBotPtr = FinalTopPtr + 16128 / 2;
    FinalWingPtr = FinalTopPtr + 154368 / 2;
    if (a != Alloc_New) return true;
    Load("FINAL");
    ConvertAmigaBobsToPc2(PermLoadBuffer, FinalTopPtr, St3Col, 3, 96, 28, 5, AtlasModus_ShadowBobs, nullptr, true);
    ConvertAmigaBobsToPc2(PermLoadBuffer + 6048, FinalBotPtr, St3Col, 15, 96, 48, 5, AtlasModus_ShadowBobs, nullptr,
                          true);
    ConvertAmigaBobsToPc2(PermLoadBuffer + 52128, FinalWingPtr, St3Col, 24, 80, 32, 6, AtlasModus_ShadowBobs, nullptr,
                          true);
    return true;
}

}  // namespace

// With keepTextures the atlas is left alone and the work ends after the pictures shared by all
// states. Without it the atlas is emptied first, and the game and final enemy pictures and the
// stage 0 buffers follow. Tile sets and stage maps depend on stateId alone.
bool ConvertAllAmigaFiles(bool keepTextures, int stateId) {
    const bool game = stateId == StateId_Demo || stateId == StateId_InGame;
    if (!keepTextures) AtlasFreeAll();
    if (Allocate(PermLoadBuffer, kPermLoadBufferBytes) == Alloc_Failed) return false;

    if (game) {
        struct TileSet {
            uint16_t** set;
            const char* first;
            const char* second;
            const uint16_t* palette;
        };
        // The third set names its files in the opposite order, so that "BACK3F.B" fills the upper
        // half and is the last one loaded, as the blood tiles below need.
        const TileSet sets[3] = {{&TileMapPtr1, "BACK1F.B", "BACK1S.B", St1Col},
                                 {&TileMapPtr2, "BACK2F.B", "BACK2S.B", St2Col},
                                 {&TileMapPtr3, "BACK3S.B", "BACK3F.B", St3Col}};
        for (const TileSet& s : sets) {
            Alloc a = Allocate(*s.set, kTileSetBytes);
            if (a == Alloc_Failed) return false;
            if (a != Alloc_New) continue;
            ConvertTileSet(*s.set, s.first, s.second, s.palette);
            if (s.set == &TileMapPtr3) {
                // "BACK3F.B" is still in the load buffer.
                AtlasSetReplace(true);
                // These tiles were converted once already with the stage palette, so replacing is
                // on while they are done again. Tile 154 is read at byte 24640 and written over
                // tile 256 + 154 = 410 of the set.
                for (uint8_t t : kBloodTiles)
                    ConvertAmigaBobsToPc2(PermLoadBuffer + t * kTileImageBytes, TileMapPtr3 + kTileSetHalf + t * 256,
                                          BldCol, 1, 16, 16, 5, AtlasModus_Tiles, nullptr, true);
                AtlasSetReplace(false);
            }
        }
        uint8_t** const maps[4] = {&StageTilePtr0, &StageTilePtr1, &StageTilePtr2, &StageTilePtr3};
        const char* const mapNames[4] = {"STAGE0", "STAGE1", "STAGE2", "STAGE3"};
        for (int i = 0; i < 4; ++i) {
            Alloc a = Allocate(*maps[i], kStageMapBytes);
            if (a == Alloc_Failed) return false;
            if (a == Alloc_New) LoadFileIntoMem(mapNames[i], kStageMapBytes, *maps[i]);
        }
    }

    if (Allocate(BackgroundPtr, kBackgroundBytes) == Alloc_Failed) return false;
    if (Allocate(ScreenPtr0, kScreenBufferBytes) == Alloc_Failed) return false;
    if (Allocate(ScreenPtr1, kScreenBufferBytes) == Alloc_Failed) return false;
    struct RawTable {
        uint8_t** buffer;
        const char* name;
        unsigned bytes;
    };
    // These tables are used as they are, so they go straight into their own buffers without
    // passing through the load buffer.
    const RawTable first[2] = {{&RanAdr, "RND", kRandomBytes}, {&AutoPilotAdr, "AUTO.PAL", kAutoPilotFileBytes}};
    for (const RawTable& t : first) {
        Alloc a = Allocate(*t.buffer, t.bytes);
        if (a == Alloc_Failed) return false;
        if (a == Alloc_New) LoadFileIntoMem(t.name, t.bytes, *t.buffer);
    }

    Load("DATA");
    Alloc a = Allocate(CharactersetPtr, 64 * 8 * 10 * 2);
    if (a == Alloc_Failed) return false;
    if (a == Alloc_New)
        ConvertAmigaBobsToPc2(PermLoadBuffer + kFontOffset, CharactersetPtr, CharactersetCol, 64, 8, 10, 1,
                              AtlasModus_Letters, nullptr, true);

    if (Allocate(LetterBuffer, 160) == Alloc_Failed) return false;
    const RawTable tables[3] = {{&InOutPtr, "OUTIN", kOutInBytes},
                                {&CirclePtr, "CIRKEL", kCircleBytes},
                                {&EllipseAdr, "ELLIPSE", kEllipseBytes}};
    for (const RawTable& t : tables) {
        a = Allocate(*t.buffer, t.bytes);
        if (a == Alloc_Failed) return false;
        if (a == Alloc_New) LoadFileIntoMem(t.name, t.bytes, *t.buffer);
    }

    constexpr int kSlidePixels = 240 * 160;
    a = Allocate(StoryPtr, 460800);
    if (a == Alloc_Failed) return false;
    if (a == Alloc_New) {
        Load("STORY");
        ConvertAmigaBobsToPc2(PermLoadBuffer, StoryPtr, StoCol, 6, 240, 160, 4, AtlasModus_None, nullptr, true);
    }
    // Set on every call, also when the pictures already existed; each slide is 240 * 160 pixels
    // after the one before.
    for (int i = 0; i < kStorySlides; ++i) StoTxt[i].picture = StoryPtr + i * kSlidePixels;
    a = Allocate(EndPtr, 307200);
    if (a == Alloc_Failed) return false;
    if (a == Alloc_New) {
        Load("END");
        ConvertAmigaBobsToPc2(PermLoadBuffer, EndPtr, StoCol, 4, 240, 160, 4, AtlasModus_None, nullptr, true);
    }
    for (int i = 0; i < 4; ++i) FinTxt[i].picture = EndPtr + i * kSlidePixels;

    // Large enough for both forms: 640 x 200 pixels take 256000 bytes, the reduced 512 x 256
    // exactly 262144.
    a = Allocate(TeamPtr, 262144);
    if (a == Alloc_Failed) return false;
    if (a == Alloc_New) {
        Load("TEAM");
        ConvertAmigaBobsToPc2(PermLoadBuffer, TeamPtr, TemCol, 1, 640, 200, 4, AtlasModus_None, nullptr, true);
#if QM_TARGET_MOS
        // Stays within the branch for a new buffer, because a second reduction would squeeze the
        // picture again.
        ReduceTeamPicture();
#else
        if (use_256_texture) ReduceTeamPicture();
#endif
    }
    if (keepTextures) return true;

    if (game && !ConvertGamePictures()) return false;
    // Runs for every state, not just the demo and the game.
    if (!ConvertFinalEnemy()) return false;

    struct Stage0Buffer {
        uint16_t** buffer;
        unsigned bytes;
    };
    const Stage0Buffer stage0[] = {
        {&TileMapPtr0, kTileSetBytes}, {&AimPtr, 92160},   {&HousePtr, 18432}, {&BottomPtr, 18432},
        {&TopPtr, 18432},              {&CrossPtr, 26624}, {&LeftPtr, 18432},  {&RightPtr, 18432},
        {&HangarPtr, 40960},           {&EnterPtr, 4096},  {&TankPtr, 6144},   {&TrainPtr, 10240},
    };
    // Only reserves the memory. ConvertStage0Files fills these buffers and skips those that are
    // still null.
    for (const Stage0Buffer& b : stage0)
        if (Allocate(*b.buffer, b.bytes) == Alloc_Failed) return false;

    ApEne0 = PrEne0 + 5;
    FrStg1 = PrEne0 + 84;
    FrStg2 = PrEne0 + 119;
    FrStg3 = PrEne0 + 166;
    // Copied after the conversions, because ConvertMessages sets these pointers; in the other
    // states they carry over whatever the globals hold.
    Pl1Dat.readyImage = GetReady1Ptr;
    Pl1Dat.overImage = GameOver1Ptr;
    Pl2Dat.readyImage = GetReady2Ptr;
    Pl2Dat.overImage = GameOver2Ptr;
    Pl1Dat.startX = 320;
    Pl2Dat.startX = 448;
    Pl1Dat.panelX = 18;
    Pl2Dat.panelX = 237;
    Pl1Dat.panelImage = nullptr;
    Pl2Dat.panelImage = nullptr;
    return true;
}

// Rewrites the stage 0 pictures in their existing buffers, so pointers to them stay valid when the
// palette changes. A null palette means St0Col. Without the load buffer it returns before touching
// anything, so ConvertAllAmigaFiles has to come first.
void ConvertStage0Files(const uint16_t* palette) {
    if (!palette) palette = St0Col;
    if (!PermLoadBuffer) return;
    AtlasFlush();
    // On for the whole function, since the same buffers may be converted repeatedly; it is
    // switched off at the end so that later conversions are not affected.
    AtlasSetReplace(true);
    AtlasNewTileAtlas();
    if (TileMapPtr0) {
        ConvertTileFile("BACK0F.B", TileMapPtr0, palette);
        ConvertTileFile("BACK0S.B", TileMapPtr0 + kTileSetHalf, palette);
    }
    struct Target {
        uint16_t* buffer;
        const char* file;
        int count, width, height;
        GroundStruct* tmpl;
    };
    const Target targets[] = {
        {AimPtr, "AIM", 20, 48, 48, &AimDat},       {HousePtr, "HOUSE", 9, 32, 32, &HouDat},
        {BottomPtr, "BOTTOM", 9, 32, 32, &BotDat},  {TopPtr, "TOP", 9, 32, 32, &TopDat},
        {CrossPtr, "CROSS", 13, 32, 32, &CroDat},   {LeftPtr, "LEFT", 9, 32, 32, &LefDat},
        {RightPtr, "RIGHT", 9, 32, 32, &RigDat},    {HangarPtr, "HANGAR", 10, 64, 32, &HanDat},
        {EnterPtr, "ENTER", 2, 32, 32, &EntDat},
    };
    for (const Target& t : targets) {
        // A missing buffer is passed over and its template keeps the image it had.
        if (!t.buffer) continue;
        Load(t.file);
        ConvertAmigaBobsToPc2(PermLoadBuffer, t.buffer, palette, t.count, t.width, t.height, 5, AtlasModus_Bobs,
                              nullptr, true);
        t.tmpl->image = t.buffer;
    }
    // Tank and train are enemies, not ground targets, so they have six planes and are linked
    // through KinEne.
    if (TankPtr) {
        Load("TANK");
        ConvertAmigaBobsToPc2(PermLoadBuffer, TankPtr, palette, 3, 32, 32, 6, AtlasModus_ShadowBobs, nullptr, false);
        KinEne[EnemyKind_Tank].image = TankPtr;
    }
    if (TrainPtr) {
        Load("TRAIN");
        ConvertAmigaBobsToPc2(PermLoadBuffer, TrainPtr, palette, 5, 32, 32, 6, AtlasModus_ShadowBobs, nullptr, false);
        KinEne[EnemyKind_Train].image = TrainPtr;
    }
    AtlasSetReplace(false);
}
