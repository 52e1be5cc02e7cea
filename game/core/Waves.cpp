#include "game/core/Paths.h"
#include "game/core/Records.h"

// The wave lists: one row a wave entry, {trigger, x, y, kind, path}. An entry
// fires once the scroll position YCoord reaches its trigger; x is a screen
// column, or background column + 1000 (1144 centres a 96-pixel piece); x -1
// clears the sky; y is the screen row (negative: above the screen). Weapon
// ships, swingers and masked ordinaries get a random x when placed.
//
// Laying out a list: the set-up of a stage scrolls 256 lines before the
// first wave walk, so the first entry of a level lies after line 256 and the
// first entry of each resume point after its line + 256 (4000, 5408 and
// 7792), or a squadron due at once is placed as one sprite. Each ordinary
// starts where its path ends out of sight (Rou006 130 columns left of the
// screen, Rou007 100 right of it, and so on), as the path removes it. A
// clear-all entry comes when what flew before has left the screen, and no
// stretch of a stage goes without air enemies for long; the level-design
// test plays every stage and holds the lists to that.

namespace {

constexpr int8_t ORD = EnemyKind_Ordinary, SWI = EnemyKind_Swinger, FIN = EnemyKind_FinalBoss,
                 TRA = EnemyKind_Train, SMA = EnemyKind_Small, SHP = EnemyKind_WeaponShip,
                 MSK = EnemyKind_MaskedOrdinary, BIG = EnemyKind_Large, EXP = EnemyKind_Explosion,
                 PAR = EnemyKind_Parade, SCA = EnemyKind_Scarpio, BUG = EnemyKind_Bug;

template <size_t N>
constexpr bool InTriggerOrder(const WaveStruct (&list)[N]) {
    for (size_t i = 1; i < N; ++i)
        if (list[i].trigger < list[i - 1].trigger) return false;
    return true;
}

// The lines a stage's set-up scrolls before the first wave walk: an entry
// due by then is placed together with every other one due.
constexpr int kSetUpLines = 256;
// Where the surface goes on after underworld level 1, 2 and 3.
constexpr int kResumeLine1 = 3744, kResumeLine2 = 5152, kResumeLine3 = 7536;

template <size_t N>
constexpr bool ListEndsAtItsLastEntry(const WaveStruct (&list)[N]) {
    return list[N - 1].trigger == kWaveEnd;
}

}  // namespace

// The planet surface. A new game starts at entry 5 (ApEne0); the surface goes on
// from entry 84, 119 or 166 (FrStg1 to FrStg3) after underworld level 1, 2 or 3.
constexpr WaveStruct PrEne0[] = {
    // After a lap of the planet: a calm opening pair of squadrons.
    {   40,   -30,   40, ORD, Rou000},
    {   46,   -30,   40, ORD, Rou000},
    {   52,   -30,   40, ORD, Rou000},
    {  110,   290,   60, ORD, Rou001},
    {  116,   290,   60, ORD, Rou001},
    // 4 ordinaries sweep in from the right.
    {  250,   390,   40, ORD, Rou007},
    {  256,   390,   40, ORD, Rou007},
    {  262,   390,   40, ORD, Rou007},
    {  268,   390,   40, ORD, Rou007},
    // 2 swingers fall in, swaying after the nearer ship.
    {  411,     0,  -32, SWI, nullptr},
    {  421,     0,  -32, SWI, nullptr},
    // 4 ordinaries sweep in from the right.
    {  501,   290,   40, ORD, Rou001},
    {  507,   290,   40, ORD, Rou001},
    {  513,   290,   40, ORD, Rou001},
    {  519,   290,   40, ORD, Rou001},
    // 2 small divers drop and turn on the ships.
    {  663,    40,  -28, SMA, nullptr},
    {  667,   240,  -28, SMA, nullptr},
    // A weapon ship: shoot it for a weapon box.
    {  740,     0,  -44, SHP, nullptr},
    // 4 ordinaries sweep in from the right.
    {  936,   390,   40, ORD, Rou007},
    {  942,   390,   40, ORD, Rou007},
    {  948,   390,   40, ORD, Rou007},
    {  954,   390,   40, ORD, Rou007},
    // 1 train on the rails below.
    { 1098,  1048,   40, TRA, Tra024},
    // 2 swingers fall in, swaying after the nearer ship.
    { 1220,     0,  -32, SWI, nullptr},
    { 1230,     0,  -32, SWI, nullptr},
    // 1 masked ordinaries, all but invisible, home in.
    { 1310,     0,  -32, MSK, nullptr},
    // 3 small divers drop and turn on the ships.
    { 1523,    40,  -28, SMA, nullptr},
    { 1527,   140,  -28, SMA, nullptr},
    { 1531,   240,  -28, SMA, nullptr},
    // 5 ordinaries sweep in from the left.
    { 1603,   -60,   60, ORD, Rou002},
    { 1609,   -60,   60, ORD, Rou002},
    { 1615,   -60,   60, ORD, Rou002},
    { 1621,   -60,   60, ORD, Rou002},
    { 1627,   -60,   60, ORD, Rou002},
    // 1 train on the rails below.
    { 1769,  1224,  -32, TRA, Tra010},
    // 5 ordinaries sweep in from the right.
    { 1892,   290,   20, ORD, Rou001},
    { 1898,   290,   20, ORD, Rou001},
    { 1904,   290,   20, ORD, Rou001},
    { 1910,   290,   20, ORD, Rou001},
    { 1916,   290,   20, ORD, Rou001},
    // 2 swingers fall in, swaying after the nearer ship.
    { 2059,     0,  -32, SWI, nullptr},
    { 2069,     0,  -32, SWI, nullptr},
    // 5 ordinaries sweep in from the left.
    { 2149,  -130,   20, ORD, Rou006},
    { 2155,  -130,   20, ORD, Rou006},
    { 2161,  -130,   20, ORD, Rou006},
    { 2167,  -130,   20, ORD, Rou006},
    { 2173,  -130,   20, ORD, Rou006},
    // 3 small divers drop and turn on the ships.
    { 2315,    40,  -28, SMA, nullptr},
    { 2319,   140,  -28, SMA, nullptr},
    { 2323,   240,  -28, SMA, nullptr},
    // A weapon ship: shoot it for a weapon box.
    { 2395,     0,  -44, SHP, nullptr},
    // 5 ordinaries sweep in from the right.
    { 2592,   320,   40, ORD, Rou003},
    { 2598,   320,   40, ORD, Rou003},
    { 2604,   320,   40, ORD, Rou003},
    { 2610,   320,   40, ORD, Rou003},
    { 2616,   320,   40, ORD, Rou003},
    // 1 train on the rails below.
    { 2758,  1096,   40, TRA, Tra007},
    // 3 swingers fall in, swaying after the nearer ship.
    { 2881,     0,  -32, SWI, nullptr},
    { 2891,     0,  -32, SWI, nullptr},
    { 2901,     0,  -32, SWI, nullptr},
    // 2 masked ordinaries, all but invisible, home in.
    { 2979,     0,  -32, MSK, nullptr},
    { 2999,     0,  -32, MSK, nullptr},
    // 4 small divers drop and turn on the ships.
    { 3208,    40,  -28, SMA, nullptr},
    { 3212,   106,  -28, SMA, nullptr},
    { 3216,   173,  -28, SMA, nullptr},
    { 3220,   240,  -28, SMA, nullptr},
    // 6 ordinaries sweep in from the right.
    { 3291,   390,   60, ORD, Rou007},
    { 3297,   390,   60, ORD, Rou007},
    { 3303,   390,   60, ORD, Rou007},
    { 3309,   390,   60, ORD, Rou007},
    { 3315,   390,   60, ORD, Rou007},
    { 3321,   390,   60, ORD, Rou007},
    // 2 trains on the rails below.
    { 3463,  1048,  -32, TRA, Tra017},
    { 3493,  1288,  -32, TRA, Tra001},
    // 6 ordinaries sweep in from the left.
    { 3610,   -30,   20, ORD, Rou000},
    { 3616,   -30,   20, ORD, Rou000},
    { 3622,   -30,   20, ORD, Rou000},
    { 3628,   -30,   20, ORD, Rou000},
    { 3634,   -30,   20, ORD, Rou000},
    { 3640,   -30,   20, ORD, Rou000},
    // 3 swingers fall in, swaying after the nearer ship.
    { 3781,     0,  -32, SWI, nullptr},
    { 3791,     0,  -32, SWI, nullptr},
    { 3801,     0,  -32, SWI, nullptr},
    // 1 ordinaries sweep in from the right.
    { 3880,   290,   20, ORD, Rou001},
    // 4 ordinaries sweep in from the right.
    { 4010,   290,   80, ORD, Rou001},
    { 4016,   290,   80, ORD, Rou001},
    { 4022,   290,   80, ORD, Rou001},
    { 4028,   290,   80, ORD, Rou001},
    // 2 small divers drop and turn on the ships.
    { 4139,    40,  -28, SMA, nullptr},
    { 4143,   240,  -28, SMA, nullptr},
    // 2 swingers fall in, swaying after the nearer ship.
    { 4201,     0,  -32, SWI, nullptr},
    { 4211,     0,  -32, SWI, nullptr},
    // 1 train on the rails below.
    { 4273,  1096,    0, TRA, Tra027},
    // A weapon ship: shoot it for a weapon box.
    { 4372,     0,  -44, SHP, nullptr},
    // 1 masked ordinaries, all but invisible, home in.
    { 4529,     0,  -32, MSK, nullptr},
    // 5 ordinaries sweep in from the right.
    { 4700,   320,   80, ORD, Rou003},
    { 4706,   320,   80, ORD, Rou003},
    { 4712,   320,   80, ORD, Rou003},
    { 4718,   320,   80, ORD, Rou003},
    { 4724,   320,   80, ORD, Rou003},
    // 3 small divers drop and turn on the ships.
    { 4834,    40,  -28, SMA, nullptr},
    { 4838,   140,  -28, SMA, nullptr},
    { 4842,   240,  -28, SMA, nullptr},
    // 2 trains on the rails below.
    { 4898,  1048,  -32, TRA, Tra002},
    { 4928,  1048,  -32, TRA, Tra010},
    // 3 swingers fall in, swaying after the nearer ship.
    { 5016,     0,  -32, SWI, nullptr},
    { 5026,     0,  -32, SWI, nullptr},
    { 5036,     0,  -32, SWI, nullptr},
    // 6 ordinaries sweep in from the left.
    { 5095,   -90,   40, ORD, Rou004},
    { 5101,   -90,   40, ORD, Rou004},
    { 5107,   -90,   40, ORD, Rou004},
    { 5113,   -90,   40, ORD, Rou004},
    { 5119,   -90,   40, ORD, Rou004},
    { 5125,   -90,   40, ORD, Rou004},
    // 4 small divers drop and turn on the ships.
    { 5233,    40,  -28, SMA, nullptr},
    { 5237,   106,  -28, SMA, nullptr},
    { 5241,   173,  -28, SMA, nullptr},
    { 5245,   240,  -28, SMA, nullptr},
    // 1 swingers fall in, swaying after the nearer ship.
    { 5300,     0,  -32, SWI, nullptr},
    // 2 small divers drop and turn on the ships.
    { 5420,    40,  -28, SMA, nullptr},
    { 5424,   240,  -28, SMA, nullptr},
    // 4 ordinaries sweep in from the right.
    { 5486,   390,   80, ORD, Rou007},
    { 5492,   390,   80, ORD, Rou007},
    { 5498,   390,   80, ORD, Rou007},
    { 5504,   390,   80, ORD, Rou007},
    // 2 swingers fall in, swaying after the nearer ship.
    { 5626,     0,  -32, SWI, nullptr},
    { 5636,     0,  -32, SWI, nullptr},
    // 1 masked ordinaries, all but invisible, home in.
    { 5704,     0,  -32, MSK, nullptr},
    // 1 train on the rails below.
    { 5887,  1048,  -32, TRA, Tra006},
    // 4 ordinaries sweep in from the left.
    { 5993,   -30,   80, ORD, Rou000},
    { 5999,   -30,   80, ORD, Rou000},
    { 6005,   -30,   80, ORD, Rou000},
    { 6011,   -30,   80, ORD, Rou000},
    // A weapon ship: shoot it for a weapon box.
    { 6133,     0,  -44, SHP, nullptr},
    // 3 small divers drop and turn on the ships.
    { 6303,    40,  -28, SMA, nullptr},
    { 6307,   140,  -28, SMA, nullptr},
    { 6311,   240,  -28, SMA, nullptr},
    // 2 swingers fall in, swaying after the nearer ship.
    { 6372,     0,  -32, SWI, nullptr},
    { 6382,     0,  -32, SWI, nullptr},
    // 1 train on the rails below.
    { 6450,  1224,    0, TRA, Tra000},
    // 2 masked ordinaries, all but invisible, home in.
    { 6556,     0,  -32, MSK, nullptr},
    { 6576,     0,  -32, MSK, nullptr},
    // 3 small divers drop and turn on the ships.
    { 6754,    40,  -28, SMA, nullptr},
    { 6758,   140,  -28, SMA, nullptr},
    { 6762,   240,  -28, SMA, nullptr},
    // 5 ordinaries sweep in from the left.
    { 6823,  -130,   40, ORD, Rou006},
    { 6829,  -130,   40, ORD, Rou006},
    { 6835,  -130,   40, ORD, Rou006},
    { 6841,  -130,   40, ORD, Rou006},
    { 6847,  -130,   40, ORD, Rou006},
    // 3 swingers fall in, swaying after the nearer ship.
    { 6967,     0,  -32, SWI, nullptr},
    { 6977,     0,  -32, SWI, nullptr},
    { 6987,     0,  -32, SWI, nullptr},
    // 2 masked ordinaries, all but invisible, home in.
    { 7052,     0,  -32, MSK, nullptr},
    { 7072,     0,  -32, MSK, nullptr},
    // 2 trains on the rails below.
    { 7250,  1224,   40, TRA, Tra004},
    { 7280,  1224,  -32, TRA, Tra028},
    // 6 ordinaries sweep in from the right.
    { 7377,   320,   20, ORD, Rou003},
    { 7383,   320,   20, ORD, Rou003},
    { 7389,   320,   20, ORD, Rou003},
    { 7395,   320,   20, ORD, Rou003},
    { 7401,   320,   20, ORD, Rou003},
    { 7407,   320,   20, ORD, Rou003},
    // A weapon ship: shoot it for a weapon box.
    { 7526,     0,  -44, SHP, nullptr},
    // 2 small divers drop and turn on the ships.
    { 7696,    40,  -28, SMA, nullptr},
    { 7700,   240,  -28, SMA, nullptr},
    // 4 ordinaries sweep in from the left.
    { 7800,  -130,   20, ORD, Rou006},
    { 7806,  -130,   20, ORD, Rou006},
    { 7812,  -130,   20, ORD, Rou006},
    { 7818,  -130,   20, ORD, Rou006},
    // 2 swingers fall in, swaying after the nearer ship.
    { 7954,     0,  -32, SWI, nullptr},
    { 7964,     0,  -32, SWI, nullptr},
    // 2 small divers drop and turn on the ships.
    { 8040,    40,  -28, SMA, nullptr},
    { 8044,   240,  -28, SMA, nullptr},
    {kWaveEnd, 0, 0, ORD, nullptr},
};
static_assert(sizeof PrEne0 / sizeof PrEne0[0] == 175, "PrEne0: wrong number of entries");
static_assert(ListEndsAtItsLastEntry(PrEne0), "PrEne0 has no end entry");
static_assert(InTriggerOrder(PrEne0), "PrEne0 is out of trigger order");
static_assert(PrEne0[84].trigger > kResumeLine1 + kSetUpLines && PrEne0[119].trigger > kResumeLine2 + kSetUpLines &&
                  PrEne0[166].trigger > kResumeLine3 + kSetUpLines,
              "PrEne0: a resume point's first entry is due before the surface's set-up has ended");

// Underworld level 1: SCARPIOs join the air waves; the large enemy comes twice,
// the scroll holding at 3100 and 8150 until it is destroyed.
constexpr WaveStruct ApEne1[] = {
    // 4 ordinaries sweep in from the left.
    {  262,   -60,   80, ORD, Rou002},
    {  268,   -60,   80, ORD, Rou002},
    {  274,   -60,   80, ORD, Rou002},
    {  280,   -60,   80, ORD, Rou002},
    // 2 swingers fall in, swaying after the nearer ship.
    {  369,     0,  -32, SWI, nullptr},
    {  379,     0,  -32, SWI, nullptr},
    // 2 small divers drop and turn on the ships.
    {  428,    40,  -28, SMA, nullptr},
    {  432,   240,  -28, SMA, nullptr},
    // 4 ordinaries sweep in from the right.
    {  479,   320,   20, ORD, Rou003},
    {  485,   320,   20, ORD, Rou003},
    {  491,   320,   20, ORD, Rou003},
    {  497,   320,   20, ORD, Rou003},
    // A weapon ship: shoot it for a weapon box.
    {  587,     0,  -44, SHP, nullptr},
    // A SCARPIO crawls down after the higher ship.
    {  717,   120,  -50, SCA, nullptr},
    // 2 swingers fall in, swaying after the nearer ship.
    {  831,     0,  -32, SWI, nullptr},
    {  841,     0,  -32, SWI, nullptr},
    // 5 ordinaries sweep in from the left.
    {  890,   -60,   60, ORD, Rou002},
    {  896,   -60,   60, ORD, Rou002},
    {  902,   -60,   60, ORD, Rou002},
    {  908,   -60,   60, ORD, Rou002},
    {  914,   -60,   60, ORD, Rou002},
    // 3 small divers drop and turn on the ships.
    { 1001,    40,  -28, SMA, nullptr},
    { 1005,   140,  -28, SMA, nullptr},
    { 1009,   240,  -28, SMA, nullptr},
    // 5 ordinaries sweep in from the right.
    { 1054,   320,   40, ORD, Rou003},
    { 1060,   320,   40, ORD, Rou003},
    { 1066,   320,   40, ORD, Rou003},
    { 1072,   320,   40, ORD, Rou003},
    { 1078,   320,   40, ORD, Rou003},
    // 3 swingers fall in, swaying after the nearer ship.
    { 1165,     0,  -32, SWI, nullptr},
    { 1175,     0,  -32, SWI, nullptr},
    { 1185,     0,  -32, SWI, nullptr},
    // 3 small divers drop and turn on the ships.
    { 1230,    40,  -28, SMA, nullptr},
    { 1234,   140,  -28, SMA, nullptr},
    { 1238,   240,  -28, SMA, nullptr},
    // 5 ordinaries sweep in from the left.
    { 1283,   -60,   40, ORD, Rou002},
    { 1289,   -60,   40, ORD, Rou002},
    { 1295,   -60,   40, ORD, Rou002},
    { 1301,   -60,   40, ORD, Rou002},
    { 1307,   -60,   40, ORD, Rou002},
    // A weapon ship: shoot it for a weapon box.
    { 1393,     0,  -44, SHP, nullptr},
    // A SCARPIO crawls down after the higher ship.
    { 1523,    60,  -50, SCA, nullptr},
    // 3 swingers fall in, swaying after the nearer ship.
    { 1637,     0,  -32, SWI, nullptr},
    { 1647,     0,  -32, SWI, nullptr},
    { 1657,     0,  -32, SWI, nullptr},
    // 6 ordinaries sweep in from the left.
    { 1702,  -130,   60, ORD, Rou006},
    { 1708,  -130,   60, ORD, Rou006},
    { 1714,  -130,   60, ORD, Rou006},
    { 1720,  -130,   60, ORD, Rou006},
    { 1726,  -130,   60, ORD, Rou006},
    { 1732,  -130,   60, ORD, Rou006},
    // 4 small divers drop and turn on the ships.
    { 1816,    40,  -28, SMA, nullptr},
    { 1820,   106,  -28, SMA, nullptr},
    { 1824,   173,  -28, SMA, nullptr},
    { 1828,   240,  -28, SMA, nullptr},
    // A weapon ship: shoot it for a weapon box.
    { 1871,     0,  -44, SHP, nullptr},
    // 6 ordinaries sweep in from the right.
    { 2002,   290,   40, ORD, Rou001},
    { 2008,   290,   40, ORD, Rou001},
    { 2014,   290,   40, ORD, Rou001},
    { 2020,   290,   40, ORD, Rou001},
    { 2026,   290,   40, ORD, Rou001},
    { 2032,   290,   40, ORD, Rou001},
    // 3 swingers fall in, swaying after the nearer ship.
    { 2115,     0,  -32, SWI, nullptr},
    { 2125,     0,  -32, SWI, nullptr},
    { 2135,     0,  -32, SWI, nullptr},
    // 4 small divers drop and turn on the ships.
    { 2180,    40,  -28, SMA, nullptr},
    { 2184,   106,  -28, SMA, nullptr},
    { 2188,   173,  -28, SMA, nullptr},
    { 2192,   240,  -28, SMA, nullptr},
    // 6 ordinaries sweep in from the right.
    { 2236,   350,   60, ORD, Rou005},
    { 2242,   350,   60, ORD, Rou005},
    { 2248,   350,   60, ORD, Rou005},
    { 2254,   350,   60, ORD, Rou005},
    { 2260,   350,   60, ORD, Rou005},
    { 2266,   350,   60, ORD, Rou005},
    // A SCARPIO crawls down after the higher ship.
    { 2350,   120,  -50, SCA, nullptr},
    // The large enemy: the sky is cleared, its puff drawers and its two pieces come.
    { 2598,    -1,    0, ORD, nullptr},
    { 2600,    80,   50, EXP, nullptr},
    { 2600,   180,   70, EXP, nullptr},
    { 2601,  1144,  -48, BIG, nullptr},
    { 2601,  1144,  -80, BIG, nullptr},
    // A SCARPIO crawls down after the higher ship.
    { 3150,   180,  -50, SCA, nullptr},
    // 4 ordinaries sweep in from the right.
    { 3405,   390,   60, ORD, Rou007},
    { 3411,   390,   60, ORD, Rou007},
    { 3417,   390,   60, ORD, Rou007},
    { 3423,   390,   60, ORD, Rou007},
    // 2 small divers drop and turn on the ships.
    { 3646,    40,  -28, SMA, nullptr},
    { 3650,   240,  -28, SMA, nullptr},
    // 2 swingers fall in, swaying after the nearer ship.
    { 3760,     0,  -32, SWI, nullptr},
    { 3770,     0,  -32, SWI, nullptr},
    // A weapon ship: shoot it for a weapon box.
    { 3894,     0,  -44, SHP, nullptr},
    // 4 ordinaries sweep in from the right.
    { 4186,   320,   60, ORD, Rou003},
    { 4192,   320,   60, ORD, Rou003},
    { 4198,   320,   60, ORD, Rou003},
    { 4204,   320,   60, ORD, Rou003},
    // A SCARPIO crawls down after the higher ship.
    { 4427,   180,  -50, SCA, nullptr},
    // 2 small divers drop and turn on the ships.
    { 4683,    40,  -28, SMA, nullptr},
    { 4687,   240,  -28, SMA, nullptr},
    // 2 swingers fall in, swaying after the nearer ship.
    { 4797,     0,  -32, SWI, nullptr},
    { 4807,     0,  -32, SWI, nullptr},
    // A SCARPIO crawls down after the higher ship.
    { 4931,   180,  -50, SCA, nullptr},
    // 4 ordinaries sweep in from the left.
    { 5186,   -90,   20, ORD, Rou004},
    { 5192,   -90,   20, ORD, Rou004},
    { 5198,   -90,   20, ORD, Rou004},
    { 5204,   -90,   20, ORD, Rou004},
    // 2 small divers drop and turn on the ships.
    { 5427,    40,  -28, SMA, nullptr},
    { 5431,   240,  -28, SMA, nullptr},
    // 2 swingers fall in, swaying after the nearer ship.
    { 5542,     0,  -32, SWI, nullptr},
    { 5552,     0,  -32, SWI, nullptr},
    // A weapon ship: shoot it for a weapon box.
    { 5676,     0,  -44, SHP, nullptr},
    // 5 ordinaries sweep in from the left.
    { 5968,  -130,   80, ORD, Rou006},
    { 5974,  -130,   80, ORD, Rou006},
    { 5980,  -130,   80, ORD, Rou006},
    { 5986,  -130,   80, ORD, Rou006},
    { 5992,  -130,   80, ORD, Rou006},
    // A SCARPIO crawls down after the higher ship.
    { 6216,   120,  -50, SCA, nullptr},
    // 3 small divers drop and turn on the ships.
    { 6471,    40,  -28, SMA, nullptr},
    { 6475,   140,  -28, SMA, nullptr},
    { 6479,   240,  -28, SMA, nullptr},
    // 2 swingers fall in, swaying after the nearer ship.
    { 6591,     0,  -32, SWI, nullptr},
    { 6601,     0,  -32, SWI, nullptr},
    // A SCARPIO crawls down after the higher ship.
    { 6724,   120,  -50, SCA, nullptr},
    // A weapon ship: shoot it for a weapon box.
    { 6980,     0,  -44, SHP, nullptr},
    // 5 ordinaries sweep in from the right.
    { 7272,   320,   60, ORD, Rou003},
    { 7278,   320,   60, ORD, Rou003},
    { 7284,   320,   60, ORD, Rou003},
    { 7290,   320,   60, ORD, Rou003},
    { 7296,   320,   60, ORD, Rou003},
    // 3 small divers drop and turn on the ships.
    { 7520,    40,  -28, SMA, nullptr},
    { 7524,   140,  -28, SMA, nullptr},
    { 7528,   240,  -28, SMA, nullptr},
    // 3 swingers fall in, swaying after the nearer ship.
    { 7640,     0,  -32, SWI, nullptr},
    { 7650,     0,  -32, SWI, nullptr},
    { 7660,     0,  -32, SWI, nullptr},
    // The large enemy: the sky is cleared, its puff drawers and its two pieces come.
    { 7798,    -1,    0, ORD, nullptr},
    { 7800,    80,   50, EXP, nullptr},
    { 7800,   180,   70, EXP, nullptr},
    { 7801,  1144,  -48, BIG, nullptr},
    { 7801,  1144,  -80, BIG, nullptr},
    {kWaveEnd, 0, 0, ORD, nullptr},
};
static_assert(sizeof ApEne1 / sizeof ApEne1[0] == 140, "ApEne1: wrong number of entries");
static_assert(ListEndsAtItsLastEntry(ApEne1), "ApEne1 has no end entry");
static_assert(InTriggerOrder(ApEne1), "ApEne1 is out of trigger order");
static_assert(ApEne1[0].trigger > kSetUpLines, "ApEne1: the first entry is due before the level's set-up has ended");

// Underworld level 2: bugs crawl out along their tracks under the air waves;
// the two-part large enemy waits at 8150.
constexpr WaveStruct ApEne2[] = {
    // 2 bugs crawl out of their holes.
    {  262,  1128,   60, BUG, Bug002},
    {  270,  1064,  100, BUG, Bug010},
    // 4 ordinaries sweep in from the right.
    {  377,   290,   80, ORD, Rou001},
    {  383,   290,   80, ORD, Rou001},
    {  389,   290,   80, ORD, Rou001},
    {  395,   290,   80, ORD, Rou001},
    // 2 swingers fall in, swaying after the nearer ship.
    {  522,     0,  -32, SWI, nullptr},
    {  532,     0,  -32, SWI, nullptr},
    // 2 small divers drop and turn on the ships.
    {  602,    40,  -28, SMA, nullptr},
    {  606,   240,  -28, SMA, nullptr},
    // 2 bugs crawl out of their holes.
    {  671,  1064,   20, BUG, Bug018},
    {  679,  1128,   20, BUG, Bug017},
    // 1 masked ordinaries, all but invisible, home in.
    {  786,     0,  -32, MSK, nullptr},
    // A weapon ship: shoot it for a weapon box.
    {  976,     0,  -44, SHP, nullptr},
    // 4 ordinaries sweep in from the right.
    { 1151,   390,   40, ORD, Rou007},
    { 1157,   390,   40, ORD, Rou007},
    { 1163,   390,   40, ORD, Rou007},
    { 1169,   390,   40, ORD, Rou007},
    // 2 bugs crawl out of their holes.
    { 1296,  1128,   20, BUG, Bug010},
    { 1304,  1320,   20, BUG, Bug017},
    // 2 small divers drop and turn on the ships.
    { 1411,    40,  -28, SMA, nullptr},
    { 1415,   240,  -28, SMA, nullptr},
    // 2 swingers fall in, swaying after the nearer ship.
    { 1480,     0,  -32, SWI, nullptr},
    { 1490,     0,  -32, SWI, nullptr},
    // 1 masked ordinaries, all but invisible, home in.
    { 1560,     0,  -32, MSK, nullptr},
    // 2 bugs crawl out of their holes.
    { 1750,  1320,   20, BUG, Bug018},
    { 1758,  1192,  100, BUG, Bug018},
    // 4 ordinaries sweep in from the right.
    { 1866,   390,   40, ORD, Rou007},
    { 1872,   390,   40, ORD, Rou007},
    { 1878,   390,   40, ORD, Rou007},
    { 1884,   390,   40, ORD, Rou007},
    // 2 swingers fall in, swaying after the nearer ship.
    { 2010,     0,  -32, SWI, nullptr},
    { 2020,     0,  -32, SWI, nullptr},
    // 2 small divers drop and turn on the ships.
    { 2091,    40,  -28, SMA, nullptr},
    { 2095,   240,  -28, SMA, nullptr},
    // 2 bugs crawl out of their holes.
    { 2159,  1192,  100, BUG, Bug008},
    { 2167,  1064,   20, BUG, Bug013},
    // 1 masked ordinaries, all but invisible, home in.
    { 2275,     0,  -32, MSK, nullptr},
    // A weapon ship: shoot it for a weapon box.
    { 2465,     0,  -44, SHP, nullptr},
    // 5 ordinaries sweep in from the left.
    { 2640,   -60,   20, ORD, Rou002},
    { 2646,   -60,   20, ORD, Rou002},
    { 2652,   -60,   20, ORD, Rou002},
    { 2658,   -60,   20, ORD, Rou002},
    { 2664,   -60,   20, ORD, Rou002},
    // 2 bugs crawl out of their holes.
    { 2789,  1192,  100, BUG, Bug010},
    { 2797,  1128,   20, BUG, Bug003},
    // 3 small divers drop and turn on the ships.
    { 2904,    40,  -28, SMA, nullptr},
    { 2908,   140,  -28, SMA, nullptr},
    { 2912,   240,  -28, SMA, nullptr},
    // 2 swingers fall in, swaying after the nearer ship.
    { 2976,     0,  -32, SWI, nullptr},
    { 2986,     0,  -32, SWI, nullptr},
    // 1 masked ordinaries, all but invisible, home in.
    { 3056,     0,  -32, MSK, nullptr},
    // 2 bugs crawl out of their holes.
    { 3246,  1128,   60, BUG, Bug015},
    { 3254,  1128,   20, BUG, Bug006},
    // 5 ordinaries sweep in from the right.
    { 3361,   290,   20, ORD, Rou001},
    { 3367,   290,   20, ORD, Rou001},
    { 3373,   290,   20, ORD, Rou001},
    { 3379,   290,   20, ORD, Rou001},
    { 3385,   290,   20, ORD, Rou001},
    // 2 swingers fall in, swaying after the nearer ship.
    { 3510,     0,  -32, SWI, nullptr},
    { 3520,     0,  -32, SWI, nullptr},
    // 3 small divers drop and turn on the ships.
    { 3591,    40,  -28, SMA, nullptr},
    { 3595,   140,  -28, SMA, nullptr},
    { 3599,   240,  -28, SMA, nullptr},
    // 2 bugs crawl out of their holes.
    { 3662,  1320,  100, BUG, Bug015},
    { 3670,  1256,  100, BUG, Bug009},
    // 1 masked ordinaries, all but invisible, home in.
    { 3778,     0,  -32, MSK, nullptr},
    // A weapon ship: shoot it for a weapon box.
    { 3968,     0,  -44, SHP, nullptr},
    // 5 ordinaries sweep in from the right.
    { 4143,   290,   40, ORD, Rou001},
    { 4149,   290,   40, ORD, Rou001},
    { 4155,   290,   40, ORD, Rou001},
    { 4161,   290,   40, ORD, Rou001},
    { 4167,   290,   40, ORD, Rou001},
    // 3 bugs crawl out of their holes.
    { 4292,  1128,   60, BUG, Bug013},
    { 4300,  1256,   60, BUG, Bug019},
    { 4308,  1256,   20, BUG, Bug012},
    // 3 small divers drop and turn on the ships.
    { 4413,    40,  -28, SMA, nullptr},
    { 4417,   140,  -28, SMA, nullptr},
    { 4421,   240,  -28, SMA, nullptr},
    // 3 swingers fall in, swaying after the nearer ship.
    { 4485,     0,  -32, SWI, nullptr},
    { 4495,     0,  -32, SWI, nullptr},
    { 4505,     0,  -32, SWI, nullptr},
    // 2 masked ordinaries, all but invisible, home in.
    { 4573,     0,  -32, MSK, nullptr},
    { 4593,     0,  -32, MSK, nullptr},
    // 3 bugs crawl out of their holes.
    { 4777,  1192,  100, BUG, Bug002},
    { 4785,  1064,   60, BUG, Bug011},
    { 4793,  1192,   60, BUG, Bug011},
    // 5 ordinaries sweep in from the right.
    { 4898,   390,   40, ORD, Rou007},
    { 4904,   390,   40, ORD, Rou007},
    { 4910,   390,   40, ORD, Rou007},
    { 4916,   390,   40, ORD, Rou007},
    { 4922,   390,   40, ORD, Rou007},
    // 3 swingers fall in, swaying after the nearer ship.
    { 5047,     0,  -32, SWI, nullptr},
    { 5057,     0,  -32, SWI, nullptr},
    { 5067,     0,  -32, SWI, nullptr},
    // 3 small divers drop and turn on the ships.
    { 5135,    40,  -28, SMA, nullptr},
    { 5139,   140,  -28, SMA, nullptr},
    { 5143,   240,  -28, SMA, nullptr},
    // 3 bugs crawl out of their holes.
    { 5207,  1320,   60, BUG, Bug012},
    { 5215,  1256,   60, BUG, Bug010},
    { 5223,  1320,  100, BUG, Bug002},
    // 2 masked ordinaries, all but invisible, home in.
    { 5328,     0,  -32, MSK, nullptr},
    { 5348,     0,  -32, MSK, nullptr},
    // A weapon ship: shoot it for a weapon box.
    { 5532,     0,  -44, SHP, nullptr},
    // 6 ordinaries sweep in from the left.
    { 5708,   -90,   60, ORD, Rou004},
    { 5714,   -90,   60, ORD, Rou004},
    { 5720,   -90,   60, ORD, Rou004},
    { 5726,   -90,   60, ORD, Rou004},
    { 5732,   -90,   60, ORD, Rou004},
    { 5738,   -90,   60, ORD, Rou004},
    // 3 bugs crawl out of their holes.
    { 5861,  1192,   20, BUG, Bug009},
    { 5869,  1256,   60, BUG, Bug013},
    { 5877,  1192,  100, BUG, Bug005},
    // 4 small divers drop and turn on the ships.
    { 5982,    40,  -28, SMA, nullptr},
    { 5986,   106,  -28, SMA, nullptr},
    { 5990,   173,  -28, SMA, nullptr},
    { 5994,   240,  -28, SMA, nullptr},
    // 3 swingers fall in, swaying after the nearer ship.
    { 6057,     0,  -32, SWI, nullptr},
    { 6067,     0,  -32, SWI, nullptr},
    { 6077,     0,  -32, SWI, nullptr},
    // 2 masked ordinaries, all but invisible, home in.
    { 6144,     0,  -32, MSK, nullptr},
    { 6164,     0,  -32, MSK, nullptr},
    // 3 bugs crawl out of their holes.
    { 6349,  1064,   60, BUG, Bug013},
    { 6357,  1256,  100, BUG, Bug015},
    { 6365,  1192,   60, BUG, Bug013},
    // 6 ordinaries sweep in from the left.
    { 6470,   -90,   60, ORD, Rou004},
    { 6476,   -90,   60, ORD, Rou004},
    { 6482,   -90,   60, ORD, Rou004},
    { 6488,   -90,   60, ORD, Rou004},
    { 6494,   -90,   60, ORD, Rou004},
    { 6500,   -90,   60, ORD, Rou004},
    // 3 swingers fall in, swaying after the nearer ship.
    { 6624,     0,  -32, SWI, nullptr},
    { 6634,     0,  -32, SWI, nullptr},
    { 6644,     0,  -32, SWI, nullptr},
    // 4 small divers drop and turn on the ships.
    { 6711,    40,  -28, SMA, nullptr},
    { 6715,   106,  -28, SMA, nullptr},
    { 6719,   173,  -28, SMA, nullptr},
    { 6723,   240,  -28, SMA, nullptr},
    // 3 bugs crawl out of their holes.
    { 6786,  1128,   60, BUG, Bug017},
    { 6794,  1064,  100, BUG, Bug009},
    { 6802,  1320,  100, BUG, Bug008},
    // 2 masked ordinaries, all but invisible, home in.
    { 6907,     0,  -32, MSK, nullptr},
    { 6927,     0,  -32, MSK, nullptr},
    // A weapon ship: shoot it for a weapon box.
    { 7112,     0,  -44, SHP, nullptr},
    // 6 ordinaries sweep in from the right.
    { 7287,   350,   60, ORD, Rou005},
    { 7293,   350,   60, ORD, Rou005},
    { 7299,   350,   60, ORD, Rou005},
    { 7305,   350,   60, ORD, Rou005},
    { 7311,   350,   60, ORD, Rou005},
    { 7317,   350,   60, ORD, Rou005},
    // 3 bugs crawl out of their holes.
    { 7440,  1256,  100, BUG, Bug017},
    { 7448,  1256,   20, BUG, Bug001},
    { 7456,  1192,   60, BUG, Bug011},
    // 3 small divers drop and turn on the ships.
    { 7562,    40,  -28, SMA, nullptr},
    { 7566,   140,  -28, SMA, nullptr},
    { 7570,   240,  -28, SMA, nullptr},
    // The large enemy: the sky is cleared, its puff drawers and its two pieces come.
    { 7698,    -1,    0, ORD, nullptr},
    { 7700,    80,   50, EXP, nullptr},
    { 7700,   180,   70, EXP, nullptr},
    { 7701,  1144,  -39, BIG, nullptr},
    { 7701,  1144,  -87, BIG, nullptr},
    {kWaveEnd, 0, 0, ORD, nullptr},
};
static_assert(sizeof ApEne2 / sizeof ApEne2[0] == 162, "ApEne2: wrong number of entries");
static_assert(ListEndsAtItsLastEntry(ApEne2), "ApEne2 has no end entry");
static_assert(InTriggerOrder(ApEne2), "ApEne2 is out of trigger order");
static_assert(ApEne2[0].trigger > kSetUpLines, "ApEne2: the first entry is due before the level's set-up has ended");

// Underworld level 3: the densest air waves, masked ordinaries among them, and
// the puff drawers of the ground boss.
constexpr WaveStruct ApEne3[] = {
    // 4 ordinaries sweep in from the left.
    {  262,   -30,   20, ORD, Rou000},
    {  268,   -30,   20, ORD, Rou000},
    {  274,   -30,   20, ORD, Rou000},
    {  280,   -30,   20, ORD, Rou000},
    // 1 masked ordinaries, all but invisible, home in.
    {  391,     0,  -32, MSK, nullptr},
    // 2 small divers drop and turn on the ships.
    {  561,    40,  -28, SMA, nullptr},
    {  565,   240,  -28, SMA, nullptr},
    // 2 swingers fall in, swaying after the nearer ship.
    {  622,     0,  -32, SWI, nullptr},
    {  632,     0,  -32, SWI, nullptr},
    // 4 ordinaries sweep in from the right.
    {  694,   320,   80, ORD, Rou003},
    {  700,   320,   80, ORD, Rou003},
    {  706,   320,   80, ORD, Rou003},
    {  712,   320,   80, ORD, Rou003},
    // A weapon ship: shoot it for a weapon box.
    {  824,     0,  -44, SHP, nullptr},
    // 1 masked ordinaries, all but invisible, home in.
    {  981,     0,  -32, MSK, nullptr},
    // 2 small divers drop and turn on the ships.
    { 1151,    40,  -28, SMA, nullptr},
    { 1155,   240,  -28, SMA, nullptr},
    // 4 ordinaries sweep in from the right.
    { 1212,   350,   20, ORD, Rou005},
    { 1218,   350,   20, ORD, Rou005},
    { 1224,   350,   20, ORD, Rou005},
    { 1230,   350,   20, ORD, Rou005},
    // 2 swingers fall in, swaying after the nearer ship.
    { 1341,     0,  -32, SWI, nullptr},
    { 1351,     0,  -32, SWI, nullptr},
    // 4 ordinaries sweep in from the right.
    { 1413,   350,   40, ORD, Rou005},
    { 1419,   350,   40, ORD, Rou005},
    { 1425,   350,   40, ORD, Rou005},
    { 1431,   350,   40, ORD, Rou005},
    // 1 masked ordinaries, all but invisible, home in.
    { 1543,     0,  -32, MSK, nullptr},
    // 2 small divers drop and turn on the ships.
    { 1713,    40,  -28, SMA, nullptr},
    { 1717,   240,  -28, SMA, nullptr},
    // 2 swingers fall in, swaying after the nearer ship.
    { 1774,     0,  -32, SWI, nullptr},
    { 1784,     0,  -32, SWI, nullptr},
    // 4 ordinaries sweep in from the right.
    { 1846,   320,   40, ORD, Rou003},
    { 1852,   320,   40, ORD, Rou003},
    { 1858,   320,   40, ORD, Rou003},
    { 1864,   320,   40, ORD, Rou003},
    // A weapon ship: shoot it for a weapon box.
    { 1976,     0,  -44, SHP, nullptr},
    // 1 masked ordinaries, all but invisible, home in.
    { 2132,     0,  -32, MSK, nullptr},
    // 3 small divers drop and turn on the ships.
    { 2302,    40,  -28, SMA, nullptr},
    { 2306,   140,  -28, SMA, nullptr},
    { 2310,   240,  -28, SMA, nullptr},
    // 5 ordinaries sweep in from the right.
    { 2366,   350,   60, ORD, Rou005},
    { 2372,   350,   60, ORD, Rou005},
    { 2378,   350,   60, ORD, Rou005},
    { 2384,   350,   60, ORD, Rou005},
    { 2390,   350,   60, ORD, Rou005},
    // 2 swingers fall in, swaying after the nearer ship.
    { 2500,     0,  -32, SWI, nullptr},
    { 2510,     0,  -32, SWI, nullptr},
    // 5 ordinaries sweep in from the right.
    { 2572,   320,   80, ORD, Rou003},
    { 2578,   320,   80, ORD, Rou003},
    { 2584,   320,   80, ORD, Rou003},
    { 2590,   320,   80, ORD, Rou003},
    { 2596,   320,   80, ORD, Rou003},
    // 1 masked ordinaries, all but invisible, home in.
    { 2705,     0,  -32, MSK, nullptr},
    // 3 small divers drop and turn on the ships.
    { 2875,    40,  -28, SMA, nullptr},
    { 2879,   140,  -28, SMA, nullptr},
    { 2883,   240,  -28, SMA, nullptr},
    // 2 swingers fall in, swaying after the nearer ship.
    { 2939,     0,  -32, SWI, nullptr},
    { 2949,     0,  -32, SWI, nullptr},
    // 5 ordinaries sweep in from the right.
    { 3011,   290,   60, ORD, Rou001},
    { 3017,   290,   60, ORD, Rou001},
    { 3023,   290,   60, ORD, Rou001},
    { 3029,   290,   60, ORD, Rou001},
    { 3035,   290,   60, ORD, Rou001},
    // A weapon ship: shoot it for a weapon box.
    { 3144,     0,  -44, SHP, nullptr},
    // 1 masked ordinaries, all but invisible, home in.
    { 3301,     0,  -32, MSK, nullptr},
    // 3 small divers drop and turn on the ships.
    { 3471,    40,  -28, SMA, nullptr},
    { 3475,   140,  -28, SMA, nullptr},
    { 3479,   240,  -28, SMA, nullptr},
    // 5 ordinaries sweep in from the right.
    { 3535,   320,   20, ORD, Rou003},
    { 3541,   320,   20, ORD, Rou003},
    { 3547,   320,   20, ORD, Rou003},
    { 3553,   320,   20, ORD, Rou003},
    { 3559,   320,   20, ORD, Rou003},
    // 3 swingers fall in, swaying after the nearer ship.
    { 3669,     0,  -32, SWI, nullptr},
    { 3679,     0,  -32, SWI, nullptr},
    { 3689,     0,  -32, SWI, nullptr},
    // 5 ordinaries sweep in from the right.
    { 3747,   350,   40, ORD, Rou005},
    { 3753,   350,   40, ORD, Rou005},
    { 3759,   350,   40, ORD, Rou005},
    { 3765,   350,   40, ORD, Rou005},
    { 3771,   350,   40, ORD, Rou005},
    // 2 masked ordinaries, all but invisible, home in.
    { 3880,     0,  -32, MSK, nullptr},
    { 3900,     0,  -32, MSK, nullptr},
    // 3 small divers drop and turn on the ships.
    { 4063,    40,  -28, SMA, nullptr},
    { 4067,   140,  -28, SMA, nullptr},
    { 4071,   240,  -28, SMA, nullptr},
    // 3 swingers fall in, swaying after the nearer ship.
    { 4128,     0,  -32, SWI, nullptr},
    { 4138,     0,  -32, SWI, nullptr},
    { 4148,     0,  -32, SWI, nullptr},
    // 5 ordinaries sweep in from the right.
    { 4206,   350,   80, ORD, Rou005},
    { 4212,   350,   80, ORD, Rou005},
    { 4218,   350,   80, ORD, Rou005},
    { 4224,   350,   80, ORD, Rou005},
    { 4230,   350,   80, ORD, Rou005},
    // A weapon ship: shoot it for a weapon box.
    { 4339,     0,  -44, SHP, nullptr},
    // 2 masked ordinaries, all but invisible, home in.
    { 4496,     0,  -32, MSK, nullptr},
    { 4516,     0,  -32, MSK, nullptr},
    // 3 small divers drop and turn on the ships.
    { 4679,    40,  -28, SMA, nullptr},
    { 4683,   140,  -28, SMA, nullptr},
    { 4687,   240,  -28, SMA, nullptr},
    // 6 ordinaries sweep in from the right.
    { 4743,   290,   60, ORD, Rou001},
    { 4749,   290,   60, ORD, Rou001},
    { 4755,   290,   60, ORD, Rou001},
    { 4761,   290,   60, ORD, Rou001},
    { 4767,   290,   60, ORD, Rou001},
    { 4773,   290,   60, ORD, Rou001},
    // 3 swingers fall in, swaying after the nearer ship.
    { 4881,     0,  -32, SWI, nullptr},
    { 4891,     0,  -32, SWI, nullptr},
    { 4901,     0,  -32, SWI, nullptr},
    // 6 ordinaries sweep in from the right.
    { 4959,   320,   60, ORD, Rou003},
    { 4965,   320,   60, ORD, Rou003},
    { 4971,   320,   60, ORD, Rou003},
    { 4977,   320,   60, ORD, Rou003},
    { 4983,   320,   60, ORD, Rou003},
    { 4989,   320,   60, ORD, Rou003},
    // 2 masked ordinaries, all but invisible, home in.
    { 5096,     0,  -32, MSK, nullptr},
    { 5116,     0,  -32, MSK, nullptr},
    // 4 small divers drop and turn on the ships.
    { 5279,    40,  -28, SMA, nullptr},
    { 5283,   106,  -28, SMA, nullptr},
    { 5287,   173,  -28, SMA, nullptr},
    { 5291,   240,  -28, SMA, nullptr},
    // 3 swingers fall in, swaying after the nearer ship.
    { 5346,     0,  -32, SWI, nullptr},
    { 5356,     0,  -32, SWI, nullptr},
    { 5366,     0,  -32, SWI, nullptr},
    // 6 ordinaries sweep in from the right.
    { 5424,   290,   60, ORD, Rou001},
    { 5430,   290,   60, ORD, Rou001},
    { 5436,   290,   60, ORD, Rou001},
    { 5442,   290,   60, ORD, Rou001},
    { 5448,   290,   60, ORD, Rou001},
    { 5454,   290,   60, ORD, Rou001},
    // A weapon ship: shoot it for a weapon box.
    { 5562,     0,  -44, SHP, nullptr},
    // 2 masked ordinaries, all but invisible, home in.
    { 5719,     0,  -32, MSK, nullptr},
    { 5739,     0,  -32, MSK, nullptr},
    // 4 small divers drop and turn on the ships.
    { 5902,    40,  -28, SMA, nullptr},
    { 5906,   106,  -28, SMA, nullptr},
    { 5910,   173,  -28, SMA, nullptr},
    { 5914,   240,  -28, SMA, nullptr},
    // 6 ordinaries sweep in from the right.
    { 5968,   390,   40, ORD, Rou007},
    { 5974,   390,   40, ORD, Rou007},
    { 5980,   390,   40, ORD, Rou007},
    { 5986,   390,   40, ORD, Rou007},
    { 5992,   390,   40, ORD, Rou007},
    { 5998,   390,   40, ORD, Rou007},
    // 3 swingers fall in, swaying after the nearer ship.
    { 6106,     0,  -32, SWI, nullptr},
    { 6116,     0,  -32, SWI, nullptr},
    { 6126,     0,  -32, SWI, nullptr},
    // 6 ordinaries sweep in from the left.
    { 6184,   -90,   80, ORD, Rou004},
    { 6190,   -90,   80, ORD, Rou004},
    { 6196,   -90,   80, ORD, Rou004},
    { 6202,   -90,   80, ORD, Rou004},
    { 6208,   -90,   80, ORD, Rou004},
    { 6214,   -90,   80, ORD, Rou004},
    // 2 masked ordinaries, all but invisible, home in.
    { 6321,     0,  -32, MSK, nullptr},
    { 6341,     0,  -32, MSK, nullptr},
    // 4 small divers drop and turn on the ships.
    { 6504,    40,  -28, SMA, nullptr},
    { 6508,   106,  -28, SMA, nullptr},
    { 6512,   173,  -28, SMA, nullptr},
    { 6516,   240,  -28, SMA, nullptr},
    // 3 swingers fall in, swaying after the nearer ship.
    { 6571,     0,  -32, SWI, nullptr},
    { 6581,     0,  -32, SWI, nullptr},
    { 6591,     0,  -32, SWI, nullptr},
    // 6 ordinaries sweep in from the left.
    { 6650,   -30,   20, ORD, Rou000},
    { 6656,   -30,   20, ORD, Rou000},
    { 6662,   -30,   20, ORD, Rou000},
    { 6668,   -30,   20, ORD, Rou000},
    { 6674,   -30,   20, ORD, Rou000},
    { 6680,   -30,   20, ORD, Rou000},
    // The ground boss: the sky is cleared and its two puff drawers come.
    { 6894,    -1,    0, ORD, nullptr},
    { 6896,    80,   50, EXP, nullptr},
    { 6896,   180,   70, EXP, nullptr},
    // A weapon ship: shoot it for a weapon box.
    { 6925,     0,  -44, SHP, nullptr},
    // 2 masked ordinaries, all but invisible, home in.
    { 7078,     0,  -32, MSK, nullptr},
    { 7098,     0,  -32, MSK, nullptr},
    // 4 small divers drop and turn on the ships.
    { 7257,    40,  -28, SMA, nullptr},
    { 7261,   106,  -28, SMA, nullptr},
    { 7265,   173,  -28, SMA, nullptr},
    { 7269,   240,  -28, SMA, nullptr},
    // 6 ordinaries sweep in from the right.
    { 7322,   390,   40, ORD, Rou007},
    { 7328,   390,   40, ORD, Rou007},
    { 7334,   390,   40, ORD, Rou007},
    { 7340,   390,   40, ORD, Rou007},
    { 7346,   390,   40, ORD, Rou007},
    { 7352,   390,   40, ORD, Rou007},
    // 3 swingers fall in, swaying after the nearer ship.
    { 7456,     0,  -32, SWI, nullptr},
    { 7466,     0,  -32, SWI, nullptr},
    { 7476,     0,  -32, SWI, nullptr},
    // 6 ordinaries sweep in from the right.
    { 7533,   290,   60, ORD, Rou001},
    { 7539,   290,   60, ORD, Rou001},
    { 7545,   290,   60, ORD, Rou001},
    { 7551,   290,   60, ORD, Rou001},
    { 7557,   290,   60, ORD, Rou001},
    { 7563,   290,   60, ORD, Rou001},
    // 2 masked ordinaries, all but invisible, home in.
    { 7667,     0,  -32, MSK, nullptr},
    { 7687,     0,  -32, MSK, nullptr},
    // 4 small divers drop and turn on the ships.
    { 7846,    40,  -28, SMA, nullptr},
    { 7850,   106,  -28, SMA, nullptr},
    { 7854,   173,  -28, SMA, nullptr},
    { 7858,   240,  -28, SMA, nullptr},
    // 3 swingers fall in, swaying after the nearer ship.
    { 7911,     0,  -32, SWI, nullptr},
    { 7921,     0,  -32, SWI, nullptr},
    { 7931,     0,  -32, SWI, nullptr},
    // 3 ordinaries sweep in from the right.
    { 7988,   350,   20, ORD, Rou005},
    { 7994,   350,   20, ORD, Rou005},
    { 8000,   350,   20, ORD, Rou005},
    {kWaveEnd, 0, 0, ORD, nullptr},
};
static_assert(sizeof ApEne3 / sizeof ApEne3[0] == 206, "ApEne3: wrong number of entries");
static_assert(ListEndsAtItsLastEntry(ApEne3), "ApEne3 has no end entry");
static_assert(InTriggerOrder(ApEne3), "ApEne3 is out of trigger order");
static_assert(ApEne3[0].trigger > kSetUpLines, "ApEne3: the first entry is due before the level's set-up has ended");

// The last surface lap on difficulty 3 with every level completed: swingers and
// small divers in turn, one every few lines.
constexpr WaveStruct ApeAir[] = {
    // The sky is cleared for the last onslaught.
    { 7855,    -1,    0, ORD, nullptr},
    // Swingers, one every 6 lines.
    { 7860,     0,  -32, SWI, nullptr},
    { 7866,     0,  -32, SWI, nullptr},
    // A small diver, one every 6 lines.
    { 7872,   151,  -28, SMA, nullptr},
    { 7878,   188,  -28, SMA, nullptr},
    { 7884,   225,  -28, SMA, nullptr},
    // Swingers, one every 6 lines.
    { 7890,     0,  -32, SWI, nullptr},
    { 7896,     0,  -32, SWI, nullptr},
    { 7902,     0,  -32, SWI, nullptr},
    // A small diver, one every 6 lines.
    { 7908,   173,  -28, SMA, nullptr},
    { 7914,   210,  -28, SMA, nullptr},
    { 7920,    47,  -28, SMA, nullptr},
    // Swingers, one every 6 lines.
    { 7926,     0,  -32, SWI, nullptr},
    { 7932,     0,  -32, SWI, nullptr},
    { 7938,     0,  -32, SWI, nullptr},
    // A small diver, one every 6 lines.
    { 7944,   195,  -28, SMA, nullptr},
    { 7950,   232,  -28, SMA, nullptr},
    { 7956,    69,  -28, SMA, nullptr},
    // Swingers, one every 6 lines.
    { 7962,     0,  -32, SWI, nullptr},
    { 7968,     0,  -32, SWI, nullptr},
    { 7974,     0,  -32, SWI, nullptr},
    // A small diver, one every 6 lines.
    { 7980,   217,  -28, SMA, nullptr},
    { 7986,    54,  -28, SMA, nullptr},
    { 7992,    91,  -28, SMA, nullptr},
    // Swingers, one every 6 lines.
    { 7998,     0,  -32, SWI, nullptr},
    { 8004,     0,  -32, SWI, nullptr},
    { 8010,     0,  -32, SWI, nullptr},
    // A small diver, one every 6 lines.
    { 8016,   239,  -28, SMA, nullptr},
    { 8022,    76,  -28, SMA, nullptr},
    { 8028,   113,  -28, SMA, nullptr},
    // Swingers, one every 6 lines.
    { 8034,     0,  -32, SWI, nullptr},
    { 8040,     0,  -32, SWI, nullptr},
    { 8046,     0,  -32, SWI, nullptr},
    // A small diver, one every 6 lines.
    { 8052,    61,  -28, SMA, nullptr},
    { 8058,    98,  -28, SMA, nullptr},
    { 8064,   135,  -28, SMA, nullptr},
    // Swingers, one every 6 lines.
    { 8070,     0,  -32, SWI, nullptr},
    { 8076,     0,  -32, SWI, nullptr},
    { 8082,     0,  -32, SWI, nullptr},
    // A small diver, one every 6 lines.
    { 8088,    83,  -28, SMA, nullptr},
    { 8094,   120,  -28, SMA, nullptr},
    { 8100,   157,  -28, SMA, nullptr},
    // Swingers, one every 6 lines.
    { 8106,     0,  -32, SWI, nullptr},
    { 8112,     0,  -32, SWI, nullptr},
    { 8118,     0,  -32, SWI, nullptr},
    // A small diver, one every 6 lines.
    { 8124,   105,  -28, SMA, nullptr},
    { 8130,   142,  -28, SMA, nullptr},
    { 8136,   179,  -28, SMA, nullptr},
    // Swingers, one every 6 lines.
    { 8142,     0,  -32, SWI, nullptr},
    {kWaveEnd, 0, 0, ORD, nullptr},
};
static_assert(sizeof ApeAir / sizeof ApeAir[0] == 50, "ApeAir: wrong number of entries");
static_assert(ListEndsAtItsLastEntry(ApeAir), "ApeAir has no end entry");
static_assert(InTriggerOrder(ApeAir), "ApeAir is out of trigger order");

// The attract sequence's parade of the enemies with their points.
constexpr WaveStruct Apenes[] = {
    // The first parade: small, masked ordinary, swinger, ordinary.
    {    0,   -40,   40, PAR, nullptr},
    {    0,   -40,   80, PAR, nullptr},
    {    0,   -40,  120, PAR, nullptr},
    {    0,   -40,  160, PAR, nullptr},
    // The second parade: weapon ship, tank, train.
    { 5324,   -40,   40, PAR, nullptr},
    { 5324,   -40,  100, PAR, nullptr},
    { 5324,   -40,  160, PAR, nullptr},
    {kWaveEnd, 0, 0, ORD, nullptr},
};
static_assert(sizeof Apenes / sizeof Apenes[0] == 8, "Apenes: wrong number of entries");
static_assert(ListEndsAtItsLastEntry(Apenes), "Apenes has no end entry");

// The final enemy after the last lap.
constexpr WaveStruct ApeFin[] = {
    // The final enemy: the sky is cleared, then body, wings and bottom.
    {  198,    -1,    0, ORD, nullptr},
    {  200,    90,  -50, FIN, nullptr},
    {  200,   186,  -40, FIN, nullptr},
    {  200,    10,  -40, FIN, nullptr},
    {  200,    90,  -78, FIN, nullptr},
    {kWaveEnd, 0, 0, ORD, nullptr},
};
static_assert(sizeof ApeFin / sizeof ApeFin[0] == 6, "ApeFin: wrong number of entries");
static_assert(ListEndsAtItsLastEntry(ApeFin), "ApeFin has no end entry");
static_assert(InTriggerOrder(ApeFin), "ApeFin is out of trigger order");

const int ApEne1Count = sizeof ApEne1 / sizeof ApEne1[0];
const int ApEne2Count = sizeof ApEne2 / sizeof ApEne2[0];
const int ApEne3Count = sizeof ApEne3 / sizeof ApEne3[0];
const int ApeAirCount = sizeof ApeAir / sizeof ApeAir[0];
const int ApenesCount = sizeof Apenes / sizeof Apenes[0];
const int ApeFinCount = sizeof ApeFin / sizeof ApeFin[0];
