/*
 * Checks the sample data set byte by byte, then the loader that brings such files into game
 * memory. The first two tests read the files directly through SampleFile: one compares sizes and
 * digests with a golden listing, the other looks at the form of the number tables and the font.
 * The loader tests write small files of known content into the resource folder, load them, and
 * inspect the buffers, who owns them and the messages on stderr. Missing-file reports are shared
 * state, so the tests that read them reset the reports before capturing stderr.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/core/DataFiles.h"
#include "game/core/Drawing.h"
#include "game/core/Flow.h"
#include "game/core/Grounds.h"
#include "tests/game/core/CoreTestSupport.h"

namespace {

std::vector<unsigned char> SampleFile(const char* name) { return zeph_test::ReadBytes(core_test::ResFolder() + "/" + name); }

// Joins two bytes, high byte first, and reads them as signed: FF FE becomes 0xFFFE, which is -2.
// There is no bounds check, so at + 1 must lie inside the file.
int BE16(const std::vector<unsigned char>& b, size_t at) { return static_cast<int16_t>(b[at] << 8 | b[at + 1]); }

}  // namespace

// Every file at its size, and each file's digest as tests/golden/data_set.txt
// lists it: a drawing changed on purpose is taken in by ZEPH_UPDATE_GOLDEN=1,
// and the file's diff shows which files it changed.
TEST(SampleData, EveryFileAtItsSizeAndTheSetPinned) {
    std::string listing = "# FNV-1a digest of each sample data file (ZEPH_UPDATE_GOLDEN=1 rewrites it)\n";
    for (const DataFileInfo& f : g_data_files) {
        std::vector<unsigned char> bytes = SampleFile(f.name);
        // The size is checked before the digest step, so AUTO.PAL, which is skipped below, still
        // has to have its listed length.
        ASSERT_EQ(bytes.size(), f.bytes) << f.name;
        uint64_t h = 0xCBF29CE484222325ull;
        // The demo's input is recorded by playing the game (zeph-recorddemo);
        // the golden runs pin it with the game.
        if (std::string(f.name) == "AUTO.PAL") continue;
        // Xor first, then multiply: that order is what makes this FNV-1a and not FNV-1. The
        // unsigned product wraps at 64 bits, as the hash needs.
        for (unsigned char c : bytes) h = (h ^ c) * 0x100000001B3ull;
        char line[96];
        std::snprintf(line, sizeof line, "%-8s %016llx\n", f.name, static_cast<unsigned long long>(h));
        listing += line;
    }
    const std::string path = std::string(ZEPH_GOLDEN) + "/data_set.txt";
    // Only the exact value "1" rewrites the listing; "0" or an empty value still compares. The
    // rewriting run returns before the comparison, so it passes whatever the files hold.
    if (const char* update = std::getenv("ZEPH_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        FILE* out = std::fopen(path.c_str(), "w");
        ASSERT_NE(out, nullptr) << path;
        std::fputs(listing.c_str(), out);
        std::fclose(out);
        return;
    }
    std::vector<unsigned char> golden = zeph_test::ReadBytes(path);
    EXPECT_EQ(listing, std::string(golden.begin(), golden.end())) << "the sample set differs from " << path;
}

TEST(SampleData, TablesHaveTheirForms) {
    std::vector<unsigned char> rnd = SampleFile("RND");
    std::vector<unsigned char> sorted = rnd;
    std::sort(sorted.begin(), sorted.end());
    // One duplicate is enough to fail: with two 5s and no 9, sorted[6] would be 5.
    for (int i = 0; i < 256; ++i) ASSERT_EQ(sorted[i], i) << "RND is a permutation";
    EXPECT_NE(rnd[0], 0);

    std::vector<unsigned char> outin = SampleFile("OUTIN");
    // Entries are two bytes wide, so the hundred positive ones fill bytes 0 to 199 and the
    // negative end mark starts at byte 200.
    for (int i = 0; i < 100; ++i) ASSERT_GT(BE16(outin, 2 * i), 0);
    EXPECT_LT(BE16(outin, 200), 0) << "the nova's table ends negative";

    std::vector<unsigned char> circle = SampleFile("CIRKEL");
    for (int i = 0; i < 64; ++i) {
        double r = std::hypot(BE16(circle, 4 * i), BE16(circle, 4 * i + 2));
        ASSERT_NEAR(r, 32000, 2);
    }
    std::vector<unsigned char> ellipse = SampleFile("ELLIPSE");
    // The pairs are steps, not positions. Adding up all 400 must lead back to the start, and
    // widest keeps the furthest x reached on the way, so a table of zeros would close but fail the
    // last check.
    long sx = 0, sy = 0, widest = 0;
    for (int k = 0; k < 400; ++k) {
        sx += BE16(ellipse, 4 * k);
        sy += BE16(ellipse, 4 * k + 2);
        widest = std::max(widest, std::labs(sx));
    }
    EXPECT_EQ(sx, 0);
    EXPECT_EQ(sy, 0);
    EXPECT_GT(widest, 4096 * 40) << "a real path, not a point";

    // The font alone fills bytes 1680 to 2319 of "DATA": 'A' has ink, the rest is blank.
    std::vector<unsigned char> data = SampleFile("DATA");
    int ink = 0;
    // Glyphs start at character 32 and take ten bytes, one for each row, so 'A' (65) begins 330
    // bytes into the font. The sum counts rows with at least one bit set.
    for (int row = 0; row < 10; ++row) ink += data[kFontOffset + ('A' - 32) * 10 + row] != 0;
    EXPECT_GE(ink, 6);
    for (size_t i = 0; i < data.size(); ++i) {
        if (i < kFontOffset || i >= kFontOffset + kFontBytes) {
            ASSERT_EQ(data[i], 0) << i;
        }
    }

    std::vector<unsigned char> demo = SampleFile("AUTO.PAL");
    EXPECT_TRUE(std::any_of(demo.begin(), demo.end(), [](unsigned char c) { return c & 0x10; })) << "the demo fires";
}

TEST(DataLoader, ReadsExactlyTheCountAndClearsWhatIsMissing) {
    const std::string res = core_test::ResFolder();
    zeph_test::WriteFile(res + "/LONGPAL", std::string(3001, '\x07'));
    zeph_test::WriteFile(res + "/SHORTONE", std::string(10, '\x05'));
    zeph_test::WriteFile(res + "/lower.bin", std::string(4, '\x09'));

    // 0xAA occurs in none of the files written above, so a byte still holding it was not touched
    // by the load.
    std::vector<uint8_t> buffer(3001, 0xAA);
    LoadFileIntoMem("LONGPAL", 3000, buffer.data());
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.begin() + 3000, [](uint8_t b) { return b == 7; }));
    EXPECT_EQ(buffer[3000], 0xAA) << "the extra byte is never read";

    // A name is reported once until this reset, so a report made earlier in the same process could
    // otherwise hide the one expected here.
    ResetMissingFileReports();
    std::fill(buffer.begin(), buffer.end(), 0xAA);
    testing::internal::CaptureStderr();
    LoadFileIntoMem("SHORTONE", 100, buffer.data());
    LoadFileIntoMem("NOSUCHFILE", 100, buffer.data());
    LoadFileIntoMem("NOSUCHFILE", 100, buffer.data());
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.begin() + 100, [](uint8_t b) { return b == 0; }))
        << "a missing file leaves zeros, not the buffer's old bytes";
    EXPECT_NE(said.find("\"SHORTONE\" is too short"), std::string::npos) << said;
    size_t first = said.find("\"NOSUCHFILE\" is missing");
    ASSERT_NE(first, std::string::npos) << said;
    // The quoted name is 12 characters long, so the second search starts just behind it and finds
    // only a further report.
    EXPECT_EQ(said.find("NOSUCHFILE", first + 12), std::string::npos) << "said once";

    // Asking for 20 bytes of a 10-byte file gives bytes 0 to 9 from the file and zeros from byte
    // 10 on.
    LoadFileIntoMem("SHORTONE", 20, buffer.data());
    EXPECT_EQ(buffer[9], 5);
    EXPECT_EQ(buffer[10], 0);

    // Names are matched ignoring case, as on the target systems.
    LoadFileIntoMem("LOWER.BIN", 4, buffer.data());
    EXPECT_EQ(buffer[3], 9);

    uint8_t* block = LoadFileIntoMemWithAlloc("SHORTONE", 16);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[0], 5);
    // The recorded size is the 16 bytes asked for, not the 10 the file holds.
    EXPECT_EQ(AssetBufferSize(block), 16u);
    FreeAssetBuffer(block);
}

TEST(DataLoader, ReleaseTwiceAndForgetWithoutFreeing) {
    {
        core_test::ManagerHolder manager(StateId_InGame);
        for (int i = 0; i < OwnedBufferCount(); ++i)
            EXPECT_NE(OwnedBufferStart(i), nullptr) << OwnedBufferName(i);
        // Set to a nonzero value first, so that the zero seen afterwards must come from the
        // release.
        FrameCallType = 1;
        ReleaseAllRawMem();
        EXPECT_EQ(FrameCallType, 0);
        for (int i = 0; i < OwnedBufferCount(); ++i) ASSERT_EQ(OwnedBufferStart(i), nullptr) << OwnedBufferName(i);
        ReleaseAllRawMem();
        for (int i = 0; i < OwnedBufferCount(); ++i) ASSERT_EQ(OwnedBufferStart(i), nullptr);
    }
    EXPECT_EQ(kReleaseListCount, 83);
    // A local variable stands in for a buffer: InitAmigaToPC has to drop the pointer without
    // freeing it, since freeing a stack address would be undefined behaviour.
    uint16_t kept = 0;
    CharactersetPtr = &kept;
    print_later_info_bob_count = 5;
    InitAmigaToPC();
    EXPECT_EQ(CharactersetPtr, nullptr);
    EXPECT_EQ(print_later_info_bob_count, 0);
}

TEST(DataLoader, EmptyResFolderStillConvertsWithClearedBuffers) {
    core_test::EmptyRes empty;
    // The one file present: a demo recording one byte too long.
    std::string demo(3001, '\x11');
    // Byte 2999 is the last of the 3000 that are loaded. Its own value shows that the cut falls
    // after it and not one byte earlier.
    demo[2999] = '\x22';
    zeph_test::WriteFile(core_test::ResFolder() + "/AUTO.PAL", demo);
    ResetMissingFileReports();
    testing::internal::CaptureStderr();
    {
        core_test::ManagerHolder manager(StateId_InGame);
        EXPECT_EQ(AssetBufferSize(AutoPilotAdr), 3000u);
        EXPECT_EQ(AutoPilotAdr[0], 0x11);
        EXPECT_EQ(AutoPilotAdr[2999], 0x22);
        for (int i = 0; i < OwnedBufferCount(); ++i)
            ASSERT_NE(OwnedBufferStart(i), nullptr) << OwnedBufferName(i);
        // Sizes are passed in bytes whatever the pointer's type; CharactersetPtr, for one, points
        // to 16-bit values.
        auto allZero = [](const void* p, size_t n) {
            const uint8_t* b = static_cast<const uint8_t*>(p);
            return std::all_of(b, b + n, [](uint8_t v) { return v == 0; });
        };
        EXPECT_TRUE(allZero(StageTilePtr0, kStageMapBytes));
        EXPECT_TRUE(allZero(TileMapPtr1, 262144));
        EXPECT_TRUE(allZero(RanAdr, kRandomBytes));
        EXPECT_TRUE(allZero(CharactersetPtr, 10240));
        EXPECT_TRUE(allZero(GreenPtr, 59904));
        // The game still runs over the blank set.
        manager->Game(false, false);
        for (int t = 0; t < 300; ++t) manager->FrameCallFuncMain();
        EXPECT_EQ(FrameCallType, 1);
        EXPECT_EQ(IntroScrollCounter, 0);
    }
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("\"BACK1F.B\" is missing"), std::string::npos);
    EXPECT_EQ(said.find("\"AUTO.PAL\" is missing"), std::string::npos) << "AUTO.PAL was there";
    EXPECT_NE(said.find("\"RND\" is missing"), std::string::npos);
}
