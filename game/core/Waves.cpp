#include "game/core/Enemies.h"
#include "game/core/Paths.h"

// The wave lists: one row a wave entry, {trigger, x, y, kind, path}. An entry
// fires once the scroll position YCoord reaches its trigger; x is a screen
// column, or background column + 1000 (1144 centres a 96-pixel piece); x -1
// clears the sky; y is the screen row (negative: above the screen). Weapon
// ships, swingers and masked ordinaries get a random x when placed.

namespace {

constexpr int8_t ORD = EnemyKind_Ordinary, SWI = EnemyKind_Swinger, FIN = EnemyKind_FinalBoss,
                 TRA = EnemyKind_Train, SMA = EnemyKind_Small, SHP = EnemyKind_WeaponShip,
                 MSK = EnemyKind_MaskedOrdinary, BIG = EnemyKind_Large, EXP = EnemyKind_Explosion,
                 PAR = EnemyKind_Parade, SCA = EnemyKind_Scarpio, BUG = EnemyKind_Bug;

template <size_t N>
constexpr bool ListEndsAtItsLastEntry(const WaveStruct (&list)[N], size_t count) {
    return count == N && list[N - 1].trigger == kWaveEnd;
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
    {  250,   290,   40, ORD, Rou007},
    {  256,   290,   40, ORD, Rou007},
    {  262,   290,   40, ORD, Rou007},
    {  268,   290,   40, ORD, Rou007},
    // 2 swingers fall in, swaying after the nearer ship.
    {  400,     0,  -32, SWI, nullptr},
    {  410,     0,  -32, SWI, nullptr},
    // 4 ordinaries sweep in from the right.
    {  545,   290,   40, ORD, Rou001},
    {  551,   290,   40, ORD, Rou001},
    {  557,   290,   40, ORD, Rou001},
    {  563,   290,   40, ORD, Rou001},
    // 2 small divers drop and turn on the ships.
    {  686,    40,  -28, SMA, nullptr},
    {  690,   240,  -28, SMA, nullptr},
    // A weapon ship: shoot it for a weapon box.
    {  823,     0,  -44, SHP, nullptr},
    // 4 ordinaries sweep in from the right.
    {  957,   290,   40, ORD, Rou007},
    {  963,   290,   40, ORD, Rou007},
    {  969,   290,   40, ORD, Rou007},
    {  975,   290,   40, ORD, Rou007},
    // 1 train on the rails below.
    { 1087,  1048,   40, TRA, Tra024},
    // 2 swingers fall in, swaying after the nearer ship.
    { 1213,     0,  -32, SWI, nullptr},
    { 1223,     0,  -32, SWI, nullptr},
    // 1 masked ordinaries, all but invisible, home in.
    { 1336,     0,  -32, MSK, nullptr},
    // 3 small divers drop and turn on the ships.
    { 1456,    40,  -28, SMA, nullptr},
    { 1460,   140,  -28, SMA, nullptr},
    { 1464,   240,  -28, SMA, nullptr},
    // 5 ordinaries sweep in from the left.
    { 1572,   -30,   60, ORD, Rou002},
    { 1578,   -30,   60, ORD, Rou002},
    { 1584,   -30,   60, ORD, Rou002},
    { 1590,   -30,   60, ORD, Rou002},
    { 1596,   -30,   60, ORD, Rou002},
    // 1 train on the rails below.
    { 1685,  1224,  -32, TRA, Tra010},
    // 5 ordinaries sweep in from the right.
    { 1795,   290,   20, ORD, Rou001},
    { 1801,   290,   20, ORD, Rou001},
    { 1807,   290,   20, ORD, Rou001},
    { 1813,   290,   20, ORD, Rou001},
    { 1819,   290,   20, ORD, Rou001},
    // 2 swingers fall in, swaying after the nearer ship.
    { 1902,     0,  -32, SWI, nullptr},
    { 1912,     0,  -32, SWI, nullptr},
    // 5 ordinaries sweep in from the left.
    { 2006,   -30,   20, ORD, Rou006},
    { 2012,   -30,   20, ORD, Rou006},
    { 2018,   -30,   20, ORD, Rou006},
    { 2024,   -30,   20, ORD, Rou006},
    { 2030,   -30,   20, ORD, Rou006},
    // 3 small divers drop and turn on the ships.
    { 2107,    40,  -28, SMA, nullptr},
    { 2111,   140,  -28, SMA, nullptr},
    { 2115,   240,  -28, SMA, nullptr},
    // A weapon ship: shoot it for a weapon box.
    { 2205,     0,  -44, SHP, nullptr},
    // 5 ordinaries sweep in from the right.
    { 2301,   290,   40, ORD, Rou003},
    { 2307,   290,   40, ORD, Rou003},
    { 2313,   290,   40, ORD, Rou003},
    { 2319,   290,   40, ORD, Rou003},
    { 2325,   290,   40, ORD, Rou003},
    // 1 train on the rails below.
    { 2394,  1096,   40, TRA, Tra007},
    // 3 swingers fall in, swaying after the nearer ship.
    { 2484,     0,  -32, SWI, nullptr},
    { 2494,     0,  -32, SWI, nullptr},
    { 2504,     0,  -32, SWI, nullptr},
    // 2 masked ordinaries, all but invisible, home in.
    { 2572,     0,  -32, MSK, nullptr},
    { 2592,     0,  -32, MSK, nullptr},
    // 4 small divers drop and turn on the ships.
    { 2658,    40,  -28, SMA, nullptr},
    { 2662,   106,  -28, SMA, nullptr},
    { 2666,   173,  -28, SMA, nullptr},
    { 2670,   240,  -28, SMA, nullptr},
    // 6 ordinaries sweep in from the right.
    { 2741,   290,   60, ORD, Rou007},
    { 2747,   290,   60, ORD, Rou007},
    { 2753,   290,   60, ORD, Rou007},
    { 2759,   290,   60, ORD, Rou007},
    { 2765,   290,   60, ORD, Rou007},
    { 2771,   290,   60, ORD, Rou007},
    // 2 trains on the rails below.
    { 2822,  1048,  -32, TRA, Tra017},
    { 2852,  1288,  -32, TRA, Tra001},
    // 6 ordinaries sweep in from the left.
    { 2901,   -30,   20, ORD, Rou000},
    { 2907,   -30,   20, ORD, Rou000},
    { 2913,   -30,   20, ORD, Rou000},
    { 2919,   -30,   20, ORD, Rou000},
    { 2925,   -30,   20, ORD, Rou000},
    { 2931,   -30,   20, ORD, Rou000},
    // 3 swingers fall in, swaying after the nearer ship.
    { 2978,     0,  -32, SWI, nullptr},
    { 2988,     0,  -32, SWI, nullptr},
    { 2998,     0,  -32, SWI, nullptr},
    // 1 ordinaries sweep in from the right.
    { 3052,   290,   20, ORD, Rou001},
    // 4 ordinaries sweep in from the right.
    { 3760,   290,   80, ORD, Rou001},
    { 3766,   290,   80, ORD, Rou001},
    { 3772,   290,   80, ORD, Rou001},
    { 3778,   290,   80, ORD, Rou001},
    // 2 small divers drop and turn on the ships.
    { 3910,    40,  -28, SMA, nullptr},
    { 3914,   240,  -28, SMA, nullptr},
    // 2 swingers fall in, swaying after the nearer ship.
    { 4049,     0,  -32, SWI, nullptr},
    { 4059,     0,  -32, SWI, nullptr},
    // 1 train on the rails below.
    { 4178,  1096,    0, TRA, Tra027},
    // A weapon ship: shoot it for a weapon box.
    { 4298,     0,  -44, SHP, nullptr},
    // 1 masked ordinaries, all but invisible, home in.
    { 4409,     0,  -32, MSK, nullptr},
    // 5 ordinaries sweep in from the right.
    { 4512,   290,   80, ORD, Rou003},
    { 4518,   290,   80, ORD, Rou003},
    { 4524,   290,   80, ORD, Rou003},
    { 4530,   290,   80, ORD, Rou003},
    { 4536,   290,   80, ORD, Rou003},
    // 3 small divers drop and turn on the ships.
    { 4608,    40,  -28, SMA, nullptr},
    { 4612,   140,  -28, SMA, nullptr},
    { 4616,   240,  -28, SMA, nullptr},
    // 2 trains on the rails below.
    { 4697,  1048,  -32, TRA, Tra002},
    { 4727,  1048,  -32, TRA, Tra010},
    // 3 swingers fall in, swaying after the nearer ship.
    { 4780,     0,  -32, SWI, nullptr},
    { 4790,     0,  -32, SWI, nullptr},
    { 4800,     0,  -32, SWI, nullptr},
    // 6 ordinaries sweep in from the left.
    { 4857,   -30,   40, ORD, Rou004},
    { 4863,   -30,   40, ORD, Rou004},
    { 4869,   -30,   40, ORD, Rou004},
    { 4875,   -30,   40, ORD, Rou004},
    { 4881,   -30,   40, ORD, Rou004},
    { 4887,   -30,   40, ORD, Rou004},
    // 4 small divers drop and turn on the ships.
    { 4929,    40,  -28, SMA, nullptr},
    { 4933,   106,  -28, SMA, nullptr},
    { 4937,   173,  -28, SMA, nullptr},
    { 4941,   240,  -28, SMA, nullptr},
    // 1 swingers fall in, swaying after the nearer ship.
    { 4996,     0,  -32, SWI, nullptr},
    // 2 small divers drop and turn on the ships.
    { 5170,    40,  -28, SMA, nullptr},
    { 5174,   240,  -28, SMA, nullptr},
    // 4 ordinaries sweep in from the right.
    { 5320,   290,   80, ORD, Rou007},
    { 5326,   290,   80, ORD, Rou007},
    { 5332,   290,   80, ORD, Rou007},
    { 5338,   290,   80, ORD, Rou007},
    // 2 swingers fall in, swaying after the nearer ship.
    { 5463,     0,  -32, SWI, nullptr},
    { 5473,     0,  -32, SWI, nullptr},
    // 1 masked ordinaries, all but invisible, home in.
    { 5601,     0,  -32, MSK, nullptr},
    // 1 train on the rails below.
    { 5733,  1048,  -32, TRA, Tra006},
    // 4 ordinaries sweep in from the left.
    { 5860,   -30,   80, ORD, Rou000},
    { 5866,   -30,   80, ORD, Rou000},
    { 5872,   -30,   80, ORD, Rou000},
    { 5878,   -30,   80, ORD, Rou000},
    // A weapon ship: shoot it for a weapon box.
    { 5981,     0,  -44, SHP, nullptr},
    // 3 small divers drop and turn on the ships.
    { 6097,    40,  -28, SMA, nullptr},
    { 6101,   140,  -28, SMA, nullptr},
    { 6105,   240,  -28, SMA, nullptr},
    // 2 swingers fall in, swaying after the nearer ship.
    { 6209,     0,  -32, SWI, nullptr},
    { 6219,     0,  -32, SWI, nullptr},
    // 1 train on the rails below.
    { 6316,  1224,    0, TRA, Tra000},
    // 2 masked ordinaries, all but invisible, home in.
    { 6419,     0,  -32, MSK, nullptr},
    { 6439,     0,  -32, MSK, nullptr},
    // 3 small divers drop and turn on the ships.
    { 6518,    40,  -28, SMA, nullptr},
    { 6522,   140,  -28, SMA, nullptr},
    { 6526,   240,  -28, SMA, nullptr},
    // 5 ordinaries sweep in from the left.
    { 6613,   -30,   40, ORD, Rou006},
    { 6619,   -30,   40, ORD, Rou006},
    { 6625,   -30,   40, ORD, Rou006},
    { 6631,   -30,   40, ORD, Rou006},
    { 6637,   -30,   40, ORD, Rou006},
    // 3 swingers fall in, swaying after the nearer ship.
    { 6704,     0,  -32, SWI, nullptr},
    { 6714,     0,  -32, SWI, nullptr},
    { 6724,     0,  -32, SWI, nullptr},
    // 2 masked ordinaries, all but invisible, home in.
    { 6791,     0,  -32, MSK, nullptr},
    { 6811,     0,  -32, MSK, nullptr},
    // 2 trains on the rails below.
    { 6874,  1224,   40, TRA, Tra004},
    { 6904,  1224,  -32, TRA, Tra028},
    // 6 ordinaries sweep in from the right.
    { 6954,   290,   20, ORD, Rou003},
    { 6960,   290,   20, ORD, Rou003},
    { 6966,   290,   20, ORD, Rou003},
    { 6972,   290,   20, ORD, Rou003},
    { 6978,   290,   20, ORD, Rou003},
    { 6984,   290,   20, ORD, Rou003},
    // A weapon ship: shoot it for a weapon box.
    { 7031,     0,  -44, SHP, nullptr},
    // 2 small divers drop and turn on the ships.
    { 7105,    40,  -28, SMA, nullptr},
    { 7109,   240,  -28, SMA, nullptr},
    // 4 ordinaries sweep in from the left.
    { 7550,   -30,   20, ORD, Rou006},
    { 7556,   -30,   20, ORD, Rou006},
    { 7562,   -30,   20, ORD, Rou006},
    { 7568,   -30,   20, ORD, Rou006},
    // 2 swingers fall in, swaying after the nearer ship.
    { 7700,     0,  -32, SWI, nullptr},
    { 7710,     0,  -32, SWI, nullptr},
    // 2 small divers drop and turn on the ships.
    { 7824,    40,  -28, SMA, nullptr},
    { 7828,   240,  -28, SMA, nullptr},
    {kWaveEnd, 0, 0, ORD, nullptr},
};
static_assert(sizeof PrEne0 / sizeof PrEne0[0] == 175, "PrEne0: wrong number of entries");
static_assert(ListEndsAtItsLastEntry(PrEne0, sizeof PrEne0 / sizeof PrEne0[0]), "PrEne0 has no end entry");

// Underworld level 1: SCARPIOs join the air waves; the large enemy comes twice,
// the scroll holding at 3100 and 8150 until it is destroyed.
constexpr WaveStruct ApEne1[] = {
    // 4 ordinaries sweep in from the left.
    {  200,   -30,   80, ORD, Rou002},
    {  206,   -30,   80, ORD, Rou002},
    {  212,   -30,   80, ORD, Rou002},
    {  218,   -30,   80, ORD, Rou002},
    // 2 swingers fall in, swaying after the nearer ship.
    {  350,     0,  -32, SWI, nullptr},
    {  360,     0,  -32, SWI, nullptr},
    // 2 small divers drop and turn on the ships.
    {  493,    40,  -28, SMA, nullptr},
    {  497,   240,  -28, SMA, nullptr},
    // 4 ordinaries sweep in from the right.
    {  630,   290,   20, ORD, Rou003},
    {  636,   290,   20, ORD, Rou003},
    {  642,   290,   20, ORD, Rou003},
    {  648,   290,   20, ORD, Rou003},
    // A weapon ship: shoot it for a weapon box.
    {  762,     0,  -44, SHP, nullptr},
    // A SCARPIO crawls down after the higher ship.
    {  888,   120,  -50, SCA, nullptr},
    // 2 swingers fall in, swaying after the nearer ship.
    { 1009,     0,  -32, SWI, nullptr},
    { 1019,     0,  -32, SWI, nullptr},
    // 5 ordinaries sweep in from the left.
    { 1125,   -30,   60, ORD, Rou002},
    { 1131,   -30,   60, ORD, Rou002},
    { 1137,   -30,   60, ORD, Rou002},
    { 1143,   -30,   60, ORD, Rou002},
    { 1149,   -30,   60, ORD, Rou002},
    // 3 small divers drop and turn on the ships.
    { 1236,    40,  -28, SMA, nullptr},
    { 1240,   140,  -28, SMA, nullptr},
    { 1244,   240,  -28, SMA, nullptr},
    // 5 ordinaries sweep in from the right.
    { 1343,   290,   40, ORD, Rou003},
    { 1349,   290,   40, ORD, Rou003},
    { 1355,   290,   40, ORD, Rou003},
    { 1361,   290,   40, ORD, Rou003},
    { 1367,   290,   40, ORD, Rou003},
    // 3 swingers fall in, swaying after the nearer ship.
    { 1445,     0,  -32, SWI, nullptr},
    { 1455,     0,  -32, SWI, nullptr},
    { 1465,     0,  -32, SWI, nullptr},
    // 3 small divers drop and turn on the ships.
    { 1543,    40,  -28, SMA, nullptr},
    { 1547,   140,  -28, SMA, nullptr},
    { 1551,   240,  -28, SMA, nullptr},
    // 5 ordinaries sweep in from the left.
    { 1637,   -30,   40, ORD, Rou002},
    { 1643,   -30,   40, ORD, Rou002},
    { 1649,   -30,   40, ORD, Rou002},
    { 1655,   -30,   40, ORD, Rou002},
    { 1661,   -30,   40, ORD, Rou002},
    // A weapon ship: shoot it for a weapon box.
    { 1727,     0,  -44, SHP, nullptr},
    // A SCARPIO crawls down after the higher ship.
    { 1813,    60,  -50, SCA, nullptr},
    // 3 swingers fall in, swaying after the nearer ship.
    { 1896,     0,  -32, SWI, nullptr},
    { 1906,     0,  -32, SWI, nullptr},
    { 1916,     0,  -32, SWI, nullptr},
    // 6 ordinaries sweep in from the left.
    { 1975,   -30,   60, ORD, Rou006},
    { 1981,   -30,   60, ORD, Rou006},
    { 1987,   -30,   60, ORD, Rou006},
    { 1993,   -30,   60, ORD, Rou006},
    { 1999,   -30,   60, ORD, Rou006},
    { 2005,   -30,   60, ORD, Rou006},
    // 4 small divers drop and turn on the ships.
    { 2051,    40,  -28, SMA, nullptr},
    { 2055,   106,  -28, SMA, nullptr},
    { 2059,   173,  -28, SMA, nullptr},
    { 2063,   240,  -28, SMA, nullptr},
    // 6 ordinaries sweep in from the right.
    { 2124,   290,   40, ORD, Rou001},
    { 2130,   290,   40, ORD, Rou001},
    { 2136,   290,   40, ORD, Rou001},
    { 2142,   290,   40, ORD, Rou001},
    { 2148,   290,   40, ORD, Rou001},
    { 2154,   290,   40, ORD, Rou001},
    // 3 swingers fall in, swaying after the nearer ship.
    { 2194,     0,  -32, SWI, nullptr},
    { 2204,     0,  -32, SWI, nullptr},
    { 2214,     0,  -32, SWI, nullptr},
    // 4 small divers drop and turn on the ships.
    { 2261,    40,  -28, SMA, nullptr},
    { 2265,   106,  -28, SMA, nullptr},
    { 2269,   173,  -28, SMA, nullptr},
    { 2273,   240,  -28, SMA, nullptr},
    // 6 ordinaries sweep in from the right.
    { 2325,   290,   60, ORD, Rou005},
    { 2331,   290,   60, ORD, Rou005},
    { 2337,   290,   60, ORD, Rou005},
    { 2343,   290,   60, ORD, Rou005},
    { 2349,   290,   60, ORD, Rou005},
    { 2355,   290,   60, ORD, Rou005},
    // A weapon ship: shoot it for a weapon box.
    { 2387,     0,  -44, SHP, nullptr},
    // A SCARPIO crawls down after the higher ship.
    { 2446,   120,  -50, SCA, nullptr},
    // The large enemy: the sky is cleared, its puff drawers and its two pieces come.
    { 2598,    -1,    0, ORD, nullptr},
    { 2600,    80,   50, EXP, nullptr},
    { 2600,   180,   70, EXP, nullptr},
    { 2601,  1144,  -48, BIG, nullptr},
    { 2601,  1144,  -80, BIG, nullptr},
    // A SCARPIO crawls down after the higher ship.
    { 3150,   180,  -50, SCA, nullptr},
    // 4 ordinaries sweep in from the right.
    { 3300,   290,   60, ORD, Rou007},
    { 3306,   290,   60, ORD, Rou007},
    { 3312,   290,   60, ORD, Rou007},
    { 3318,   290,   60, ORD, Rou007},
    // 2 small divers drop and turn on the ships.
    { 3446,    40,  -28, SMA, nullptr},
    { 3450,   240,  -28, SMA, nullptr},
    // 2 swingers fall in, swaying after the nearer ship.
    { 3589,     0,  -32, SWI, nullptr},
    { 3599,     0,  -32, SWI, nullptr},
    // A weapon ship: shoot it for a weapon box.
    { 3729,     0,  -44, SHP, nullptr},
    // 4 ordinaries sweep in from the right.
    { 3866,   290,   60, ORD, Rou003},
    { 3872,   290,   60, ORD, Rou003},
    { 3878,   290,   60, ORD, Rou003},
    { 3884,   290,   60, ORD, Rou003},
    // A SCARPIO crawls down after the higher ship.
    { 4001,   180,  -50, SCA, nullptr},
    // 2 small divers drop and turn on the ships.
    { 4133,    40,  -28, SMA, nullptr},
    { 4137,   240,  -28, SMA, nullptr},
    // 2 swingers fall in, swaying after the nearer ship.
    { 4262,     0,  -32, SWI, nullptr},
    { 4272,     0,  -32, SWI, nullptr},
    // A SCARPIO crawls down after the higher ship.
    { 4388,   180,  -50, SCA, nullptr},
    // 4 ordinaries sweep in from the left.
    { 4512,   -30,   20, ORD, Rou004},
    { 4518,   -30,   20, ORD, Rou004},
    { 4524,   -30,   20, ORD, Rou004},
    { 4530,   -30,   20, ORD, Rou004},
    // 2 small divers drop and turn on the ships.
    { 4633,    40,  -28, SMA, nullptr},
    { 4637,   240,  -28, SMA, nullptr},
    // 2 swingers fall in, swaying after the nearer ship.
    { 4752,     0,  -32, SWI, nullptr},
    { 4762,     0,  -32, SWI, nullptr},
    // A weapon ship: shoot it for a weapon box.
    { 4868,     0,  -44, SHP, nullptr},
    // 5 ordinaries sweep in from the left.
    { 4982,   -30,   80, ORD, Rou006},
    { 4988,   -30,   80, ORD, Rou006},
    { 4994,   -30,   80, ORD, Rou006},
    { 5000,   -30,   80, ORD, Rou006},
    { 5006,   -30,   80, ORD, Rou006},
    // A SCARPIO crawls down after the higher ship.
    { 5093,   120,  -50, SCA, nullptr},
    // 3 small divers drop and turn on the ships.
    { 5202,    40,  -28, SMA, nullptr},
    { 5206,   140,  -28, SMA, nullptr},
    { 5210,   240,  -28, SMA, nullptr},
    // 2 swingers fall in, swaying after the nearer ship.
    { 5309,     0,  -32, SWI, nullptr},
    { 5319,     0,  -32, SWI, nullptr},
    // A SCARPIO crawls down after the higher ship.
    { 5413,   120,  -50, SCA, nullptr},
    // 5 ordinaries sweep in from the right.
    { 5515,   290,   60, ORD, Rou003},
    { 5521,   290,   60, ORD, Rou003},
    { 5527,   290,   60, ORD, Rou003},
    { 5533,   290,   60, ORD, Rou003},
    { 5539,   290,   60, ORD, Rou003},
    // 3 small divers drop and turn on the ships.
    { 5615,    40,  -28, SMA, nullptr},
    { 5619,   140,  -28, SMA, nullptr},
    { 5623,   240,  -28, SMA, nullptr},
    // 3 swingers fall in, swaying after the nearer ship.
    { 5713,     0,  -32, SWI, nullptr},
    { 5723,     0,  -32, SWI, nullptr},
    { 5733,     0,  -32, SWI, nullptr},
    // A weapon ship: shoot it for a weapon box.
    { 5809,     0,  -44, SHP, nullptr},
    // The large enemy: the sky is cleared, its puff drawers and its two pieces come.
    { 7798,    -1,    0, ORD, nullptr},
    { 7800,    80,   50, EXP, nullptr},
    { 7800,   180,   70, EXP, nullptr},
    { 7801,  1144,  -48, BIG, nullptr},
    { 7801,  1144,  -80, BIG, nullptr},
    {kWaveEnd, 0, 0, ORD, nullptr},
};
static_assert(sizeof ApEne1 / sizeof ApEne1[0] == 140, "ApEne1: wrong number of entries");
static_assert(ListEndsAtItsLastEntry(ApEne1, sizeof ApEne1 / sizeof ApEne1[0]), "ApEne1 has no end entry");

// Underworld level 2: bugs crawl out along their tracks under the air waves;
// the two-part large enemy waits at 8150.
constexpr WaveStruct ApEne2[] = {
    // 2 bugs crawl out of their holes.
    {  200,  1128,   60, BUG, Bug002},
    {  208,  1064,  100, BUG, Bug010},
    // 4 ordinaries sweep in from the right.
    {  350,   290,   80, ORD, Rou001},
    {  356,   290,   80, ORD, Rou001},
    {  362,   290,   80, ORD, Rou001},
    {  368,   290,   80, ORD, Rou001},
    // 2 swingers fall in, swaying after the nearer ship.
    {  498,     0,  -32, SWI, nullptr},
    {  508,     0,  -32, SWI, nullptr},
    // 2 small divers drop and turn on the ships.
    {  644,    40,  -28, SMA, nullptr},
    {  648,   240,  -28, SMA, nullptr},
    // 2 bugs crawl out of their holes.
    {  788,  1064,   20, BUG, Bug018},
    {  796,  1128,   20, BUG, Bug017},
    // 1 masked ordinaries, all but invisible, home in.
    {  930,     0,  -32, MSK, nullptr},
    // A weapon ship: shoot it for a weapon box.
    { 1070,     0,  -44, SHP, nullptr},
    // 4 ordinaries sweep in from the right.
    { 1208,   290,   40, ORD, Rou007},
    { 1214,   290,   40, ORD, Rou007},
    { 1220,   290,   40, ORD, Rou007},
    { 1226,   290,   40, ORD, Rou007},
    // 2 bugs crawl out of their holes.
    { 1345,  1128,   20, BUG, Bug010},
    { 1353,  1320,   20, BUG, Bug017},
    // 2 small divers drop and turn on the ships.
    { 1480,    40,  -28, SMA, nullptr},
    { 1484,   240,  -28, SMA, nullptr},
    // 2 swingers fall in, swaying after the nearer ship.
    { 1613,     0,  -32, SWI, nullptr},
    { 1623,     0,  -32, SWI, nullptr},
    // 1 masked ordinaries, all but invisible, home in.
    { 1744,     0,  -32, MSK, nullptr},
    // 2 bugs crawl out of their holes.
    { 1874,  1320,   20, BUG, Bug018},
    { 1882,  1192,  100, BUG, Bug018},
    // 4 ordinaries sweep in from the right.
    { 2002,   290,   40, ORD, Rou007},
    { 2008,   290,   40, ORD, Rou007},
    { 2014,   290,   40, ORD, Rou007},
    { 2020,   290,   40, ORD, Rou007},
    // 2 swingers fall in, swaying after the nearer ship.
    { 2128,     0,  -32, SWI, nullptr},
    { 2138,     0,  -32, SWI, nullptr},
    // 2 small divers drop and turn on the ships.
    { 2253,    40,  -28, SMA, nullptr},
    { 2257,   240,  -28, SMA, nullptr},
    // 2 bugs crawl out of their holes.
    { 2376,  1192,  100, BUG, Bug008},
    { 2384,  1064,   20, BUG, Bug013},
    // 1 masked ordinaries, all but invisible, home in.
    { 2498,     0,  -32, MSK, nullptr},
    // A weapon ship: shoot it for a weapon box.
    { 2618,     0,  -44, SHP, nullptr},
    // 5 ordinaries sweep in from the left.
    { 2736,   -30,   20, ORD, Rou002},
    { 2742,   -30,   20, ORD, Rou002},
    { 2748,   -30,   20, ORD, Rou002},
    { 2754,   -30,   20, ORD, Rou002},
    { 2760,   -30,   20, ORD, Rou002},
    // 2 bugs crawl out of their holes.
    { 2853,  1192,  100, BUG, Bug010},
    { 2861,  1128,   20, BUG, Bug003},
    // 3 small divers drop and turn on the ships.
    { 2968,    40,  -28, SMA, nullptr},
    { 2972,   140,  -28, SMA, nullptr},
    { 2976,   240,  -28, SMA, nullptr},
    // 2 swingers fall in, swaying after the nearer ship.
    { 3082,     0,  -32, SWI, nullptr},
    { 3092,     0,  -32, SWI, nullptr},
    // 1 masked ordinaries, all but invisible, home in.
    { 3195,     0,  -32, MSK, nullptr},
    // 2 bugs crawl out of their holes.
    { 3306,  1128,   60, BUG, Bug015},
    { 3314,  1128,   20, BUG, Bug006},
    // 5 ordinaries sweep in from the right.
    { 3416,   290,   20, ORD, Rou001},
    { 3422,   290,   20, ORD, Rou001},
    { 3428,   290,   20, ORD, Rou001},
    { 3434,   290,   20, ORD, Rou001},
    { 3440,   290,   20, ORD, Rou001},
    // 2 swingers fall in, swaying after the nearer ship.
    { 3524,     0,  -32, SWI, nullptr},
    { 3534,     0,  -32, SWI, nullptr},
    // 3 small divers drop and turn on the ships.
    { 3631,    40,  -28, SMA, nullptr},
    { 3635,   140,  -28, SMA, nullptr},
    { 3639,   240,  -28, SMA, nullptr},
    // 2 bugs crawl out of their holes.
    { 3736,  1320,  100, BUG, Bug015},
    { 3744,  1256,  100, BUG, Bug009},
    // 1 masked ordinaries, all but invisible, home in.
    { 3840,     0,  -32, MSK, nullptr},
    // A weapon ship: shoot it for a weapon box.
    { 3943,     0,  -44, SHP, nullptr},
    // 5 ordinaries sweep in from the right.
    { 4044,   290,   40, ORD, Rou001},
    { 4050,   290,   40, ORD, Rou001},
    { 4056,   290,   40, ORD, Rou001},
    { 4062,   290,   40, ORD, Rou001},
    { 4068,   290,   40, ORD, Rou001},
    // 3 bugs crawl out of their holes.
    { 4144,  1128,   60, BUG, Bug013},
    { 4152,  1256,   60, BUG, Bug019},
    { 4160,  1256,   20, BUG, Bug012},
    // 3 small divers drop and turn on the ships.
    { 4243,    40,  -28, SMA, nullptr},
    { 4247,   140,  -28, SMA, nullptr},
    { 4251,   240,  -28, SMA, nullptr},
    // 3 swingers fall in, swaying after the nearer ship.
    { 4341,     0,  -32, SWI, nullptr},
    { 4351,     0,  -32, SWI, nullptr},
    { 4361,     0,  -32, SWI, nullptr},
    // 2 masked ordinaries, all but invisible, home in.
    { 4437,     0,  -32, MSK, nullptr},
    { 4457,     0,  -32, MSK, nullptr},
    // 3 bugs crawl out of their holes.
    { 4532,  1192,  100, BUG, Bug002},
    { 4540,  1064,   60, BUG, Bug011},
    { 4548,  1192,   60, BUG, Bug011},
    // 5 ordinaries sweep in from the right.
    { 4626,   290,   40, ORD, Rou007},
    { 4632,   290,   40, ORD, Rou007},
    { 4638,   290,   40, ORD, Rou007},
    { 4644,   290,   40, ORD, Rou007},
    { 4650,   290,   40, ORD, Rou007},
    // 3 swingers fall in, swaying after the nearer ship.
    { 4719,     0,  -32, SWI, nullptr},
    { 4729,     0,  -32, SWI, nullptr},
    { 4739,     0,  -32, SWI, nullptr},
    // 3 small divers drop and turn on the ships.
    { 4810,    40,  -28, SMA, nullptr},
    { 4814,   140,  -28, SMA, nullptr},
    { 4818,   240,  -28, SMA, nullptr},
    // 3 bugs crawl out of their holes.
    { 4900,  1320,   60, BUG, Bug012},
    { 4908,  1256,   60, BUG, Bug010},
    { 4916,  1320,  100, BUG, Bug002},
    // 2 masked ordinaries, all but invisible, home in.
    { 4989,     0,  -32, MSK, nullptr},
    { 5009,     0,  -32, MSK, nullptr},
    // A weapon ship: shoot it for a weapon box.
    { 5077,     0,  -44, SHP, nullptr},
    // 6 ordinaries sweep in from the left.
    { 5164,   -30,   60, ORD, Rou004},
    { 5170,   -30,   60, ORD, Rou004},
    { 5176,   -30,   60, ORD, Rou004},
    { 5182,   -30,   60, ORD, Rou004},
    { 5188,   -30,   60, ORD, Rou004},
    { 5194,   -30,   60, ORD, Rou004},
    // 3 bugs crawl out of their holes.
    { 5250,  1192,   20, BUG, Bug009},
    { 5258,  1256,   60, BUG, Bug013},
    { 5266,  1192,  100, BUG, Bug005},
    // 4 small divers drop and turn on the ships.
    { 5335,    40,  -28, SMA, nullptr},
    { 5339,   106,  -28, SMA, nullptr},
    { 5343,   173,  -28, SMA, nullptr},
    { 5347,   240,  -28, SMA, nullptr},
    // 3 swingers fall in, swaying after the nearer ship.
    { 5419,     0,  -32, SWI, nullptr},
    { 5429,     0,  -32, SWI, nullptr},
    { 5439,     0,  -32, SWI, nullptr},
    // 2 masked ordinaries, all but invisible, home in.
    { 5501,     0,  -32, MSK, nullptr},
    { 5521,     0,  -32, MSK, nullptr},
    // 3 bugs crawl out of their holes.
    { 5582,  1064,   60, BUG, Bug013},
    { 5590,  1256,  100, BUG, Bug015},
    { 5598,  1192,   60, BUG, Bug013},
    // 6 ordinaries sweep in from the left.
    { 5662,   -30,   60, ORD, Rou004},
    { 5668,   -30,   60, ORD, Rou004},
    { 5674,   -30,   60, ORD, Rou004},
    { 5680,   -30,   60, ORD, Rou004},
    { 5686,   -30,   60, ORD, Rou004},
    { 5692,   -30,   60, ORD, Rou004},
    // 3 swingers fall in, swaying after the nearer ship.
    { 5741,     0,  -32, SWI, nullptr},
    { 5751,     0,  -32, SWI, nullptr},
    { 5761,     0,  -32, SWI, nullptr},
    // 4 small divers drop and turn on the ships.
    { 5819,    40,  -28, SMA, nullptr},
    { 5823,   106,  -28, SMA, nullptr},
    { 5827,   173,  -28, SMA, nullptr},
    { 5831,   240,  -28, SMA, nullptr},
    // 3 bugs crawl out of their holes.
    { 5896,  1128,   60, BUG, Bug017},
    { 5904,  1064,  100, BUG, Bug009},
    { 5912,  1320,  100, BUG, Bug008},
    // 2 masked ordinaries, all but invisible, home in.
    { 5972,     0,  -32, MSK, nullptr},
    { 5992,     0,  -32, MSK, nullptr},
    // A weapon ship: shoot it for a weapon box.
    { 6047,     0,  -44, SHP, nullptr},
    // 6 ordinaries sweep in from the right.
    { 6121,   290,   60, ORD, Rou005},
    { 6127,   290,   60, ORD, Rou005},
    { 6133,   290,   60, ORD, Rou005},
    { 6139,   290,   60, ORD, Rou005},
    { 6145,   290,   60, ORD, Rou005},
    { 6151,   290,   60, ORD, Rou005},
    // 3 bugs crawl out of their holes.
    { 6194,  1256,  100, BUG, Bug017},
    { 6202,  1256,   20, BUG, Bug001},
    { 6210,  1192,   60, BUG, Bug011},
    // 3 small divers drop and turn on the ships.
    { 6267,    40,  -28, SMA, nullptr},
    { 6271,   140,  -28, SMA, nullptr},
    { 6275,   240,  -28, SMA, nullptr},
    // The large enemy: the sky is cleared, its puff drawers and its two pieces come.
    { 7698,    -1,    0, ORD, nullptr},
    { 7700,    80,   50, EXP, nullptr},
    { 7700,   180,   70, EXP, nullptr},
    { 7701,  1144,  -39, BIG, nullptr},
    { 7701,  1144,  -87, BIG, nullptr},
    {kWaveEnd, 0, 0, ORD, nullptr},
};
static_assert(sizeof ApEne2 / sizeof ApEne2[0] == 162, "ApEne2: wrong number of entries");
static_assert(ListEndsAtItsLastEntry(ApEne2, sizeof ApEne2 / sizeof ApEne2[0]), "ApEne2 has no end entry");

// Underworld level 3: the densest air waves, masked ordinaries among them, and
// the puff drawers of the ground boss.
constexpr WaveStruct ApEne3[] = {
    // 4 ordinaries sweep in from the left.
    {  200,   -30,   20, ORD, Rou000},
    {  206,   -30,   20, ORD, Rou000},
    {  212,   -30,   20, ORD, Rou000},
    {  218,   -30,   20, ORD, Rou000},
    // 1 masked ordinaries, all but invisible, home in.
    {  350,     0,  -32, MSK, nullptr},
    // 2 small divers drop and turn on the ships.
    {  497,    40,  -28, SMA, nullptr},
    {  501,   240,  -28, SMA, nullptr},
    // 2 swingers fall in, swaying after the nearer ship.
    {  642,     0,  -32, SWI, nullptr},
    {  652,     0,  -32, SWI, nullptr},
    // 4 ordinaries sweep in from the right.
    {  785,   290,   80, ORD, Rou003},
    {  791,   290,   80, ORD, Rou003},
    {  797,   290,   80, ORD, Rou003},
    {  803,   290,   80, ORD, Rou003},
    // A weapon ship: shoot it for a weapon box.
    {  926,     0,  -44, SHP, nullptr},
    // 1 masked ordinaries, all but invisible, home in.
    { 1065,     0,  -32, MSK, nullptr},
    // 2 small divers drop and turn on the ships.
    { 1202,    40,  -28, SMA, nullptr},
    { 1206,   240,  -28, SMA, nullptr},
    // 4 ordinaries sweep in from the right.
    { 1337,   290,   20, ORD, Rou005},
    { 1343,   290,   20, ORD, Rou005},
    { 1349,   290,   20, ORD, Rou005},
    { 1355,   290,   20, ORD, Rou005},
    // 2 swingers fall in, swaying after the nearer ship.
    { 1470,     0,  -32, SWI, nullptr},
    { 1480,     0,  -32, SWI, nullptr},
    // 4 ordinaries sweep in from the right.
    { 1601,   290,   40, ORD, Rou005},
    { 1607,   290,   40, ORD, Rou005},
    { 1613,   290,   40, ORD, Rou005},
    { 1619,   290,   40, ORD, Rou005},
    // 1 masked ordinaries, all but invisible, home in.
    { 1730,     0,  -32, MSK, nullptr},
    // 2 small divers drop and turn on the ships.
    { 1857,    40,  -28, SMA, nullptr},
    { 1861,   240,  -28, SMA, nullptr},
    // 2 swingers fall in, swaying after the nearer ship.
    { 1983,     0,  -32, SWI, nullptr},
    { 1993,     0,  -32, SWI, nullptr},
    // 4 ordinaries sweep in from the right.
    { 2107,   290,   40, ORD, Rou003},
    { 2113,   290,   40, ORD, Rou003},
    { 2119,   290,   40, ORD, Rou003},
    { 2125,   290,   40, ORD, Rou003},
    // A weapon ship: shoot it for a weapon box.
    { 2229,     0,  -44, SHP, nullptr},
    // 1 masked ordinaries, all but invisible, home in.
    { 2349,     0,  -32, MSK, nullptr},
    // 3 small divers drop and turn on the ships.
    { 2468,    40,  -28, SMA, nullptr},
    { 2472,   140,  -28, SMA, nullptr},
    { 2476,   240,  -28, SMA, nullptr},
    // 5 ordinaries sweep in from the right.
    { 2585,   290,   60, ORD, Rou005},
    { 2591,   290,   60, ORD, Rou005},
    { 2597,   290,   60, ORD, Rou005},
    { 2603,   290,   60, ORD, Rou005},
    { 2609,   290,   60, ORD, Rou005},
    // 2 swingers fall in, swaying after the nearer ship.
    { 2700,     0,  -32, SWI, nullptr},
    { 2710,     0,  -32, SWI, nullptr},
    // 5 ordinaries sweep in from the right.
    { 2814,   290,   80, ORD, Rou003},
    { 2820,   290,   80, ORD, Rou003},
    { 2826,   290,   80, ORD, Rou003},
    { 2832,   290,   80, ORD, Rou003},
    { 2838,   290,   80, ORD, Rou003},
    // 1 masked ordinaries, all but invisible, home in.
    { 2926,     0,  -32, MSK, nullptr},
    // 3 small divers drop and turn on the ships.
    { 3036,    40,  -28, SMA, nullptr},
    { 3040,   140,  -28, SMA, nullptr},
    { 3044,   240,  -28, SMA, nullptr},
    // 2 swingers fall in, swaying after the nearer ship.
    { 3145,     0,  -32, SWI, nullptr},
    { 3155,     0,  -32, SWI, nullptr},
    // 5 ordinaries sweep in from the right.
    { 3252,   290,   60, ORD, Rou001},
    { 3258,   290,   60, ORD, Rou001},
    { 3264,   290,   60, ORD, Rou001},
    { 3270,   290,   60, ORD, Rou001},
    { 3276,   290,   60, ORD, Rou001},
    // A weapon ship: shoot it for a weapon box.
    { 3358,     0,  -44, SHP, nullptr},
    // 1 masked ordinaries, all but invisible, home in.
    { 3462,     0,  -32, MSK, nullptr},
    // 3 small divers drop and turn on the ships.
    { 3565,    40,  -28, SMA, nullptr},
    { 3569,   140,  -28, SMA, nullptr},
    { 3573,   240,  -28, SMA, nullptr},
    // 5 ordinaries sweep in from the right.
    { 3666,   290,   20, ORD, Rou003},
    { 3672,   290,   20, ORD, Rou003},
    { 3678,   290,   20, ORD, Rou003},
    { 3684,   290,   20, ORD, Rou003},
    { 3690,   290,   20, ORD, Rou003},
    // 3 swingers fall in, swaying after the nearer ship.
    { 3766,     0,  -32, SWI, nullptr},
    { 3776,     0,  -32, SWI, nullptr},
    { 3786,     0,  -32, SWI, nullptr},
    // 5 ordinaries sweep in from the right.
    { 3864,   290,   40, ORD, Rou005},
    { 3870,   290,   40, ORD, Rou005},
    { 3876,   290,   40, ORD, Rou005},
    { 3882,   290,   40, ORD, Rou005},
    { 3888,   290,   40, ORD, Rou005},
    // 2 masked ordinaries, all but invisible, home in.
    { 3961,     0,  -32, MSK, nullptr},
    { 3981,     0,  -32, MSK, nullptr},
    // 3 small divers drop and turn on the ships.
    { 4056,    40,  -28, SMA, nullptr},
    { 4060,   140,  -28, SMA, nullptr},
    { 4064,   240,  -28, SMA, nullptr},
    // 3 swingers fall in, swaying after the nearer ship.
    { 4150,     0,  -32, SWI, nullptr},
    { 4160,     0,  -32, SWI, nullptr},
    { 4170,     0,  -32, SWI, nullptr},
    // 5 ordinaries sweep in from the right.
    { 4243,   290,   80, ORD, Rou005},
    { 4249,   290,   80, ORD, Rou005},
    { 4255,   290,   80, ORD, Rou005},
    { 4261,   290,   80, ORD, Rou005},
    { 4267,   290,   80, ORD, Rou005},
    // A weapon ship: shoot it for a weapon box.
    { 4334,     0,  -44, SHP, nullptr},
    // 2 masked ordinaries, all but invisible, home in.
    { 4424,     0,  -32, MSK, nullptr},
    { 4444,     0,  -32, MSK, nullptr},
    // 3 small divers drop and turn on the ships.
    { 4513,    40,  -28, SMA, nullptr},
    { 4517,   140,  -28, SMA, nullptr},
    { 4521,   240,  -28, SMA, nullptr},
    // 6 ordinaries sweep in from the right.
    { 4600,   290,   60, ORD, Rou001},
    { 4606,   290,   60, ORD, Rou001},
    { 4612,   290,   60, ORD, Rou001},
    { 4618,   290,   60, ORD, Rou001},
    { 4624,   290,   60, ORD, Rou001},
    { 4630,   290,   60, ORD, Rou001},
    // 3 swingers fall in, swaying after the nearer ship.
    { 4686,     0,  -32, SWI, nullptr},
    { 4696,     0,  -32, SWI, nullptr},
    { 4706,     0,  -32, SWI, nullptr},
    // 6 ordinaries sweep in from the right.
    { 4771,   290,   60, ORD, Rou003},
    { 4777,   290,   60, ORD, Rou003},
    { 4783,   290,   60, ORD, Rou003},
    { 4789,   290,   60, ORD, Rou003},
    { 4795,   290,   60, ORD, Rou003},
    { 4801,   290,   60, ORD, Rou003},
    // 2 masked ordinaries, all but invisible, home in.
    { 4855,     0,  -32, MSK, nullptr},
    { 4875,     0,  -32, MSK, nullptr},
    // 4 small divers drop and turn on the ships.
    { 4937,    40,  -28, SMA, nullptr},
    { 4941,   106,  -28, SMA, nullptr},
    { 4945,   173,  -28, SMA, nullptr},
    { 4949,   240,  -28, SMA, nullptr},
    // 3 swingers fall in, swaying after the nearer ship.
    { 5018,     0,  -32, SWI, nullptr},
    { 5028,     0,  -32, SWI, nullptr},
    { 5038,     0,  -32, SWI, nullptr},
    // 6 ordinaries sweep in from the right.
    { 5098,   290,   60, ORD, Rou001},
    { 5104,   290,   60, ORD, Rou001},
    { 5110,   290,   60, ORD, Rou001},
    { 5116,   290,   60, ORD, Rou001},
    { 5122,   290,   60, ORD, Rou001},
    { 5128,   290,   60, ORD, Rou001},
    // A weapon ship: shoot it for a weapon box.
    { 5177,     0,  -44, SHP, nullptr},
    // 2 masked ordinaries, all but invisible, home in.
    { 5255,     0,  -32, MSK, nullptr},
    { 5275,     0,  -32, MSK, nullptr},
    // 4 small divers drop and turn on the ships.
    { 5332,    40,  -28, SMA, nullptr},
    { 5336,   106,  -28, SMA, nullptr},
    { 5340,   173,  -28, SMA, nullptr},
    { 5344,   240,  -28, SMA, nullptr},
    // 6 ordinaries sweep in from the right.
    { 5408,   290,   40, ORD, Rou007},
    { 5414,   290,   40, ORD, Rou007},
    { 5420,   290,   40, ORD, Rou007},
    { 5426,   290,   40, ORD, Rou007},
    { 5432,   290,   40, ORD, Rou007},
    { 5438,   290,   40, ORD, Rou007},
    // 3 swingers fall in, swaying after the nearer ship.
    { 5483,     0,  -32, SWI, nullptr},
    { 5493,     0,  -32, SWI, nullptr},
    { 5503,     0,  -32, SWI, nullptr},
    // 6 ordinaries sweep in from the left.
    { 5556,   -30,   80, ORD, Rou004},
    { 5562,   -30,   80, ORD, Rou004},
    { 5568,   -30,   80, ORD, Rou004},
    { 5574,   -30,   80, ORD, Rou004},
    { 5580,   -30,   80, ORD, Rou004},
    { 5586,   -30,   80, ORD, Rou004},
    // 2 masked ordinaries, all but invisible, home in.
    { 5628,     0,  -32, MSK, nullptr},
    { 5648,     0,  -32, MSK, nullptr},
    // 4 small divers drop and turn on the ships.
    { 5699,    40,  -28, SMA, nullptr},
    { 5703,   106,  -28, SMA, nullptr},
    { 5707,   173,  -28, SMA, nullptr},
    { 5711,   240,  -28, SMA, nullptr},
    // 3 swingers fall in, swaying after the nearer ship.
    { 5769,     0,  -32, SWI, nullptr},
    { 5779,     0,  -32, SWI, nullptr},
    { 5789,     0,  -32, SWI, nullptr},
    // 6 ordinaries sweep in from the left.
    { 5838,   -30,   20, ORD, Rou000},
    { 5844,   -30,   20, ORD, Rou000},
    { 5850,   -30,   20, ORD, Rou000},
    { 5856,   -30,   20, ORD, Rou000},
    { 5862,   -30,   20, ORD, Rou000},
    { 5868,   -30,   20, ORD, Rou000},
    // A weapon ship: shoot it for a weapon box.
    { 5906,     0,  -44, SHP, nullptr},
    // 2 masked ordinaries, all but invisible, home in.
    { 5973,     0,  -32, MSK, nullptr},
    { 5993,     0,  -32, MSK, nullptr},
    // 4 small divers drop and turn on the ships.
    { 6039,    40,  -28, SMA, nullptr},
    { 6043,   106,  -28, SMA, nullptr},
    { 6047,   173,  -28, SMA, nullptr},
    { 6051,   240,  -28, SMA, nullptr},
    // 6 ordinaries sweep in from the right.
    { 6104,   290,   40, ORD, Rou007},
    { 6110,   290,   40, ORD, Rou007},
    { 6116,   290,   40, ORD, Rou007},
    { 6122,   290,   40, ORD, Rou007},
    { 6128,   290,   40, ORD, Rou007},
    { 6134,   290,   40, ORD, Rou007},
    // 3 swingers fall in, swaying after the nearer ship.
    { 6169,     0,  -32, SWI, nullptr},
    { 6179,     0,  -32, SWI, nullptr},
    { 6189,     0,  -32, SWI, nullptr},
    // 6 ordinaries sweep in from the right.
    { 6233,   290,   60, ORD, Rou001},
    { 6239,   290,   60, ORD, Rou001},
    { 6245,   290,   60, ORD, Rou001},
    { 6251,   290,   60, ORD, Rou001},
    { 6257,   290,   60, ORD, Rou001},
    { 6263,   290,   60, ORD, Rou001},
    // 2 masked ordinaries, all but invisible, home in.
    { 6296,     0,  -32, MSK, nullptr},
    { 6316,     0,  -32, MSK, nullptr},
    // 4 small divers drop and turn on the ships.
    { 6358,    40,  -28, SMA, nullptr},
    { 6362,   106,  -28, SMA, nullptr},
    { 6366,   173,  -28, SMA, nullptr},
    { 6370,   240,  -28, SMA, nullptr},
    // 3 swingers fall in, swaying after the nearer ship.
    { 6419,     0,  -32, SWI, nullptr},
    { 6429,     0,  -32, SWI, nullptr},
    { 6439,     0,  -32, SWI, nullptr},
    // 3 ordinaries sweep in from the right.
    { 6479,   290,   20, ORD, Rou005},
    { 6485,   290,   20, ORD, Rou005},
    { 6491,   290,   20, ORD, Rou005},
    // The ground boss: the sky is cleared and its two puff drawers come.
    { 6894,    -1,    0, ORD, nullptr},
    { 6896,    80,   50, EXP, nullptr},
    { 6896,   180,   70, EXP, nullptr},
    {kWaveEnd, 0, 0, ORD, nullptr},
};
static_assert(sizeof ApEne3 / sizeof ApEne3[0] == 206, "ApEne3: wrong number of entries");
static_assert(ListEndsAtItsLastEntry(ApEne3, sizeof ApEne3 / sizeof ApEne3[0]), "ApEne3 has no end entry");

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
static_assert(ListEndsAtItsLastEntry(ApeAir, sizeof ApeAir / sizeof ApeAir[0]), "ApeAir has no end entry");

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
static_assert(ListEndsAtItsLastEntry(Apenes, sizeof Apenes / sizeof Apenes[0]), "Apenes has no end entry");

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
static_assert(ListEndsAtItsLastEntry(ApeFin, sizeof ApeFin / sizeof ApeFin[0]), "ApeFin has no end entry");

const int ApEne1Count = sizeof ApEne1 / sizeof ApEne1[0];
const int ApEne2Count = sizeof ApEne2 / sizeof ApEne2[0];
const int ApEne3Count = sizeof ApEne3 / sizeof ApEne3[0];
const int ApeAirCount = sizeof ApeAir / sizeof ApeAir[0];
const int ApenesCount = sizeof Apenes / sizeof Apenes[0];
const int ApeFinCount = sizeof ApeFin / sizeof ApeFin[0];
