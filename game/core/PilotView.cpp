/*
 * Turns the state a pilot needs into one line of text and back: eleven plain values and a byte
 * count, then raw memory as hex. Writer and reader both walk Regions() in its order, so the hex
 * carries no names or offsets. Reading overwrites the live globals of the process that calls it.
 */
#include "game/core/PilotView.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/QM2String.h"
#include "game/core/Globals.h"
#include "game/core/Records.h"

namespace {

struct Region {
    void* start;
    size_t bytes;
};

// What the pilot reads: the ships, the air enemies, the ground targets, the
// enemy bullets, the horizontal scroll and the nova counter.
std::vector<Region> Regions()
{
    return {{&Pl1Dat, sizeof Pl1Dat}, {&Pl2Dat, sizeof Pl2Dat}, {EneDat, sizeof EneDat},
            {GroDat, sizeof GroDat},  {BulDat, sizeof BulDat},  {&XCoord, sizeof XCoord},
            {&SmrCnt, sizeof SmrCnt}};
}

size_t RegionBytes()
{
    size_t n = 0;
    for (const Region& r : Regions())
        n += r.bytes;
    return n;
}

}  // namespace

std::string PilotRecordsText()
{
    char head[160];
    const bool list = EndLis != 0 && LisCnt != 0 && Tables == HiTabl;
    // The order of the fields is repeated in the reader's sscanf. Eleven ints of up to 11
    // characters and a 20-digit count, each with a space, make 153, so head holds them.
    std::snprintf(head, sizeof head, "%d %d %d %d %d %d %d %d %d %d %d %zu ", int(FrameCallType), int(ActiveScreenNum),
                  int(Stagen), int(Complt), int(YCoord), int(GamePauseOn), list ? 1 : 0, int(Pl1Dat.lives),
                  int(Pl2Dat.lives), int(Pl1Dat.state), int(Pl2Dat.state), RegionBytes());
    std::string out(head);
    static const char kHex[] = "0123456789abcdef";
    out.reserve(out.size() + 2 * RegionBytes());
    for (const Region& r : Regions()) {
        const unsigned char* p = static_cast<const unsigned char*>(r.start);
        for (size_t i = 0; i < r.bytes; ++i) {
            out += kHex[p[i] >> 4];
            out += kHex[p[i] & 15];
        }
    }
    return out;
}

bool ReadPilotRecordsText(const std::string& text, PilotView& view)
{
    PilotView v;
    size_t bytes = 0;
    int used = 0;
    // %n does not add to sscanf's result, so 12 is a full match; used then stands on the first hex
    // digit.
    if (std::sscanf(text.c_str(), "%d %d %d %d %d %d %d %d %d %d %d %zu %n", &v.frameCall, &v.activeScreen, &v.stage,
                    &v.complete, &v.line, &v.paused, &v.scoreList, &v.lives[0], &v.lives[1], &v.states[0],
                    &v.states[1], &bytes, &used) < 12 ||
        bytes != RegionBytes() || text.size() - size_t(used) != 2 * bytes)
        return false;
    std::vector<unsigned char> data(bytes);
    for (size_t i = 0; i < bytes; ++i) {
        const int hi = QM::qm2_hex_digit(text[size_t(used) + 2 * i]), lo = QM::qm2_hex_digit(text[size_t(used) + 2 * i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        data[i] = static_cast<unsigned char>(hi * 16 + lo);
    }
    // Copying starts only after every digit has decoded, so a broken line leaves records and view
    // untouched.
    size_t at = 0;
    for (const Region& r : Regions()) {
        std::memcpy(r.start, data.data() + at, r.bytes);
        at += r.bytes;
    }
    view = v;
    return true;
}
