#include "game/core/Paths.h"

// The paths the enemies of the wave lists follow. Every row is one path
// entry of four words; the rows of a path run until its end row.
//
// Flight paths (ordinaries): count, heading word, turn, turn period. The
// heading word is heading (0 up, 8 right, 16 down, 24 left) + 32 x speed
// step; every turn-period calls the turn is added to it. (-1, 1) ends the
// path and removes the ordinary.
//
// Train and bug paths: count (negative: along x, counting up to 0; positive:
// along y, counting down), step in pixels per call, frame word, frame-word
// increment. Frame word: low bits the rows (or columns) that show, 64 inside
// a tunnel (trains), 128 the front is out and the tail still hidden. (0, 0)
// ends the path.

// From the left edge: 40 calls right, down in a half loop, out to the left.
constexpr int16_t Rou000[] = {
    40, 232, 0, 0,
    32, 232, -30, 8,
    32, 112, 34, 8,
    70, 248, 0, 0,
    -1, 1,
};
static_assert(PathEndsAt(Rou000, sizeof Rou000 / sizeof Rou000[0], kFlightEnd), "Rou000 has no end row");

// From the right edge: 40 calls left, down in a half loop, out to the right.
constexpr int16_t Rou001[] = {
    40, 248, 0, 0,
    32, 248, -34, 8,
    32, 112, 30, 8,
    70, 232, 0, 0,
    -1, 1,
};
static_assert(PathEndsAt(Rou001, sizeof Rou001 / sizeof Rou001[0], kFlightEnd), "Rou001 has no end row");

// From the left edge: 50 calls right, down in a half loop, out to the left.
constexpr int16_t Rou002[] = {
    50, 232, 0, 0,
    32, 232, -30, 8,
    32, 112, 34, 8,
    70, 248, 0, 0,
    -1, 1,
};
static_assert(PathEndsAt(Rou002, sizeof Rou002 / sizeof Rou002[0], kFlightEnd), "Rou002 has no end row");

// From the right edge: 50 calls left, down in a half loop, out to the right.
constexpr int16_t Rou003[] = {
    50, 248, 0, 0,
    32, 248, -34, 8,
    32, 112, 30, 8,
    70, 232, 0, 0,
    -1, 1,
};
static_assert(PathEndsAt(Rou003, sizeof Rou003 / sizeof Rou003[0], kFlightEnd), "Rou003 has no end row");

// From the left edge: 60 calls right, down in a half loop, out to the left.
constexpr int16_t Rou004[] = {
    60, 232, 0, 0,
    32, 232, -30, 8,
    32, 112, 34, 8,
    70, 248, 0, 0,
    -1, 1,
};
static_assert(PathEndsAt(Rou004, sizeof Rou004 / sizeof Rou004[0], kFlightEnd), "Rou004 has no end row");

// From the right edge: 60 calls left, down in a half loop, out to the right.
constexpr int16_t Rou005[] = {
    60, 248, 0, 0,
    32, 248, -34, 8,
    32, 112, 30, 8,
    70, 232, 0, 0,
    -1, 1,
};
static_assert(PathEndsAt(Rou005, sizeof Rou005 / sizeof Rou005[0], kFlightEnd), "Rou005 has no end row");

// From the left edge: 70 calls right, down in a half loop, out to the left.
constexpr int16_t Rou006[] = {
    70, 232, 0, 0,
    32, 232, -30, 8,
    32, 112, 34, 8,
    70, 248, 0, 0,
    -1, 1,
};
static_assert(PathEndsAt(Rou006, sizeof Rou006 / sizeof Rou006[0], kFlightEnd), "Rou006 has no end row");

// From the right edge: 70 calls left, down in a half loop, out to the right.
constexpr int16_t Rou007[] = {
    70, 248, 0, 0,
    32, 248, -34, 8,
    32, 112, 30, 8,
    70, 232, 0, 0,
    -1, 1,
};
static_assert(PathEndsAt(Rou007, sizeof Rou007 / sizeof Rou007[0], kFlightEnd), "Rou007 has no end row");

// Out of a tunnel, 36 calls down, back under.
constexpr int16_t Tra000[] = {
    32, 0, 128, 1,
    36, 1, 32, 0,
    32, 1, 32, -1,
    0, 0, 0, 0,
};
static_assert(PathEndsAt(Tra000, sizeof Tra000 / sizeof Tra000[0], kTrackEnd), "Tra000 has no end row");

// Out, down 27, right 27, down into a tunnel.
constexpr int16_t Tra001[] = {
    32, 0, 128, 1,
    27, 1, 32, 0,
    -27, 1, 32, 0,
    13, 1, 32, 0,
    32, 1, 32, -1,
    0, 0, 0, 0,
};
static_assert(PathEndsAt(Tra001, sizeof Tra001 / sizeof Tra001[0], kTrackEnd), "Tra001 has no end row");

// Out, down 34, left 38, down into a tunnel.
constexpr int16_t Tra002[] = {
    32, 0, 128, 1,
    34, 1, 32, 0,
    -38, -1, 32, 0,
    17, 1, 32, 0,
    32, 1, 32, -1,
    0, 0, 0, 0,
};
static_assert(PathEndsAt(Tra002, sizeof Tra002 / sizeof Tra002[0], kTrackEnd), "Tra002 has no end row");

// Out, down 41, through a short tunnel, down 49, under.
constexpr int16_t Tra003[] = {
    32, 0, 128, 1,
    41, 1, 32, 0,
    24, 1, 96, 0,
    49, 1, 32, 0,
    32, 1, 32, -1,
    0, 0, 0, 0,
};
static_assert(PathEndsAt(Tra003, sizeof Tra003 / sizeof Tra003[0], kTrackEnd), "Tra003 has no end row");

// From a side tunnel to the right 60, then down 48 and under.
constexpr int16_t Tra004[] = {
    -32, 1, 0, 1,
    -60, 1, 32, 0,
    48, 1, 32, 0,
    32, 1, 32, -1,
    0, 0, 0, 0,
};
static_assert(PathEndsAt(Tra004, sizeof Tra004 / sizeof Tra004[0], kTrackEnd), "Tra004 has no end row");

// Waits hidden in its tunnel, then sinks from sight.
constexpr int16_t Tra005[] = {
    90, 0, 208, 0,
    16, 0, 208, -1,
    0, 0, 0, 0,
};
static_assert(PathEndsAt(Tra005, sizeof Tra005 / sizeof Tra005[0], kTrackEnd), "Tra005 has no end row");

// Out of a tunnel, 56 calls down, back under.
constexpr int16_t Tra006[] = {
    32, 0, 128, 1,
    56, 1, 32, 0,
    32, 1, 32, -1,
    0, 0, 0, 0,
};
static_assert(PathEndsAt(Tra006, sizeof Tra006 / sizeof Tra006[0], kTrackEnd), "Tra006 has no end row");

// Out, down 29, right 45, down into a tunnel.
constexpr int16_t Tra007[] = {
    32, 0, 128, 1,
    29, 1, 32, 0,
    -45, 1, 32, 0,
    14, 1, 32, 0,
    32, 1, 32, -1,
    0, 0, 0, 0,
};
static_assert(PathEndsAt(Tra007, sizeof Tra007 / sizeof Tra007[0], kTrackEnd), "Tra007 has no end row");

// Out, down 36, left 56, down into a tunnel.
constexpr int16_t Tra008[] = {
    32, 0, 128, 1,
    36, 1, 32, 0,
    -56, -1, 32, 0,
    18, 1, 32, 0,
    32, 1, 32, -1,
    0, 0, 0, 0,
};
static_assert(PathEndsAt(Tra008, sizeof Tra008 / sizeof Tra008[0], kTrackEnd), "Tra008 has no end row");

// Out, down 43, through a short tunnel, down 19, under.
constexpr int16_t Tra009[] = {
    32, 0, 128, 1,
    43, 1, 32, 0,
    24, 1, 96, 0,
    19, 1, 32, 0,
    32, 1, 32, -1,
    0, 0, 0, 0,
};
static_assert(PathEndsAt(Tra009, sizeof Tra009 / sizeof Tra009[0], kTrackEnd), "Tra009 has no end row");

// From a side tunnel to the right 30, then down 50 and under.
constexpr int16_t Tra010[] = {
    -32, 1, 0, 1,
    -30, 1, 32, 0,
    50, 1, 32, 0,
    32, 1, 32, -1,
    0, 0, 0, 0,
};
static_assert(PathEndsAt(Tra010, sizeof Tra010 / sizeof Tra010[0], kTrackEnd), "Tra010 has no end row");

// From a side tunnel to the left 41, down 57, left into a tunnel.
constexpr int16_t Tra011[] = {
    -32, -1, 128, 1,
    -41, -1, 32, 0,
    57, 1, 32, 0,
    -32, -1, 32, -1,
    0, 0, 0, 0,
};
static_assert(PathEndsAt(Tra011, sizeof Tra011 / sizeof Tra011[0], kTrackEnd), "Tra011 has no end row");

// Out of a tunnel, 76 calls down, back under.
constexpr int16_t Tra012[] = {
    32, 0, 128, 1,
    76, 1, 32, 0,
    32, 1, 32, -1,
    0, 0, 0, 0,
};
static_assert(PathEndsAt(Tra012, sizeof Tra012 / sizeof Tra012[0], kTrackEnd), "Tra012 has no end row");

// Out, down 31, right 63, down into a tunnel.
constexpr int16_t Tra013[] = {
    32, 0, 128, 1,
    31, 1, 32, 0,
    -63, 1, 32, 0,
    15, 1, 32, 0,
    32, 1, 32, -1,
    0, 0, 0, 0,
};
static_assert(PathEndsAt(Tra013, sizeof Tra013 / sizeof Tra013[0], kTrackEnd), "Tra013 has no end row");

// Out, down 38, left 26, down into a tunnel.
constexpr int16_t Tra014[] = {
    32, 0, 128, 1,
    38, 1, 32, 0,
    -26, -1, 32, 0,
    19, 1, 32, 0,
    32, 1, 32, -1,
    0, 0, 0, 0,
};
static_assert(PathEndsAt(Tra014, sizeof Tra014 / sizeof Tra014[0], kTrackEnd), "Tra014 has no end row");

// Out, down 45, through a short tunnel, down 37, under.
constexpr int16_t Tra015[] = {
    32, 0, 128, 1,
    45, 1, 32, 0,
    24, 1, 96, 0,
    37, 1, 32, 0,
    32, 1, 32, -1,
    0, 0, 0, 0,
};
static_assert(PathEndsAt(Tra015, sizeof Tra015 / sizeof Tra015[0], kTrackEnd), "Tra015 has no end row");

// From a side tunnel to the right 48, then down 52 and under.
constexpr int16_t Tra016[] = {
    -32, 1, 0, 1,
    -48, 1, 32, 0,
    52, 1, 32, 0,
    32, 1, 32, -1,
    0, 0, 0, 0,
};
static_assert(PathEndsAt(Tra016, sizeof Tra016 / sizeof Tra016[0], kTrackEnd), "Tra016 has no end row");

// From a side tunnel to the left 59, down 59, left into a tunnel.
constexpr int16_t Tra017[] = {
    -32, -1, 128, 1,
    -59, -1, 32, 0,
    59, 1, 32, 0,
    -32, -1, 32, -1,
    0, 0, 0, 0,
};
static_assert(PathEndsAt(Tra017, sizeof Tra017 / sizeof Tra017[0], kTrackEnd), "Tra017 has no end row");

// Out of a tunnel, 48 calls down, back under.
constexpr int16_t Tra018[] = {
    32, 0, 128, 1,
    48, 1, 32, 0,
    32, 1, 32, -1,
    0, 0, 0, 0,
};
static_assert(PathEndsAt(Tra018, sizeof Tra018 / sizeof Tra018[0], kTrackEnd), "Tra018 has no end row");

// Out, down 33, right 33, down into a tunnel.
constexpr int16_t Tra019[] = {
    32, 0, 128, 1,
    33, 1, 32, 0,
    -33, 1, 32, 0,
    16, 1, 32, 0,
    32, 1, 32, -1,
    0, 0, 0, 0,
};
static_assert(PathEndsAt(Tra019, sizeof Tra019 / sizeof Tra019[0], kTrackEnd), "Tra019 has no end row");

// Out, down 40, left 44, down into a tunnel.
constexpr int16_t Tra020[] = {
    32, 0, 128, 1,
    40, 1, 32, 0,
    -44, -1, 32, 0,
    20, 1, 32, 0,
    32, 1, 32, -1,
    0, 0, 0, 0,
};
static_assert(PathEndsAt(Tra020, sizeof Tra020 / sizeof Tra020[0], kTrackEnd), "Tra020 has no end row");

// Out, down 47, through a short tunnel, down 55, under.
constexpr int16_t Tra021[] = {
    32, 0, 128, 1,
    47, 1, 32, 0,
    24, 1, 96, 0,
    55, 1, 32, 0,
    32, 1, 32, -1,
    0, 0, 0, 0,
};
static_assert(PathEndsAt(Tra021, sizeof Tra021 / sizeof Tra021[0], kTrackEnd), "Tra021 has no end row");

// From a side tunnel to the right 18, then down 54 and under.
constexpr int16_t Tra022[] = {
    -32, 1, 0, 1,
    -18, 1, 32, 0,
    54, 1, 32, 0,
    32, 1, 32, -1,
    0, 0, 0, 0,
};
static_assert(PathEndsAt(Tra022, sizeof Tra022 / sizeof Tra022[0], kTrackEnd), "Tra022 has no end row");

// From a side tunnel to the left 29, down 21, left into a tunnel.
constexpr int16_t Tra023[] = {
    -32, -1, 128, 1,
    -29, -1, 32, 0,
    21, 1, 32, 0,
    -32, -1, 32, -1,
    0, 0, 0, 0,
};
static_assert(PathEndsAt(Tra023, sizeof Tra023 / sizeof Tra023[0], kTrackEnd), "Tra023 has no end row");

// Out of a tunnel, 68 calls down, back under.
constexpr int16_t Tra024[] = {
    32, 0, 128, 1,
    68, 1, 32, 0,
    32, 1, 32, -1,
    0, 0, 0, 0,
};
static_assert(PathEndsAt(Tra024, sizeof Tra024 / sizeof Tra024[0], kTrackEnd), "Tra024 has no end row");

// Out, down 35, right 51, down into a tunnel.
constexpr int16_t Tra025[] = {
    32, 0, 128, 1,
    35, 1, 32, 0,
    -51, 1, 32, 0,
    17, 1, 32, 0,
    32, 1, 32, -1,
    0, 0, 0, 0,
};
static_assert(PathEndsAt(Tra025, sizeof Tra025 / sizeof Tra025[0], kTrackEnd), "Tra025 has no end row");

// Out, down 42, left 62, down into a tunnel.
constexpr int16_t Tra026[] = {
    32, 0, 128, 1,
    42, 1, 32, 0,
    -62, -1, 32, 0,
    21, 1, 32, 0,
    32, 1, 32, -1,
    0, 0, 0, 0,
};
static_assert(PathEndsAt(Tra026, sizeof Tra026 / sizeof Tra026[0], kTrackEnd), "Tra026 has no end row");

// Out, down 49, through a short tunnel, down 25, under.
constexpr int16_t Tra027[] = {
    32, 0, 128, 1,
    49, 1, 32, 0,
    24, 1, 96, 0,
    25, 1, 32, 0,
    32, 1, 32, -1,
    0, 0, 0, 0,
};
static_assert(PathEndsAt(Tra027, sizeof Tra027 / sizeof Tra027[0], kTrackEnd), "Tra027 has no end row");

// From a side tunnel to the right 36, then down 56 and under.
constexpr int16_t Tra028[] = {
    -32, 1, 0, 1,
    -36, 1, 32, 0,
    56, 1, 32, 0,
    32, 1, 32, -1,
    0, 0, 0, 0,
};
static_assert(PathEndsAt(Tra028, sizeof Tra028 / sizeof Tra028[0], kTrackEnd), "Tra028 has no end row");

// From a side tunnel to the left 47, down 23, left into a tunnel.
constexpr int16_t Tra029[] = {
    -32, -1, 128, 1,
    -47, -1, 32, 0,
    23, 1, 32, 0,
    -32, -1, 32, -1,
    0, 0, 0, 0,
};
static_assert(PathEndsAt(Tra029, sizeof Tra029 / sizeof Tra029[0], kTrackEnd), "Tra029 has no end row");

// Out of a tunnel, 88 calls down, back under.
constexpr int16_t Tra030[] = {
    32, 0, 128, 1,
    88, 1, 32, 0,
    32, 1, 32, -1,
    0, 0, 0, 0,
};
static_assert(PathEndsAt(Tra030, sizeof Tra030 / sizeof Tra030[0], kTrackEnd), "Tra030 has no end row");

// Out, down 37, right 21, down into a tunnel.
constexpr int16_t Tra031[] = {
    32, 0, 128, 1,
    37, 1, 32, 0,
    -21, 1, 32, 0,
    18, 1, 32, 0,
    32, 1, 32, -1,
    0, 0, 0, 0,
};
static_assert(PathEndsAt(Tra031, sizeof Tra031 / sizeof Tra031[0], kTrackEnd), "Tra031 has no end row");

// Out, down 44, left 32, down into a tunnel.
constexpr int16_t Tra032[] = {
    32, 0, 128, 1,
    44, 1, 32, 0,
    -32, -1, 32, 0,
    22, 1, 32, 0,
    32, 1, 32, -1,
    0, 0, 0, 0,
};
static_assert(PathEndsAt(Tra032, sizeof Tra032 / sizeof Tra032[0], kTrackEnd), "Tra032 has no end row");

// Out, down 51, through a short tunnel, down 43, under.
constexpr int16_t Tra033[] = {
    32, 0, 128, 1,
    51, 1, 32, 0,
    24, 1, 96, 0,
    43, 1, 32, 0,
    32, 1, 32, -1,
    0, 0, 0, 0,
};
static_assert(PathEndsAt(Tra033, sizeof Tra033 / sizeof Tra033[0], kTrackEnd), "Tra033 has no end row");

// Out of a hole, 22 calls down, into the ground.
constexpr int16_t Bug000[] = {
    16, 0, 128, 1,
    22, 1, 16, 0,
    16, 1, 16, -1,
    0, 0, 0, 0,
};
static_assert(PathEndsAt(Bug000, sizeof Bug000 / sizeof Bug000[0], kTrackEnd), "Bug000 has no end row");

// Out, down 17, 19 sideways, down, in.
constexpr int16_t Bug001[] = {
    16, 0, 128, 1,
    17, 1, 16, 0,
    -19, -1, 16, 0,
    17, 1, 16, 0,
    16, 1, 16, -1,
    0, 0, 0, 0,
};
static_assert(PathEndsAt(Bug001, sizeof Bug001 / sizeof Bug001[0], kTrackEnd), "Bug001 has no end row");

// Out, sits 22 calls, scurries down 28, in.
constexpr int16_t Bug002[] = {
    16, 0, 128, 1,
    22, 0, 16, 0,
    28, 2, 16, 0,
    16, 1, 16, -1,
    0, 0, 0, 0,
};
static_assert(PathEndsAt(Bug002, sizeof Bug002 / sizeof Bug002[0], kTrackEnd), "Bug002 has no end row");

// Out, zigzags 37 each way, down 27, in.
constexpr int16_t Bug003[] = {
    16, 0, 128, 1,
    -37, -1, 16, 0,
    -37, 1, 16, 0,
    27, 1, 16, 0,
    16, 1, 16, -1,
    0, 0, 0, 0,
};
static_assert(PathEndsAt(Bug003, sizeof Bug003 / sizeof Bug003[0], kTrackEnd), "Bug003 has no end row");

// Out of a hole, 78 calls down, into the ground.
constexpr int16_t Bug004[] = {
    16, 0, 128, 1,
    78, 1, 16, 0,
    16, 1, 16, -1,
    0, 0, 0, 0,
};
static_assert(PathEndsAt(Bug004, sizeof Bug004 / sizeof Bug004[0], kTrackEnd), "Bug004 has no end row");

// Out, down 37, 15 sideways, down, in.
constexpr int16_t Bug005[] = {
    16, 0, 128, 1,
    37, 1, 16, 0,
    -15, -1, 16, 0,
    37, 1, 16, 0,
    16, 1, 16, -1,
    0, 0, 0, 0,
};
static_assert(PathEndsAt(Bug005, sizeof Bug005 / sizeof Bug005[0], kTrackEnd), "Bug005 has no end row");

// Out, sits 12 calls, scurries down 24, in.
constexpr int16_t Bug006[] = {
    16, 0, 128, 1,
    12, 0, 16, 0,
    24, 2, 16, 0,
    16, 1, 16, -1,
    0, 0, 0, 0,
};
static_assert(PathEndsAt(Bug006, sizeof Bug006 / sizeof Bug006[0], kTrackEnd), "Bug006 has no end row");

// Out, zigzags 33 each way, down 17, in.
constexpr int16_t Bug007[] = {
    16, 0, 128, 1,
    -33, -1, 16, 0,
    -33, 1, 16, 0,
    17, 1, 16, 0,
    16, 1, 16, -1,
    0, 0, 0, 0,
};
static_assert(PathEndsAt(Bug007, sizeof Bug007 / sizeof Bug007[0], kTrackEnd), "Bug007 has no end row");

// Out of a hole, 64 calls down, into the ground.
constexpr int16_t Bug008[] = {
    16, 0, 128, 1,
    64, 1, 16, 0,
    16, 1, 16, -1,
    0, 0, 0, 0,
};
static_assert(PathEndsAt(Bug008, sizeof Bug008 / sizeof Bug008[0], kTrackEnd), "Bug008 has no end row");

// Out, down 27, 11 sideways, down, in.
constexpr int16_t Bug009[] = {
    16, 0, 128, 1,
    27, 1, 16, 0,
    -11, -1, 16, 0,
    27, 1, 16, 0,
    16, 1, 16, -1,
    0, 0, 0, 0,
};
static_assert(PathEndsAt(Bug009, sizeof Bug009 / sizeof Bug009[0], kTrackEnd), "Bug009 has no end row");

// Out, sits 32 calls, scurries down 20, in.
constexpr int16_t Bug010[] = {
    16, 0, 128, 1,
    32, 0, 16, 0,
    20, 2, 16, 0,
    16, 1, 16, -1,
    0, 0, 0, 0,
};
static_assert(PathEndsAt(Bug010, sizeof Bug010 / sizeof Bug010[0], kTrackEnd), "Bug010 has no end row");

// Out, zigzags 29 each way, down 37, in.
constexpr int16_t Bug011[] = {
    16, 0, 128, 1,
    -29, -1, 16, 0,
    -29, 1, 16, 0,
    37, 1, 16, 0,
    16, 1, 16, -1,
    0, 0, 0, 0,
};
static_assert(PathEndsAt(Bug011, sizeof Bug011 / sizeof Bug011[0], kTrackEnd), "Bug011 has no end row");

// Out of a hole, 50 calls down, into the ground.
constexpr int16_t Bug012[] = {
    16, 0, 128, 1,
    50, 1, 16, 0,
    16, 1, 16, -1,
    0, 0, 0, 0,
};
static_assert(PathEndsAt(Bug012, sizeof Bug012 / sizeof Bug012[0], kTrackEnd), "Bug012 has no end row");

// Out, down 17, 47 sideways, down, in.
constexpr int16_t Bug013[] = {
    16, 0, 128, 1,
    17, 1, 16, 0,
    -47, -1, 16, 0,
    17, 1, 16, 0,
    16, 1, 16, -1,
    0, 0, 0, 0,
};
static_assert(PathEndsAt(Bug013, sizeof Bug013 / sizeof Bug013[0], kTrackEnd), "Bug013 has no end row");

// Out, sits 22 calls, scurries down 16, in.
constexpr int16_t Bug014[] = {
    16, 0, 128, 1,
    22, 0, 16, 0,
    16, 2, 16, 0,
    16, 1, 16, -1,
    0, 0, 0, 0,
};
static_assert(PathEndsAt(Bug014, sizeof Bug014 / sizeof Bug014[0], kTrackEnd), "Bug014 has no end row");

// Out, zigzags 25 each way, down 27, in.
constexpr int16_t Bug015[] = {
    16, 0, 128, 1,
    -25, -1, 16, 0,
    -25, 1, 16, 0,
    27, 1, 16, 0,
    16, 1, 16, -1,
    0, 0, 0, 0,
};
static_assert(PathEndsAt(Bug015, sizeof Bug015 / sizeof Bug015[0], kTrackEnd), "Bug015 has no end row");

// Out of a hole, 66 calls down, into the ground.
constexpr int16_t Bug016[] = {
    16, 0, 128, 1,
    66, 1, 16, 0,
    16, 1, 16, -1,
    0, 0, 0, 0,
};
static_assert(PathEndsAt(Bug016, sizeof Bug016 / sizeof Bug016[0], kTrackEnd), "Bug016 has no end row");

// Out, down 37, 43 sideways, down, in.
constexpr int16_t Bug017[] = {
    16, 0, 128, 1,
    37, 1, 16, 0,
    -43, -1, 16, 0,
    37, 1, 16, 0,
    16, 1, 16, -1,
    0, 0, 0, 0,
};
static_assert(PathEndsAt(Bug017, sizeof Bug017 / sizeof Bug017[0], kTrackEnd), "Bug017 has no end row");

// Out, sits 12 calls, scurries down 12, in.
constexpr int16_t Bug018[] = {
    16, 0, 128, 1,
    12, 0, 16, 0,
    12, 2, 16, 0,
    16, 1, 16, -1,
    0, 0, 0, 0,
};
static_assert(PathEndsAt(Bug018, sizeof Bug018 / sizeof Bug018[0], kTrackEnd), "Bug018 has no end row");

// Out, zigzags 21 each way, down 17, in.
constexpr int16_t Bug019[] = {
    16, 0, 128, 1,
    -21, -1, 16, 0,
    -21, 1, 16, 0,
    17, 1, 16, 0,
    16, 1, 16, -1,
    0, 0, 0, 0,
};
static_assert(PathEndsAt(Bug019, sizeof Bug019 / sizeof Bug019[0], kTrackEnd), "Bug019 has no end row");

#define ZEPH_PATH(name) {#name, name, sizeof name / sizeof name[0]}
const PathTable PathTables[] = {
    ZEPH_PATH(Rou000), ZEPH_PATH(Rou001), ZEPH_PATH(Rou002), ZEPH_PATH(Rou003), ZEPH_PATH(Rou004), ZEPH_PATH(Rou005),
    ZEPH_PATH(Rou006), ZEPH_PATH(Rou007), ZEPH_PATH(Tra000), ZEPH_PATH(Tra001), ZEPH_PATH(Tra002), ZEPH_PATH(Tra003),
    ZEPH_PATH(Tra004), ZEPH_PATH(Tra005), ZEPH_PATH(Tra006), ZEPH_PATH(Tra007), ZEPH_PATH(Tra008), ZEPH_PATH(Tra009),
    ZEPH_PATH(Tra010), ZEPH_PATH(Tra011), ZEPH_PATH(Tra012), ZEPH_PATH(Tra013), ZEPH_PATH(Tra014), ZEPH_PATH(Tra015),
    ZEPH_PATH(Tra016), ZEPH_PATH(Tra017), ZEPH_PATH(Tra018), ZEPH_PATH(Tra019), ZEPH_PATH(Tra020), ZEPH_PATH(Tra021),
    ZEPH_PATH(Tra022), ZEPH_PATH(Tra023), ZEPH_PATH(Tra024), ZEPH_PATH(Tra025), ZEPH_PATH(Tra026), ZEPH_PATH(Tra027),
    ZEPH_PATH(Tra028), ZEPH_PATH(Tra029), ZEPH_PATH(Tra030), ZEPH_PATH(Tra031), ZEPH_PATH(Tra032), ZEPH_PATH(Tra033),
    ZEPH_PATH(Bug000), ZEPH_PATH(Bug001), ZEPH_PATH(Bug002), ZEPH_PATH(Bug003), ZEPH_PATH(Bug004), ZEPH_PATH(Bug005),
    ZEPH_PATH(Bug006), ZEPH_PATH(Bug007), ZEPH_PATH(Bug008), ZEPH_PATH(Bug009), ZEPH_PATH(Bug010), ZEPH_PATH(Bug011),
    ZEPH_PATH(Bug012), ZEPH_PATH(Bug013), ZEPH_PATH(Bug014), ZEPH_PATH(Bug015), ZEPH_PATH(Bug016), ZEPH_PATH(Bug017),
    ZEPH_PATH(Bug018), ZEPH_PATH(Bug019),
};
#undef ZEPH_PATH
const int PathTableCount = sizeof PathTables / sizeof PathTables[0];
