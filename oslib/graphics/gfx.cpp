/*
 * Supplies a vertical-blank clock, bitmap copies, page flips and display mode queries on top of
 * SDL. The mode calls share one path: DisplaySizes reads the sizes from SDL, DisplayModeAt packs
 * one into an id, and GetDisplayInfoData unpacks an id and checks it against the display again
 * before it fills a record. A page flip waits in WaitTOF, blits to the screen's window and then
 * posts its two messages. The blank rate and wait counter are atomics, while the card name is a
 * string and needs l_card_lock.
 */
#include "oslib/graphics/gfx.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "oslib/host/FixedStep.h"
#include "oslib/host/Video.h"
#include "oslib/intuition/intuition.h"
#include "oslib/picasso96/picasso96.h"

namespace {

std::atomic<double> l_blank_rate{0.0};
std::atomic<unsigned long> l_blank_waits{0};
std::mutex l_card_lock;
std::string l_card_name = "Host";

// Mode ids: a marker, a 16-bit flag, then the width and height in 13 bits each.
constexpr uint32 kModeMarker = 0x40000000u;
constexpr uint32 kModeDepth16 = 0x04000000u;
constexpr uint32 kModeMask = 0xFA000000u;

// A rate set through SetVerticalBlankRate wins. Otherwise the first call on the main thread asks
// SDL and caches the answer in l_display_rate, where 0 means not asked yet. Other threads do not
// ask SDL: they use the cached rate, or 60 until there is one. The result is always above zero, so
// WaitTOF can divide by it.
double BlankRate()
{
    double rate = l_blank_rate.load();
    if (rate > 0.0)
        return rate;
    static std::atomic<int> l_display_rate{0};
    int hz = l_display_rate.load();
    if (hz == 0 && osl::IsMainThread()) {
        SDL_DisplayMode mode;
        hz = SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0
                 ? mode.refresh_rate
                 : 60;
        l_display_rate.store(hz);
    }
    return hz > 0 ? double(hz) : 60.0;
}

// The display's sizes, largest first, without repeats.
std::vector<std::pair<int, int>> DisplaySizes()
{
    std::vector<std::pair<int, int>> sizes;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return sizes;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0)
        sizes.emplace_back(mode.w, mode.h);
    // SDL lists a size once per refresh rate and pixel format, and the desktop size usually turns
    // up here again, so repeats are normal. A negative count on error just skips the loop.
    int n = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < n; ++i) {
        if (SDL_GetDisplayMode(0, i, &mode) == 0)
            sizes.emplace_back(mode.w, mode.h);
    }
    // Ordering by area and then by width puts equal sizes next to each other, which std::unique
    // needs to drop the repeats.
    std::sort(sizes.begin(), sizes.end(), [](const std::pair<int, int>& a, const std::pair<int, int>& b) {
        return a.first * a.second > b.first * b.second || (a.first * a.second == b.first * b.second && a.first > b.first);
    });
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    return sizes;
}

}  // namespace

void InitRastPort(struct RastPort* rp)
{
    if (rp != nullptr) {
        rp->BitMap = nullptr;
        rp->osl_window = nullptr;
    }
}

void WaitTOF()
{
    // Under the test-only fixed step the frames shown move the clock on.
    if (osl::FixedStep()) {
        ++l_blank_waits;
        return;
    }
    using Clock = std::chrono::steady_clock;
    // Blanks lie on a grid counted from this one moment, so threads waiting at the same rate wake
    // for the same blank and oversleeping does not add up.
    static const Clock::time_point l_epoch = Clock::now();
    double period = 1.0 / BlankRate();
    double now = std::chrono::duration<double>(Clock::now() - l_epoch).count();
    // The next multiple of the period after now. At 60 Hz and now = 0.040 s, now / period is 2.4,
    // so the wait ends at period 3, which is 0.050 s.
    double next = (std::floor(now / period) + 1.0) * period;
    std::this_thread::sleep_until(l_epoch + std::chrono::duration_cast<Clock::duration>(
                                                std::chrono::duration<double>(next)));
    ++l_blank_waits;
}

void WaitBOVP(struct ViewPort* view_port)
{
    // The beam passes the bottom of every view port once a frame.
    if (view_port != nullptr)
        WaitTOF();
}

void BltBitMapRastPort(const struct BitMap* source, int16 source_x, int16 source_y, struct RastPort* destination,
                       int16 destination_x, int16 destination_y, int16 width, int16 height, uint8 /*minterm*/)
{
    if (source == nullptr || destination == nullptr)
        return;
    // A window takes precedence over a bitmap, and BlitToWindow does its own clipping.
    if (destination->osl_window != nullptr) {
        osl::BlitToWindow(destination->osl_window, source, source_x, source_y, destination_x, destination_y, width,
                          height);
        return;
    }
    BitMap* target = destination->BitMap;
    // Pixels are copied as raw bytes without conversion, so both bitmaps must have the same depth.
    if (target == nullptr || target->depth != source->depth)
        return;
    int bytes = int(source->depth / 8);
    for (int y = 0; y < height; ++y) {
        // Clipping skips single rows and pixels and leaves the rest in place. With destination_x =
        // -2 and width = 5, x = 0 and 1 are skipped and x = 2 copies source column source_x + 2 to
        // column 0. The negative checks must come before the casts to size_t below.
        int sy = source_y + y, dy = destination_y + y;
        if (sy < 0 || dy < 0 || sy >= int(source->height) || dy >= int(target->height))
            continue;
        for (int x = 0; x < width; ++x) {
            int sx = source_x + x, dx = destination_x + x;
            if (sx < 0 || dx < 0 || sx >= int(source->width) || dx >= int(target->width))
                continue;
            std::memcpy(target->memory + size_t(dy) * target->bytes_per_row + size_t(dx) * bytes,
                        source->memory + size_t(sy) * source->bytes_per_row + size_t(sx) * bytes, size_t(bytes));
        }
    }
}

struct DBufInfo* AllocDBufInfo(struct ViewPort* view_port)
{
    if (view_port == nullptr)
        return nullptr;
    // The caller owns the record and gives it back through FreeDBufInfo. Only the view port is
    // filled in here; the reply ports that ChangeVPBitMap reads are left to the caller.
    DBufInfo* info = new DBufInfo();
    info->osl_view_port = view_port;
    return info;
}

void FreeDBufInfo(struct DBufInfo* info)
{
    delete info;
}

void ChangeVPBitMap(struct ViewPort* view_port, struct BitMap* bitmap, struct DBufInfo* info)
{
    if (view_port != nullptr && bitmap != nullptr) {
        // Waiting comes before the blit so that the picture changes just after a blank. A screen
        // without a window still costs the wait but draws nothing.
        WaitTOF();
        if (Window* w = osl::WindowOfScreen(view_port->osl_screen))
            osl::BlitToWindow(w, bitmap, 0, 0, 0, 0, int(bitmap->width), int(bitmap->height));
    }
    // The record's messages come back whatever was shown: its owner waits
    // for them before it draws or flips again.
    if (info != nullptr) {
        PutMsg(info->dbi_SafeMessage.mn_ReplyPort, &info->dbi_SafeMessage);
        PutMsg(info->dbi_DispMessage.mn_ReplyPort, &info->dbi_DispMessage);
    }
}

uint32 GetVPModeID(const struct ViewPort* view_port)
{
    if (view_port == nullptr || view_port->osl_screen == nullptr)
        return INVALID_ID;
    return view_port->osl_screen->osl_mode_id;
}

// Each record is built in a local and copied out whole, so the buffer needs no particular
// alignment and stays untouched when 0 is returned. A larger buffer is fine; only the record's own
// bytes are written.
uint32 GetDisplayInfoData(APTR, APTR buffer, uint32 size, uint32 tag, uint32 mode_id)
{
    int width = 0, height = 0, depth = 0;
    if (buffer == nullptr || !osl::DecodeModeID(mode_id, &width, &height, &depth) || !osl::IsDisplayMode(mode_id))
        return 0;
    QueryHeader header{tag, mode_id, 0, 0};
    switch (tag) {
    case DTAG_DISP: {
        if (size < sizeof(DisplayInfo))
            return 0;
        DisplayInfo info{};
        info.Header = header;
        info.Header.Length = sizeof info;
        std::memcpy(buffer, &info, sizeof info);
        return sizeof info;
    }
    case DTAG_DIMS: {
        if (size < sizeof(DimensionInfo))
            return 0;
        DimensionInfo info{};
        info.Header = header;
        info.Header.Length = sizeof info;
        info.MaxDepth = uint16(depth);
        info.MinRasterWidth = 1;
        info.MinRasterHeight = 1;
        info.MaxRasterWidth = uint16(width);
        info.MaxRasterHeight = uint16(height);
        // The corners are inclusive: 1920x1080 gives 0, 0 to 1919, 1079.
        info.Nominal = Rectangle{0, 0, int16(width - 1), int16(height - 1)};
        std::memcpy(buffer, &info, sizeof info);
        return sizeof info;
    }
    case DTAG_NAME: {
        if (size < sizeof(NameInfo))
            return 0;
        NameInfo info{};
        info.Header = header;
        info.Header.Length = sizeof info;
        // Held while the name is read, because SetGraphicsCardName may replace the string from
        // another thread.
        std::lock_guard<std::mutex> hold(l_card_lock);
        // Gives for example "Host: 1920x1080 32". A long card name is cut so that the text and its
        // terminator fit in DISPLAYNAMELEN bytes.
        std::snprintf(info.Name, sizeof info.Name, "%s: %dx%d %d", l_card_name.c_str(), width, height, depth);
        std::memcpy(buffer, &info, sizeof info);
        return sizeof info;
    }
    default:
        return 0;
    }
}

namespace osl {

uint32 MakeModeID(int width, int height, int depth)
{
    if (width <= 0 || height <= 0 || width > 0x1FFF || height > 0x1FFF)
        return INVALID_ID;
    // 1920x1080 gives 0x40F00438 at depth 32 and 0x44F00438 at depth 16. Any depth other than 16
    // yields the 32-bit id.
    return kModeMarker | (depth == 16 ? kModeDepth16 : 0) | uint32(width) << 13 | uint32(height);
}

bool DecodeModeID(uint32 mode_id, int* width, int* height, int* depth)
{
    // INVALID_ID fails this test too, so it never decodes to a size. The outputs are written only
    // on success.
    if ((mode_id & kModeMask) != kModeMarker)
        return false;
    int w = int((mode_id >> 13) & 0x1FFF), h = int(mode_id & 0x1FFF);
    if (w == 0 || h == 0)
        return false;
    *width = w;
    *height = h;
    *depth = (mode_id & kModeDepth16) != 0 ? 16 : 32;
    return true;
}

bool IsDisplayMode(uint32 mode_id)
{
    int w = 0, h = 0, d = 0;
    if (!DecodeModeID(mode_id, &w, &h, &d))
        return false;
    // The list is read afresh on each call and is empty while SDL's video is not running, so every
    // id is refused then.
    for (const auto& size : DisplaySizes()) {
        if (size.first == w && size.second == h)
            return true;
    }
    return false;
}

int CountDisplayModes()
{
    return int(DisplaySizes().size()) * 2;
}

uint32 DisplayModeAt(int index)
{
    std::vector<std::pair<int, int>> sizes = DisplaySizes();
    // The sign needs its own check, because -1 / 2 is 0 and would pass as the first size.
    if (index < 0 || index / 2 >= int(sizes.size()))
        return INVALID_ID;
    // Two indices share a size: index 4 is the third size at depth 32, index 5 the same size at
    // 16.
    return MakeModeID(sizes[size_t(index / 2)].first, sizes[size_t(index / 2)].second, index % 2 == 0 ? 32 : 16);
}

void SetVerticalBlankRate(double hz)
{
    // Zero or a negative rate hands the choice back to the display.
    l_blank_rate.store(hz);
}

unsigned long VerticalBlankWaits()
{
    return l_blank_waits.load();
}

void SetGraphicsCardName(const char* name)
{
    std::lock_guard<std::mutex> hold(l_card_lock);
    // A null name becomes an empty one, since a std::string must not be assigned from null.
    l_card_name = name != nullptr ? name : "";
}

}  // namespace osl
