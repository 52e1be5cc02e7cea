#include <gtest/gtest.h>

#include "oslib/exec/exec.h"
#include "oslib/exec/memory.h"
#include "oslib/graphics/gfx.h"
#include "oslib/intuition/intuition.h"
#include "oslib/picasso96/picasso96.h"

namespace {

TEST(Picasso96, AllocatesPaddedClearedRowsWithinTheLimits)
{
    // Rows are padded to a multiple of 16 bytes: six 16-bit pixels take 12 bytes and get 16, five
    // 32-bit ones take 20 and get 32. A width of 8190 needs 32760 bytes, which pads to 32768, one
    // more than a signed 16-bit row size can hold.
    struct Case {
        uint32 w, h, depth;
        RGBFTYPE format;
        bool made;
        uint32 bytes_per_row;
    } cases[] = {
        {6, 3, 16, RGBFB_R5G6B5, true, 16},
        {288, 256, 16, RGBFB_R5G6B5, true, 576},
        {5, 2, 32, RGBFB_A8R8G8B8, true, 32},
        {8188, 1, 32, RGBFB_A8R8G8B8, true, 32752},
        {8190, 1, 32, RGBFB_A8R8G8B8, false, 0},  // a row past what 16 bits hold
        {0, 5, 32, RGBFB_A8R8G8B8, false, 0},
        {5, 0, 16, RGBFB_R5G6B5, false, 0},
        {5, 5, 16, RGBFB_A8R8G8B8, false, 0},  // depth and format disagree
        {5, 5, 24, RGBFB_NONE, false, 0},
    };
    for (const Case& c : cases) {
        BitMap* bm = p96AllocBitMap(c.w, c.h, c.depth, BMF_DISPLAYABLE, nullptr, c.format);
        ASSERT_EQ(bm != nullptr, c.made) << c.w << "x" << c.h << "x" << c.depth;
        if (bm == nullptr)
            continue;
        RenderInfo info;
        // A buffer one byte too small for the RenderInfo must give no lock, and 0 is the value for
        // that.
        EXPECT_EQ(p96LockBitMap(bm, reinterpret_cast<uint8*>(&info), sizeof info - 1), 0u);
        uint32 lock = p96LockBitMap(bm, reinterpret_cast<uint8*>(&info), sizeof info);
        ASSERT_NE(lock, 0u);
        EXPECT_EQ(uint32(uint16(info.BytesPerRow)), c.bytes_per_row);
        EXPECT_EQ(info.RGBFormat, c.format);
        const uint8* p = static_cast<const uint8*>(info.Memory);
        // Runs over the full row size, so the padding has to be cleared as well as the pixels.
        for (uint32 i = 0; i < c.bytes_per_row * c.h; ++i)
            ASSERT_EQ(p[i], 0);
        p96UnlockBitMap(bm, lock);
        p96FreeBitMap(bm);
    }
}

TEST(Picasso96, RectFillConvertsTheColourAndClipsToTheBitmap)
{
    for (uint32 depth : {16u, 32u}) {
        BitMap* bm = p96AllocBitMap(4, 3, depth, 0, nullptr, depth == 16 ? RGBFB_R5G6B5 : RGBFB_A8R8G8B8);
        RastPort rp;
        InitRastPort(&rp);
        rp.BitMap = bm;
        // Both corners belong to the rectangle. Cut to the 4 by 3 bitmap, it leaves columns 2 and
        // 3 in rows 0 and 1.
        p96RectFill(&rp, 2, -5, 100, 1, 0x80FF8040);
        p96RectFill(&rp, 1, 1, 0, 2, 0xFFFFFFFF);  // empty
        std::vector<uint32> pixels = osl::ReadBitMapARGB(bm);
        // R5G6B5 has no alpha and fewer bits per channel, so the expected colour makes the same
        // trip through packing and widening. For the same reason a cleared 16-bit pixel reads as
        // opaque black and a 32-bit one as 0.
        uint32 filled = depth == 16 ? osl::ExpandRGB565(osl::PackRGB565(0x80FF8040)) : 0x80FF8040u;
        uint32 clear = depth == 16 ? 0xFF000000u : 0u;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(pixels[y * 4 + x], (x >= 2 && y <= 1) ? filled : clear) << depth << ": " << x << "," << y;
        p96FreeBitMap(bm);
    }
    // 0x80 keeps its top five bits and widens to 0x84, 0x40 keeps six and gives 0x41, and 0x20
    // gives 0x21.
    EXPECT_EQ(osl::ExpandRGB565(osl::PackRGB565(0xFF804020)), 0xFF844121u);
}

TEST(Exec, AllocMemClearsOnRequestAndCopyMemQuickCopies)
{
    auto* p = static_cast<uint8*>(AllocMem(16, MEMF_CHIP | MEMF_CLEAR));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(p[i], 0);
    const uint8 src[4] = {1, 2, 3, 4};
    CopyMemQuick(src, p, 4);
    EXPECT_EQ(p[3], 4);
    FreeMem(p, 16);
    // A request for no bytes gives null, so a caller cannot take null to mean only that memory ran
    // out.
    EXPECT_EQ(AllocMem(0, MEMF_ANY), nullptr);
}

TEST(Intuition, PointerCallsChangeTheWindowsPointer)
{
    Window w;
    const uint16 image[8] = {};
    SetPointer(&w, image, 1, 1, 0, 0);
    // Compares addresses: the window refers to the caller's image and holds no copy, so the image
    // must live as long as it is set.
    EXPECT_EQ(w.pointer_image, image);
    ClearPointer(&w);
    EXPECT_EQ(w.pointer_image, nullptr);
    EXPECT_EQ(w.set_pointer_calls, 1u);
    EXPECT_EQ(w.clear_pointer_calls, 1u);
}

// A page flip's owner waits for both messages of the record before it
// draws or flips again, so they come back even when nothing could be shown.
TEST(Graphics, ChangeVPBitMapReturnsTheRecordsMessagesWhateverItShows)
{
    // A blank every half millisecond keeps any waiting for the display short. The last line of the
    // test sets the rate back to 0.
    osl::SetVerticalBlankRate(2000.0);
    ViewPort view_port{};
    BitMap* bitmap = p96AllocBitMap(16, 8, 32, BMF_DISPLAYABLE, nullptr, RGBFB_A8R8G8B8);
    ASSERT_NE(bitmap, nullptr);
    struct Case {
        ViewPort* view_port;
        BitMap* bitmap;
    } cases[] = {{&view_port, bitmap}, {&view_port, nullptr}, {nullptr, bitmap}, {nullptr, nullptr}};
    for (const Case& c : cases) {
        DBufInfo* info = AllocDBufInfo(&view_port);
        ASSERT_NE(info, nullptr);
        // Each case gets new ports, so a message left from an earlier flip cannot satisfy the
        // checks.
        MsgPort* safe = CreateMsgPort();
        MsgPort* shown = CreateMsgPort();
        info->dbi_SafeMessage.mn_ReplyPort = safe;
        info->dbi_DispMessage.mn_ReplyPort = shown;
        ChangeVPBitMap(c.view_port, c.bitmap, info);
        // Taken without a Wait, so both messages must already be back when ChangeVPBitMap returns,
        // with a null view port or bitmap too.
        EXPECT_EQ(GetMsg(safe), &info->dbi_SafeMessage) << (c.view_port != nullptr) << (c.bitmap != nullptr);
        EXPECT_EQ(GetMsg(shown), &info->dbi_DispMessage) << (c.view_port != nullptr) << (c.bitmap != nullptr);
        DeleteMsgPort(safe);
        DeleteMsgPort(shown);
        FreeDBufInfo(info);
    }
    p96FreeBitMap(bitmap);
    osl::SetVerticalBlankRate(0.0);
}

}  // namespace
