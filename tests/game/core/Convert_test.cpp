/*
 * Checks what a Manager has loaded and converted once it is built for a state, using the sample
 * data set that the test environment draws. Each test holds a ManagerHolder, which publishes the
 * Manager for the length of the test, and then looks at the shared picture pointers and the tables
 * that refer to them. Two tests go on to convert again in place, with another stage palette or
 * another picture quality, and check which buffers stay where they are.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "game/core/AmigaGfx.h"
#include "game/core/Bullets.h"
#include "game/core/DataFiles.h"
#include "game/core/Drawing.h"
#include "game/core/Enemies.h"
#include "game/core/Flow.h"
#include "game/core/Grounds.h"
#include "game/core/Palettes.h"
#include "game/core/Players.h"
#include "game/core/Slides.h"
#include "game/core/Weapons.h"
#include "tests/game/core/CoreTestSupport.h"

namespace {

// Pixel value 0 counts as blank, so one nonzero pixel is enough.
bool AnyInk(const uint16_t* p, size_t pixels) {
    return std::any_of(p, p + pixels, [](uint16_t v) { return v != 0; });
}

}  // namespace

TEST(Conversion, StoryStateLoadsOnlyWhatSlidesNeed) {
    core_test::ManagerHolder manager(StateId_Story);
    // These must be null even when an earlier test in the same process has loaded the game state.
    for (const void* absent : {static_cast<const void*>(TileMapPtr1), static_cast<const void*>(StageTilePtr0),
                               static_cast<const void*>(SmallPtr), static_cast<const void*>(Ship1Ptr),
                               static_cast<const void*>(GetReady1Ptr), static_cast<const void*>(Up1Ptr)})
        EXPECT_EQ(absent, nullptr);
    for (const void* present : {static_cast<const void*>(StoryPtr), static_cast<const void*>(EndPtr),
                                static_cast<const void*>(TeamPtr), static_cast<const void*>(CharactersetPtr),
                                static_cast<const void*>(FinalTopPtr), static_cast<const void*>(TileMapPtr0)})
        EXPECT_NE(present, nullptr);
    EXPECT_EQ(StoTxt[0].picture, StoryPtr);
    // The pictures lie one after another in a single buffer, 240 x 160 = 38400 pixels each, so the
    // sixth starts at pixel 192000.
    EXPECT_EQ(StoTxt[5].picture, StoryPtr + 5 * 240 * 160);
    EXPECT_EQ(FinTxt[3].picture, EndPtr + 3 * 240 * 160);
    // The ending has a text without a picture, so code that shows these entries must accept null.
    EXPECT_EQ(FinTxt[4].picture, nullptr);
    EXPECT_TRUE(AnyInk(StoryPtr, 240 * 160));
}

TEST(Conversion, GameStateFillsTheKindTablesAndTemplates) {
    core_test::ManagerHolder manager(StateId_InGame);
    EXPECT_EQ(KinEne[EnemyKind_Small].image, SmallPtr);
    EXPECT_EQ(KinEne[EnemyKind_Ordinary].image, OrdinaryPtr);
    // Both kinds share one picture; what sets the masked one apart is not in this pointer.
    EXPECT_EQ(KinEne[EnemyKind_MaskedOrdinary].image, OrdinaryPtr);
    EXPECT_EQ(KinEne[EnemyKind_Tank].image, TankPtr);
    EXPECT_EQ(KinEne[EnemyKind_Train].image, TrainPtr);
    EXPECT_EQ(KinEne[EnemyKind_Large].image, BigOneTopPtr);
    EXPECT_EQ(MouDat.image, MouthPtr);
    EXPECT_EQ(ArmDt5.image, MouthPtr);
    EXPECT_EQ(EntDat.image, EnterPtr);
    EXPECT_EQ(AimDat.image, AimPtr);
    // The badge pictures share one buffer too, so these pointers are offsets into it and live only
    // as long as GetReady1Ptr does.
    EXPECT_EQ(GetReady2Ptr, GetReady1Ptr + 2 * 16 * 48);
    EXPECT_EQ(FireToContPtr, GetReady1Ptr + 8 * 16 * 48);
    EXPECT_EQ(Bull01Ptr, Bull00Ptr + 16 * 7);
    // The offset is given in bytes and halved because the pointer counts 16-bit pixels: 98304
    // bytes are 49152 pixels.
    EXPECT_EQ(TwoPartBotPtr, TwoPartTopPtr + 98304 / 2);
    EXPECT_EQ(FinalWingPtr, FinalTopPtr + 154368 / 2);
    // The wave lists are slices of one array, so adding or removing an entry near its start shifts
    // every later list.
    EXPECT_EQ(ApEne0, PrEne0 + 5);
    EXPECT_EQ(FrStg3, PrEne0 + 166);
    EXPECT_EQ(Pl1Dat.startX, 320);
    EXPECT_EQ(Pl2Dat.startX, 448);
    EXPECT_EQ(Pl2Dat.readyImage, GetReady2Ptr);
    int rows = 0;
    for (int k = 0; k < kMissilePictures; ++k) {
        rows += MissilePics[k].height;
        // An offset unit is four pixels: a picture with offset 10 starts 40 pixels into the
        // missile sheet.
        EXPECT_EQ(MissilePics[k].image, MissilePtr + 4 * MissilePics[k].offset);
    }
    EXPECT_EQ(rows, 415);

    // Pictures carry ink, and the ordinary's masks mark its opaque pixels.
    EXPECT_TRUE(AnyInk(TileMapPtr0, 512 * 256));
    EXPECT_TRUE(AnyInk(Ship1Ptr, 14 * 16 * 30));
    EXPECT_TRUE(AnyInk(SmallPtr, 32 * 32));
    // The mask holds one element per pixel, exactly 1 or 0, and must follow the converted picture:
    // a pixel of value 0 is see-through.
    for (int p = 0; p < 32 * 32; ++p) ASSERT_EQ(OrdinaryMaskPtr[p], OrdinaryPtr[p] != 0 ? 1 : 0) << p;
    // A letter of the font: 'A' is glyph 33, 8 x 10 pixels.
    EXPECT_TRUE(AnyInk(CharactersetPtr + 33 * 80, 80));
    // Glyphs start at the space, character 32, which is why 'A' (65) is glyph 33 above.
    EXPECT_FALSE(AnyInk(CharactersetPtr, 80)) << "the space is blank";
    // The badges were recoloured: no key colour is left.
    for (int i = 0; i < 16 * 36; ++i) ASSERT_NE(GetReady1Ptr[i], 0xFFFB);
    for (int i = 0; i < 16 * 9; ++i) ASSERT_NE(Up2Ptr[i], 0xFFFB);
}

TEST(Conversion, StageZeroRecolourKeepsEveryBuffer) {
    core_test::ManagerHolder manager(StateId_InGame);
    uint16_t* tiles = TileMapPtr0;
    // A copy is needed because the recolouring overwrites the same buffer.
    std::vector<uint16_t> before(tiles, tiles + 512 * 256);
    ConvertStage0Files(After2);
    // Tables such as HouDat keep raw pointers into these buffers, so a recolour that moved one
    // would leave them dangling.
    EXPECT_EQ(TileMapPtr0, tiles);
    EXPECT_EQ(HouDat.image, HousePtr);
    // Colour 1 differs between the palettes, so tiles that use it change.
    size_t changed = 0;
    for (size_t i = 0; i < before.size(); ++i) changed += before[i] != tiles[i];
    EXPECT_GT(changed, 0u);
    // Going back must restore every tile pixel exactly, so the After2 colours may leave no trace,
    // and null must select the same palette as the first load did.
    ConvertStage0Files(nullptr);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), tiles)) << "null means the surface palette";
}

TEST(Conversion, QualityChangeRebuildsTheGroupPicture) {
    core_test::ManagerHolder manager(StateId_InGame);
    uint16_t* story = StoryPtr;
    use_256_texture = 1;
    // The flag alone changes nothing; the picture is rebuilt by this call.
    manager->ChangeQuality();
    ASSERT_NE(TeamPtr, nullptr);
    EXPECT_EQ(StoryPtr, story) << "nothing else is rebuilt";
    EXPECT_EQ(PxShWdGL, 256);
    // Reduced: 512 x 256 with 28 black rows above and below the picture.
    EXPECT_FALSE(AnyInk(TeamPtr, 512 * 28));
    // The 256 rows are 28 black, 200 of picture and 28 black, so the lower border starts at row
    // 228.
    EXPECT_FALSE(AnyInk(TeamPtr + 228 * 512, 512 * 28));
    EXPECT_TRUE(AnyInk(TeamPtr + 28 * 512, 512 * 200));
    use_256_texture = 0;
    manager->ChangeQuality();
#if QM_TARGET_MOS
    EXPECT_FALSE(AnyInk(TeamPtr, 512 * 28)) << "always reduced in this program";
#else
    // The full picture has no border, so its first 28 rows already carry ink. That tells the two
    // layouts apart.
    EXPECT_TRUE(AnyInk(TeamPtr, 640 * 28)) << "the full 640 x 200 picture";
    EXPECT_EQ(PxShWdGL, 288);
#endif
}
