#pragma once

#include <cstddef>
#include <cstdint>

// The paths of the wave lists: flight paths of the ordinaries, the tracks of
// the trains and of the bugs (formats in Paths.cpp).
//
// Level data: wave lists in Waves.cpp (one row a wave entry, a comment per
// block), flight, train and bug paths in Paths.cpp; a static_assert pins each
// list's length and end entry and each path's end row, so nothing is read past
// a table. ConEne never takes a list's end entry. Path pointers enter the
// digest as (path table, offset) through PathTables. LevelDesign
// (tests/game/core) plays every stage and holds the lists and maps to the
// level rules (no squadron due at once, no clear-all or path end in view, gaps
// at most 8 s without air enemies and 15 s without ground targets); run it
// after changing waves, paths or tools/makedata/Maps.cpp.

constexpr int kPathEntryWords = 4;
// (count, second word) of the rows that end a path.
constexpr int16_t kFlightEndCount = -1;
constexpr int16_t kFlightEndRemove = 1;
constexpr int16_t kFlightEndPass = 0;

enum PathEnd { kFlightEnd, kTrackEnd };

// Whether the last row of a path table is its end row, so that no path can
// be read past its end.
constexpr bool PathEndsAt(const int16_t* words, size_t count, PathEnd end) {
    return count >= 2 && count % kPathEntryWords == (end == kFlightEnd ? 2 : 0) &&
           (end == kFlightEnd ? words[count - 2] == kFlightEndCount && words[count - 1] == kFlightEndRemove
                              : words[count - 4] == 0 && words[count - 3] == 0);
}

extern const int16_t Rou000[];
extern const int16_t Rou001[];
extern const int16_t Rou002[];
extern const int16_t Rou003[];
extern const int16_t Rou004[];
extern const int16_t Rou005[];
extern const int16_t Rou006[];
extern const int16_t Rou007[];
extern const int16_t Tra000[];
extern const int16_t Tra001[];
extern const int16_t Tra002[];
extern const int16_t Tra003[];
extern const int16_t Tra004[];
extern const int16_t Tra005[];
extern const int16_t Tra006[];
extern const int16_t Tra007[];
extern const int16_t Tra008[];
extern const int16_t Tra009[];
extern const int16_t Tra010[];
extern const int16_t Tra011[];
extern const int16_t Tra012[];
extern const int16_t Tra013[];
extern const int16_t Tra014[];
extern const int16_t Tra015[];
extern const int16_t Tra016[];
extern const int16_t Tra017[];
extern const int16_t Tra018[];
extern const int16_t Tra019[];
extern const int16_t Tra020[];
extern const int16_t Tra021[];
extern const int16_t Tra022[];
extern const int16_t Tra023[];
extern const int16_t Tra024[];
extern const int16_t Tra025[];
extern const int16_t Tra026[];
extern const int16_t Tra027[];
extern const int16_t Tra028[];
extern const int16_t Tra029[];
extern const int16_t Tra030[];
extern const int16_t Tra031[];
extern const int16_t Tra032[];
extern const int16_t Tra033[];
extern const int16_t Bug000[];
extern const int16_t Bug001[];
extern const int16_t Bug002[];
extern const int16_t Bug003[];
extern const int16_t Bug004[];
extern const int16_t Bug005[];
extern const int16_t Bug006[];
extern const int16_t Bug007[];
extern const int16_t Bug008[];
extern const int16_t Bug009[];
extern const int16_t Bug010[];
extern const int16_t Bug011[];
extern const int16_t Bug012[];
extern const int16_t Bug013[];
extern const int16_t Bug014[];
extern const int16_t Bug015[];
extern const int16_t Bug016[];
extern const int16_t Bug017[];
extern const int16_t Bug018[];
extern const int16_t Bug019[];

// Every path table with its length in words, for the state digest and tests.
struct PathTable {
    const char* name;
    const int16_t* start;
    size_t words;
};
extern const PathTable PathTables[];
extern const int PathTableCount;
