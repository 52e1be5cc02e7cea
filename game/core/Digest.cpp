/*
 * Flattens the game's globals and records into a list of named 64-bit values and folds that list
 * into one hash. The Add functions walk one family each and hand fields to a Builder, which turns
 * a value of whatever type into a number; pointers go through PointerValue, so that load addresses
 * do not leak into the result. GameStateItems runs the families in a fixed order, and
 * GameStateDigest chains the values in that order. Names are not hashed: renaming an item leaves
 * the digest alone, while adding, removing or moving one changes it.
 */
#include "game/core/Digest.h"

#include <cstring>
#include <type_traits>

#include "game/core/DataFiles.h"
#include "game/core/Drawing.h"
#include "game/core/Globals.h"
#include "game/core/Grounds.h"
#include "game/core/Paths.h"
#include "game/core/Records.h"
#include "game/core/Score.h"

namespace {

// FNV-1a over the bytes in memory order. Passing an earlier result as h continues that hash, which
// is how GameStateDigest chains its items; a size of 0 returns h unchanged.
uint64_t Fnv(const void* data, size_t size, uint64_t h = 0xCBF29CE484222325ull) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 0x100000001B3ull;
    return h;
}

// Static tables that game pointers may point into.
struct StaticTable {
    const char* name;
    const void* start;
    size_t bytes;
};

// A row's position becomes part of the value of a pointer into it, so inserting or reordering rows
// changes digests. The sizeof rows need real arrays here, since sizeof a pointer would give just
// the pointer's own size.
const StaticTable kStaticTables[] = {
    {"PrEne0", PrEne0, sizeof PrEne0},
    {"ApEne1", ApEne1, ApEne1Count * sizeof(WaveStruct)},
    {"ApEne2", ApEne2, ApEne2Count * sizeof(WaveStruct)},
    {"ApEne3", ApEne3, ApEne3Count * sizeof(WaveStruct)},
    {"ApeFin", ApeFin, ApeFinCount * sizeof(WaveStruct)},
    {"ApeAir", ApeAir, ApeAirCount * sizeof(WaveStruct)},
    {"Apenes", Apenes, ApenesCount * sizeof(WaveStruct)},
    {"StoTxt", StoTxt, sizeof StoTxt},
    {"FinTxt", FinTxt, sizeof FinTxt},
    {"Compl0", Compl0, 8 * kListRowBytes},
    {"Compl9", Compl9, 9 * kListRowBytes},
    {"GoFinl", GoFinl, 12 * kListRowBytes},
    {"BonTab", BonTab, 8 * kListRowBytes},
    {"PoiTab", PoiTab, 7 * kListRowBytes},
    {"SecTab", SecTab, 6 * kListRowBytes},
    {"CreTab", CreTab, 11 * kListRowBytes},
    {"CodTab", CodTab, 13 * kListRowBytes},
    {"BetTab", BetTab, 17 * kListRowBytes},
    {"HiTabl", HiTabl, kHiTablBytes},
    {"MissilePics", MissilePics, sizeof MissilePics},
};

// A pointer as (buffer, offset): an asset block by its place in the release
// list, or a static table by its place in the list above.
uint64_t PointerValue(const void* p) {
    // Null is 0, and the buffers below are numbered from 1 so that a pointer to the very start of
    // the first one does not read as null. Offset 16 in buffer 0 gives 0x0000000100000010.
    if (!p) return 0;
    const uint8_t* b = static_cast<const uint8_t*>(p);
    for (int i = 0; i < OwnedBufferCount(); ++i) {
        const uint8_t* start = static_cast<const uint8_t*>(OwnedBufferStart(i));
        unsigned size = start ? AssetBufferSize(start) : 0;
        // The end is included, so a pointer that has run just past the last byte still belongs to
        // this buffer. The first match wins.
        if (start && b >= start && b <= start + size) return (uint64_t(i + 1) << 32) | uint64_t(b - start);
    }
    // n is raised before the test, so the tables start at 0x1001: PrEne0 plus 4 bytes gives
    // 0x0000100100000004. The twenty rows end at 0x1014, well below the path tables' 0x2000.
    int n = 0;
    for (const StaticTable& t : kStaticTables) {
        ++n;
        const uint8_t* start = static_cast<const uint8_t*>(t.start);
        if (b >= start && b <= start + t.bytes) return (uint64_t(0x1000 + n) << 32) | uint64_t(b - start);
    }
    // Path tables give their length in 16-bit words, hence the conversion to bytes before the
    // range test.
    for (int i = 0; i < PathTableCount; ++i) {
        const uint8_t* start = reinterpret_cast<const uint8_t*>(PathTables[i].start);
        if (b >= start && b <= start + PathTables[i].words * sizeof(int16_t))
            return (uint64_t(0x2000 + i) << 32) | uint64_t(b - start);
    }
    return 0xFFFFFFFFFFFFFFFFull;   // somewhere else: the same in every run
}

// Keeps a reference to the caller's vector, which must outlive the Builder. Items are appended in
// call order.
class Builder {
public:
    explicit Builder(std::vector<DigestItem>& items) : items(items) {}

    // The branch is picked at compile time from the declared type of v, so changing a field's type
    // can change how it is digested.
    template <typename T>
    void Value(const std::string& name, const T& v) {
        if constexpr (std::is_pointer<T>::value) {
            items.push_back({name, PointerValue(v)});
        } else if constexpr (std::is_floating_point<T>::value) {
            // Floats are hashed by their bytes because the integer cast below would drop the
            // fraction. Two values that compare equal but differ in bits, such as 0.0 and -0.0,
            // therefore give different items.
            items.push_back({name, Fnv(&v, sizeof v)});
        } else if constexpr (std::is_array<T>::value) {
            // Calls itself per element, so nested arrays yield names such as a[0][1] and arrays of
            // pointers still reach the pointer branch.
            for (size_t i = 0; i < std::extent<T>::value; ++i) Value(name + "[" + std::to_string(i) + "]", v[i]);
        } else {
            // Going through int64_t extends the sign: an int16_t of -1 becomes sixteen F digits,
            // while a uint16_t of 65535 stays 0xFFFF.
            items.push_back({name, static_cast<uint64_t>(static_cast<int64_t>(v))});
        }
    }
    // Takes a whole block as one item; a null block gives 0 and is not read.
    void Bytes(const std::string& name, const void* data, size_t size) {
        items.push_back({name, data ? Fnv(data, size) : 0});
    }

private:
    std::vector<DigestItem>& items;
};

// Needs b, prefix and r in the scope where it is used. With the prefix "EneDat[3]." V(x) adds an
// item named "EneDat[3].x".
#define V(x) b.Value(prefix + #x, r.x)

void AddMissile(Builder& b, const std::string& prefix, const MissileStruct& r) {
    V(x); V(y); V(dx); V(dy); V(height); V(image); V(delay); V(damage);
}

// ---- One place per family ------------------------------------------------------

void AddFlow(Builder& b) {
// The global's own name serves as the item name, without a prefix.
#define G(x) b.Value(#x, x)
    G(Countr); G(FrameCallType); G(FramePrintType); G(GamePauseOn); G(ActiveScreenNum); G(ActiveScreenPtr);
    G(PxShWdGL); G(use_256_texture); G(ScreenTouched); G(FlkCnt); G(IntroScrollCounter); G(ComGam);
    G(ComGamCounter); G(GamDem); G(DemCnt); G(ExGame); G(EntCnt); G(BonusExitActivatedCountr);
    G(Stagen); G(NewStg); G(OldStg); G(Complt); G(NextSt); G(TimOut); G(YCoord); G(XCoord); G(XCoordShake);
    G(YCoCnt); G(ChrCnt); G(BanCnt); G(StageTilePtr); G(TileMapPtr); G(StpScr); G(counterOverflownPlanet);
    G(FinLod); G(BigEne); G(EneAdr);
    G(optionDifficulty); G(Option); G(SaveGameDifficulty); G(TwoPla); G(flagTwoOnOne);
    G(flagLatestGameWasTwoPlayer); G(NonEne); G(LowHig); G(android_pad_in_use); G(AutoPilotPtr); G(RanCnt);
    G(ParBul); G(TraBul); G(TanBul); G(ShpBul); G(LigBul); G(BraBul); G(BldBul); G(ParAcc); G(ParMov);
    G(RotPau); G(BulPau);
    G(flagStage3Completed); G(flagNovaFiredUnderworld); G(counterBonusStarsStageX); G(counterScarpiosDestroyed);
    G(counterBeansDestroyed); G(counterHidersDestroyed); G(flagHadWeaponUpgrade); G(counterTanksDestroyed);
    G(counterTrainsDestroyed); G(flagExplosionOccurred); G(counterBonusStarsStage0); G(counterBonusStarsTotal);
    G(flagSurfaceOverflown);
#undef G
    // G above records where a pointer points; Bytes records what lies there, so a single differing
    // pixel shows up in these items.
    b.Bytes("BackgroundPtr[]", BackgroundPtr, kBackgroundBytes);
    b.Bytes("ScreenPtr0[]", ScreenPtr0, kScreenBufferBytes);
    b.Bytes("ScreenPtr1[]", ScreenPtr1, kScreenBufferBytes);
}

void AddPlayer(Builder& b, const std::string& prefix, const PlayerStruct& r) {
    V(x); V(y); V(worldX); V(worldY); V(drawHeight); V(tilt); V(slotModes); V(pattern); V(fireInterval);
    V(volleySize); V(rearVolleySize); V(oldPhase); V(newPhase); V(state); V(present); V(freeEntry); V(input);
    V(noContinue); V(fireTimer); V(entryCounter); V(startX); V(lives); V(explosion); V(timer); V(fadeCount);
    V(fadeStart); V(fadeProgress); V(panelImage); V(readyImage); V(overImage); V(panelX); V(repeatDelay);
    V(weapon); V(level); V(hitWidth); V(hitHeight); V(novas); V(novaActive); V(continueOffered); V(bonus);
    V(bonusCounted); V(score); V(lastExtra); V(nameCountdown); V(autofire); V(fireLatch); V(touchFactor);
    V(sticky); V(moveX); V(moveY); V(carryX); V(carryY);
    // The missile prefix extends the player's, giving names such as "Pl1Dat.missiles[0].x".
    for (int i = 0; i < kMissileSlots; ++i) AddMissile(b, prefix + "missiles[" + std::to_string(i) + "].", r.missiles[i]);
}

void AddPlayers(Builder& b) {
    AddPlayer(b, "Pl1Dat.", Pl1Dat);
    AddPlayer(b, "Pl2Dat.", Pl2Dat);
}

void AddEnemies(Builder& b) {
    // Slots are walked without looking at their state, so values left behind in an idle slot count
    // towards the digest too.
    for (int i = 0; i < kEnemySlots; ++i) {
        const EnemyStruct& r = EneDat[i];
        const std::string prefix = "EneDat[" + std::to_string(i) + "].";
        V(x); V(y); V(speedX); V(pathCount); V(pathHeading); V(pathTurn); V(pathTurnPeriod); V(param); V(path);
        V(boxLeft); V(boxRight); V(boxTop); V(boxBottom); V(hitPoints); V(hitSound); V(state); V(counter);
        V(timer); V(dying); V(flags); V(kind); V(image); V(height); V(scoreLow); V(scoreHigh); V(flash);
        V(fireX); V(fireY); V(damage); V(frame); V(boxOffsetX); V(boxWidth); V(width); V(fireDirX); V(fireDirY);
    }
    for (int i = 0; i < 2; ++i) {
        const PuffStruct& r = ExpTab[i];
        const std::string prefix = "ExpTab[" + std::to_string(i) + "].";
        V(x); V(y); V(counter);
    }
    b.Value("LefRigLEFT", LefRigLEFT);
    b.Value("LefRigRIGHT", LefRigRIGHT);
    for (int k = 0; k < kEnemyKinds; ++k) b.Value("KinEne[" + std::to_string(k) + "].hitPoints", KinEne[k].hitPoints);
}

void AddGrounds(Builder& b) {
    for (int i = 0; i < kGroundSlots; ++i) {
        const GroundStruct& r = GroDat[i];
        const std::string prefix = "GroDat[" + std::to_string(i) + "].";
        V(x); V(y); V(height); V(widthWords); V(image); V(type); V(cycle); V(deadFrame); V(boxOffsetX);
        V(boxWidth); V(damage); V(frame); V(frameBytes); V(hitPoints); V(state); V(flash); V(flags);
        V(hitPoints2); V(lastFrame); V(flashFrameOdd); V(flashFrameEven); V(timer); V(fireCooldown); V(fireX);
        V(fireY); V(delay); V(scoreLow); V(scoreHigh); V(hitSound); V(boxLeft); V(boxRight); V(boxTop);
        V(boxBottom); V(fireDirX); V(fireDirY);
    }
    // Runs one entry further than the ground slots, so PriTab must hold at least kGroundSlots + 1
    // entries.
    for (int i = 0; i <= kGroundSlots; ++i) {
        const PrintStruct& r = PriTab[i];
        const std::string prefix = "PriTab[" + std::to_string(i) + "].";
        V(x); V(y); V(lines); V(rowBytes); V(pixels);
    }
}

void AddBullets(Builder& b) {
    for (int i = 0; i < kBulletSlots; ++i) {
        const BulletStruct& r = BulDat[i];
        const std::string prefix = "BulDat[" + std::to_string(i) + "].";
        V(x); V(y); V(speedX); V(speedY); V(height); V(spriteCode); V(age);
    }
    b.Value("BulSpd", BulSpd);
    b.Value("RelBlX", RelBlX);
    b.Value("RelBlY", RelBlY);
    b.Value("SmrCnt", SmrCnt);
}

void AddWeapons(Builder& b) {
    b.Value("ValAdr", ValAdr);
    b.Value("flagNovaMissileFired", flagNovaMissileFired);
}

void AddScore(Builder& b) {
    // sizeof covers the scores only while ScoHig is declared as an array; as a pointer it would
    // hash just the first few bytes.
    b.Bytes("ScoHig[]", ScoHig, sizeof ScoHig);
}

void AddSlides(Builder& b) {
    b.Value("SlidePtr", SlidePtr);
    b.Value("EndLis", EndLis);
    b.Value("LisCnt", LisCnt);
    b.Value("Tables", Tables);
    b.Value("AntLis", AntLis);
    b.Value("Timers", Timers);
    b.Value("LisXCo", LisXCo);
    b.Value("SaveA4", SaveA4);
    b.Value("StoryPause", StoryPause);
    b.Value("ExiSto", ExiSto);
    b.Value("ActiveLine", ActiveLine);
    b.Value("ActivePos", ActivePos);
    b.Value("XPos", XPos);
    // The first seven rows are hashed as one item, so a change of text in them counts even when no
    // pointer into the table moves.
    b.Bytes("BonTab[]", BonTab, 7 * kListRowBytes);
}

void AddDrawing(Builder& b) {
    b.Value("print_later_info_bob_count", print_later_info_bob_count);
    b.Value("print_later_info_sprite_count", print_later_info_sprite_count);
    b.Value("GetBobTrembleCount", GetBobTrembleCount);
    // Pairs each queue with its count. The names end in an open bracket, which the loop closes
    // after the index.
    const struct {
        const char* name;
        const PrintLaterInfo* queue;
        int32_t count;
    } queues[2] = {{"print_later_info_bobs[", print_later_info_bobs, print_later_info_bob_count},
                   {"print_later_info_sprites[", print_later_info_sprites, print_later_info_sprite_count}};
    // Entries past the count are leftovers and stay out, so the number of items varies with the
    // queues: counts of 2 and 1 add three entries of seven fields, 21 items. The second bound
    // keeps a count above the capacity from reading outside the array.
    for (const auto& q : queues)
        for (int i = 0; i < q.count && i < kPrintLaterEntries; ++i) {
            const PrintLaterInfo& r = q.queue[i];
            const std::string prefix = q.name + std::to_string(i) + "].";
            V(picture); V(x); V(y); V(width); V(height); V(clipLeft); V(clipRight);
        }
}

#undef V

}  // namespace

// This call order is part of the digest's definition; swapping two families changes the result for
// the same state.
std::vector<DigestItem> GameStateItems() {
    std::vector<DigestItem> items;
    Builder b(items);
    AddFlow(b);
    AddPlayers(b);
    AddEnemies(b);
    AddGrounds(b);
    AddBullets(b);
    AddWeapons(b);
    AddScore(b);
    AddSlides(b);
    AddDrawing(b);
    return items;
}

// Rebuilds the full list on each call, names included, then feeds the eight bytes of each value
// into the running hash.
uint64_t GameStateDigest() {
    uint64_t h = 0xCBF29CE484222325ull;
    for (const DigestItem& item : GameStateItems()) h = Fnv(&item.value, sizeof item.value, h);
    return h;
}
