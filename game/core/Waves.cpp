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
    {  685,    40,  -28, SMA, nullptr},
    {  689,   240,  -28, SMA, nullptr},
    // A weapon ship: shoot it for a weapon box.
    {  821,     0,  -44, SHP, nullptr},
    // 4 ordinaries sweep in from the right.
    {  953,   290,   40, ORD, Rou007},
    {  959,   290,   40, ORD, Rou007},
    {  965,   290,   40, ORD, Rou007},
    {  971,   290,   40, ORD, Rou007},
    // 1 train on the rails below.
    { 1081,  1048,   40, TRA, Tra024},
    // 2 swingers fall in, swaying after the nearer ship.
    { 1205,     0,  -32, SWI, nullptr},
    { 1215,     0,  -32, SWI, nullptr},
    // 1 masked ordinaries, all but invisible, home in.
    { 1325,     0,  -32, MSK, nullptr},
    // 3 small divers drop and turn on the ships.
    { 1441,    40,  -28, SMA, nullptr},
    { 1445,   140,  -28, SMA, nullptr},
    { 1449,   240,  -28, SMA, nullptr},
    // 5 ordinaries sweep in from the left.
    { 1553,   -30,   60, ORD, Rou002},
    { 1559,   -30,   60, ORD, Rou002},
    { 1565,   -30,   60, ORD, Rou002},
    { 1571,   -30,   60, ORD, Rou002},
    { 1577,   -30,   60, ORD, Rou002},
    // 1 train on the rails below.
    { 1662,  1224,  -32, TRA, Tra010},
    // 5 ordinaries sweep in from the right.
    { 1768,   290,   20, ORD, Rou001},
    { 1774,   290,   20, ORD, Rou001},
    { 1780,   290,   20, ORD, Rou001},
    { 1786,   290,   20, ORD, Rou001},
    { 1792,   290,   20, ORD, Rou001},
    // 3 swingers fall in, swaying after the nearer ship.
    { 1870,     0,  -32, SWI, nullptr},
    { 1880,     0,  -32, SWI, nullptr},
    { 1890,     0,  -32, SWI, nullptr},
    // 5 ordinaries sweep in from the left.
    { 1969,   -30,   20, ORD, Rou006},
    { 1975,   -30,   20, ORD, Rou006},
    { 1981,   -30,   20, ORD, Rou006},
    { 1987,   -30,   20, ORD, Rou006},
    { 1993,   -30,   20, ORD, Rou006},
    // 3 small divers drop and turn on the ships.
    { 2065,    40,  -28, SMA, nullptr},
    { 2069,   140,  -28, SMA, nullptr},
    { 2073,   240,  -28, SMA, nullptr},
    // A weapon ship: shoot it for a weapon box.
    { 2158,     0,  -44, SHP, nullptr},
    // 5 ordinaries sweep in from the right.
    { 2248,   290,   40, ORD, Rou003},
    { 2254,   290,   40, ORD, Rou003},
    { 2260,   290,   40, ORD, Rou003},
    { 2266,   290,   40, ORD, Rou003},
    { 2272,   290,   40, ORD, Rou003},
    // 2 trains on the rails below.
    { 2335,  1096,   40, TRA, Tra007},
    { 2365,  1160,    0, TRA, Tra030},
    // 3 swingers fall in, swaying after the nearer ship.
    { 2420,     0,  -32, SWI, nullptr},
    { 2430,     0,  -32, SWI, nullptr},
    { 2440,     0,  -32, SWI, nullptr},
    // 2 masked ordinaries, all but invisible, home in.
    { 2502,     0,  -32, MSK, nullptr},
    { 2522,     0,  -32, MSK, nullptr},
    // 4 small divers drop and turn on the ships.
    { 2581,    40,  -28, SMA, nullptr},
    { 2585,   106,  -28, SMA, nullptr},
    { 2589,   173,  -28, SMA, nullptr},
    { 2593,   240,  -28, SMA, nullptr},
    // 6 ordinaries sweep in from the right.
    { 2658,   290,   20, ORD, Rou001},
    { 2664,   290,   20, ORD, Rou001},
    { 2670,   290,   20, ORD, Rou001},
    { 2676,   290,   20, ORD, Rou001},
    { 2682,   290,   20, ORD, Rou001},
    { 2688,   290,   20, ORD, Rou001},
    // 2 trains on the rails below.
    { 2732,  1288,  -32, TRA, Tra001},
    { 2762,  1048,   40, TRA, Tra002},
    // 6 ordinaries sweep in from the right.
    { 2804,   290,   20, ORD, Rou001},
    { 2810,   290,   20, ORD, Rou001},
    { 2816,   290,   20, ORD, Rou001},
    { 2822,   290,   20, ORD, Rou001},
    { 2828,   290,   20, ORD, Rou001},
    { 2834,   290,   20, ORD, Rou001},
    // 2 swingers fall in, swaying after the nearer ship.
    { 2874,     0,  -32, SWI, nullptr},
    { 2884,     0,  -32, SWI, nullptr},
    // 4 ordinaries sweep in from the right.
    { 3400,   290,   80, ORD, Rou001},
    { 3406,   290,   80, ORD, Rou001},
    { 3412,   290,   80, ORD, Rou001},
    { 3418,   290,   80, ORD, Rou001},
    // 2 small divers drop and turn on the ships.
    { 3550,    40,  -28, SMA, nullptr},
    { 3554,   240,  -28, SMA, nullptr},
    // 2 swingers fall in, swaying after the nearer ship.
    { 3691,     0,  -32, SWI, nullptr},
    { 3701,     0,  -32, SWI, nullptr},
    // 1 train on the rails below.
    { 3823,  1096,    0, TRA, Tra027},
    // A weapon ship: shoot it for a weapon box.
    { 3947,     0,  -44, SHP, nullptr},
    // 1 masked ordinaries, all but invisible, home in.
    { 4064,     0,  -32, MSK, nullptr},
    // 5 ordinaries sweep in from the right.
    { 4174,   290,   80, ORD, Rou003},
    { 4180,   290,   80, ORD, Rou003},
    { 4186,   290,   80, ORD, Rou003},
    { 4192,   290,   80, ORD, Rou003},
    { 4198,   290,   80, ORD, Rou003},
    // 3 small divers drop and turn on the ships.
    { 4278,    40,  -28, SMA, nullptr},
    { 4282,   140,  -28, SMA, nullptr},
    { 4286,   240,  -28, SMA, nullptr},
    // 1 train on the rails below.
    { 4375,  1048,  -32, TRA, Tra002},
    // 3 swingers fall in, swaying after the nearer ship.
    { 4467,     0,  -32, SWI, nullptr},
    { 4477,     0,  -32, SWI, nullptr},
    { 4487,     0,  -32, SWI, nullptr},
    // 6 ordinaries sweep in from the left.
    { 4553,   -30,   20, ORD, Rou002},
    { 4559,   -30,   20, ORD, Rou002},
    { 4565,   -30,   20, ORD, Rou002},
    { 4571,   -30,   20, ORD, Rou002},
    { 4577,   -30,   20, ORD, Rou002},
    { 4583,   -30,   20, ORD, Rou002},
    // 4 small divers drop and turn on the ships.
    { 4634,    40,  -28, SMA, nullptr},
    { 4638,   106,  -28, SMA, nullptr},
    { 4642,   173,  -28, SMA, nullptr},
    { 4646,   240,  -28, SMA, nullptr},
    // 2 swingers fall in, swaying after the nearer ship.
    { 4710,     0,  -32, SWI, nullptr},
    { 4720,     0,  -32, SWI, nullptr},
    // 2 small divers drop and turn on the ships.
    { 5100,    40,  -28, SMA, nullptr},
    { 5104,   240,  -28, SMA, nullptr},
    // 4 ordinaries sweep in from the left.
    { 5250,   -30,   60, ORD, Rou000},
    { 5256,   -30,   60, ORD, Rou000},
    { 5262,   -30,   60, ORD, Rou000},
    { 5268,   -30,   60, ORD, Rou000},
    // 2 swingers fall in, swaying after the nearer ship.
    { 5393,     0,  -32, SWI, nullptr},
    { 5403,     0,  -32, SWI, nullptr},
    // 1 masked ordinaries, all but invisible, home in.
    { 5530,     0,  -32, MSK, nullptr},
    // 1 train on the rails below.
    { 5661,  1288,    0, TRA, Tra011},
    // 4 ordinaries sweep in from the right.
    { 5786,   290,   20, ORD, Rou007},
    { 5792,   290,   20, ORD, Rou007},
    { 5798,   290,   20, ORD, Rou007},
    { 5804,   290,   20, ORD, Rou007},
    // A weapon ship: shoot it for a weapon box.
    { 5906,     0,  -44, SHP, nullptr},
    // 3 small divers drop and turn on the ships.
    { 6021,    40,  -28, SMA, nullptr},
    { 6025,   140,  -28, SMA, nullptr},
    { 6029,   240,  -28, SMA, nullptr},
    // 2 swingers fall in, swaying after the nearer ship.
    { 6131,     0,  -32, SWI, nullptr},
    { 6141,     0,  -32, SWI, nullptr},
    // 1 train on the rails below.
    { 6236,  1048,   40, TRA, Tra005},
    // 2 masked ordinaries, all but invisible, home in.
    { 6336,     0,  -32, MSK, nullptr},
    { 6356,     0,  -32, MSK, nullptr},
    // 3 small divers drop and turn on the ships.
    { 6432,    40,  -28, SMA, nullptr},
    { 6436,   140,  -28, SMA, nullptr},
    { 6440,   240,  -28, SMA, nullptr},
    // 5 ordinaries sweep in from the left.
    { 6524,   -30,   80, ORD, Rou000},
    { 6530,   -30,   80, ORD, Rou000},
    { 6536,   -30,   80, ORD, Rou000},
    { 6542,   -30,   80, ORD, Rou000},
    { 6548,   -30,   80, ORD, Rou000},
    // 3 swingers fall in, swaying after the nearer ship.
    { 6612,     0,  -32, SWI, nullptr},
    { 6622,     0,  -32, SWI, nullptr},
    { 6632,     0,  -32, SWI, nullptr},
    // 2 masked ordinaries, all but invisible, home in.
    { 6696,     0,  -32, MSK, nullptr},
    { 6716,     0,  -32, MSK, nullptr},
    // 2 trains on the rails below.
    { 6777,  1224,    0, TRA, Tra000},
    { 6807,  1096,  -32, TRA, Tra025},
    // 6 ordinaries sweep in from the left.
    { 6854,   -30,   80, ORD, Rou006},
    { 6860,   -30,   80, ORD, Rou006},
    { 6866,   -30,   80, ORD, Rou006},
    { 6872,   -30,   80, ORD, Rou006},
    { 6878,   -30,   80, ORD, Rou006},
    { 6884,   -30,   80, ORD, Rou006},
    // A weapon ship: shoot it for a weapon box.
    { 6928,     0,  -44, SHP, nullptr},
    // 2 small divers drop and turn on the ships.
    { 6999,    40,  -28, SMA, nullptr},
    { 7003,   240,  -28, SMA, nullptr},
    // 4 ordinaries sweep in from the left.
    { 7400,   -30,   20, ORD, Rou006},
    { 7406,   -30,   20, ORD, Rou006},
    { 7412,   -30,   20, ORD, Rou006},
    { 7418,   -30,   20, ORD, Rou006},
    // 2 swingers fall in, swaying after the nearer ship.
    { 7550,     0,  -32, SWI, nullptr},
    { 7560,     0,  -32, SWI, nullptr},
    // 2 small divers drop and turn on the ships.
    { 7679,    40,  -28, SMA, nullptr},
    { 7683,   240,  -28, SMA, nullptr},
    {kWaveEnd, 0, 0, ORD, nullptr},
};
static_assert(sizeof PrEne0 / sizeof PrEne0[0] == 175, "PrEne0: wrong number of entries");
static_assert(ListEndsAtItsLastEntry(PrEne0, sizeof PrEne0 / sizeof PrEne0[0]), "PrEne0 has no end entry");

// Underworld level 1: SCARPIOs join the air waves; the large enemy comes twice,
// the scroll holding at 3100 and 8150 until it is destroyed.
constexpr WaveStruct ApEne1[] = {
    // 4 ordinaries sweep in from the right.
    {  200,   290,   20, ORD, Rou003},
    {  206,   290,   20, ORD, Rou003},
    {  212,   290,   20, ORD, Rou003},
    {  218,   290,   20, ORD, Rou003},
    // 2 swingers fall in, swaying after the nearer ship.
    {  350,     0,  -32, SWI, nullptr},
    {  360,     0,  -32, SWI, nullptr},
    // 2 small divers drop and turn on the ships.
    {  493,    40,  -28, SMA, nullptr},
    {  497,   240,  -28, SMA, nullptr},
    // 4 ordinaries sweep in from the left.
    {  630,   -30,   20, ORD, Rou006},
    {  636,   -30,   20, ORD, Rou006},
    {  642,   -30,   20, ORD, Rou006},
    {  648,   -30,   20, ORD, Rou006},
    // A weapon ship: shoot it for a weapon box.
    {  762,     0,  -44, SHP, nullptr},
    // A SCARPIO crawls down after the higher ship.
    {  888,   180,  -50, SCA, nullptr},
    // 2 swingers fall in, swaying after the nearer ship.
    { 1009,     0,  -32, SWI, nullptr},
    { 1019,     0,  -32, SWI, nullptr},
    // 5 ordinaries sweep in from the left.
    { 1125,   -30,   80, ORD, Rou002},
    { 1131,   -30,   80, ORD, Rou002},
    { 1137,   -30,   80, ORD, Rou002},
    { 1143,   -30,   80, ORD, Rou002},
    { 1149,   -30,   80, ORD, Rou002},
    // 3 small divers drop and turn on the ships.
    { 1236,    40,  -28, SMA, nullptr},
    { 1240,   140,  -28, SMA, nullptr},
    { 1244,   240,  -28, SMA, nullptr},
    // 5 ordinaries sweep in from the right.
    { 1343,   290,   20, ORD, Rou003},
    { 1349,   290,   20, ORD, Rou003},
    { 1355,   290,   20, ORD, Rou003},
    { 1361,   290,   20, ORD, Rou003},
    { 1367,   290,   20, ORD, Rou003},
    // 3 swingers fall in, swaying after the nearer ship.
    { 1445,     0,  -32, SWI, nullptr},
    { 1455,     0,  -32, SWI, nullptr},
    { 1465,     0,  -32, SWI, nullptr},
    // 3 small divers drop and turn on the ships.
    { 1543,    40,  -28, SMA, nullptr},
    { 1547,   140,  -28, SMA, nullptr},
    { 1551,   240,  -28, SMA, nullptr},
    // 5 ordinaries sweep in from the right.
    { 1637,   290,   40, ORD, Rou005},
    { 1643,   290,   40, ORD, Rou005},
    { 1649,   290,   40, ORD, Rou005},
    { 1655,   290,   40, ORD, Rou005},
    { 1661,   290,   40, ORD, Rou005},
    // A weapon ship: shoot it for a weapon box.
    { 1727,     0,  -44, SHP, nullptr},
    // A SCARPIO crawls down after the higher ship.
    { 1813,   120,  -50, SCA, nullptr},
    // 3 swingers fall in, swaying after the nearer ship.
    { 1896,     0,  -32, SWI, nullptr},
    { 1906,     0,  -32, SWI, nullptr},
    { 1916,     0,  -32, SWI, nullptr},
    // 6 ordinaries sweep in from the right.
    { 1975,   290,   40, ORD, Rou003},
    { 1981,   290,   40, ORD, Rou003},
    { 1987,   290,   40, ORD, Rou003},
    { 1993,   290,   40, ORD, Rou003},
    { 1999,   290,   40, ORD, Rou003},
    { 2005,   290,   40, ORD, Rou003},
    // 4 small divers drop and turn on the ships.
    { 2051,    40,  -28, SMA, nullptr},
    { 2055,   106,  -28, SMA, nullptr},
    { 2059,   173,  -28, SMA, nullptr},
    { 2063,   240,  -28, SMA, nullptr},
    // 6 ordinaries sweep in from the left.
    { 2124,   -30,   40, ORD, Rou002},
    { 2130,   -30,   40, ORD, Rou002},
    { 2136,   -30,   40, ORD, Rou002},
    { 2142,   -30,   40, ORD, Rou002},
    { 2148,   -30,   40, ORD, Rou002},
    { 2154,   -30,   40, ORD, Rou002},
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
    { 2325,   290,   80, ORD, Rou003},
    { 2331,   290,   80, ORD, Rou003},
    { 2337,   290,   80, ORD, Rou003},
    { 2343,   290,   80, ORD, Rou003},
    { 2349,   290,   80, ORD, Rou003},
    { 2355,   290,   80, ORD, Rou003},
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
    { 3150,    60,  -50, SCA, nullptr},
    // 4 ordinaries sweep in from the right.
    { 3300,   290,   60, ORD, Rou003},
    { 3306,   290,   60, ORD, Rou003},
    { 3312,   290,   60, ORD, Rou003},
    { 3318,   290,   60, ORD, Rou003},
    // 2 small divers drop and turn on the ships.
    { 3446,    40,  -28, SMA, nullptr},
    { 3450,   240,  -28, SMA, nullptr},
    // 2 swingers fall in, swaying after the nearer ship.
    { 3589,     0,  -32, SWI, nullptr},
    { 3599,     0,  -32, SWI, nullptr},
    // A weapon ship: shoot it for a weapon box.
    { 3729,     0,  -44, SHP, nullptr},
    // 4 ordinaries sweep in from the left.
    { 3866,   -30,   80, ORD, Rou004},
    { 3872,   -30,   80, ORD, Rou004},
    { 3878,   -30,   80, ORD, Rou004},
    { 3884,   -30,   80, ORD, Rou004},
    // A SCARPIO crawls down after the higher ship.
    { 4001,   180,  -50, SCA, nullptr},
    // 2 small divers drop and turn on the ships.
    { 4133,    40,  -28, SMA, nullptr},
    { 4137,   240,  -28, SMA, nullptr},
    // 2 swingers fall in, swaying after the nearer ship.
    { 4262,     0,  -32, SWI, nullptr},
    { 4272,     0,  -32, SWI, nullptr},
    // A SCARPIO crawls down after the higher ship.
    { 4388,   120,  -50, SCA, nullptr},
    // 4 ordinaries sweep in from the right.
    { 4512,   290,   40, ORD, Rou005},
    { 4518,   290,   40, ORD, Rou005},
    { 4524,   290,   40, ORD, Rou005},
    { 4530,   290,   40, ORD, Rou005},
    // 2 small divers drop and turn on the ships.
    { 4633,    40,  -28, SMA, nullptr},
    { 4637,   240,  -28, SMA, nullptr},
    // 2 swingers fall in, swaying after the nearer ship.
    { 4752,     0,  -32, SWI, nullptr},
    { 4762,     0,  -32, SWI, nullptr},
    // A weapon ship: shoot it for a weapon box.
    { 4868,     0,  -44, SHP, nullptr},
    // 5 ordinaries sweep in from the left.
    { 4982,   -30,   60, ORD, Rou004},
    { 4988,   -30,   60, ORD, Rou004},
    { 4994,   -30,   60, ORD, Rou004},
    { 5000,   -30,   60, ORD, Rou004},
    { 5006,   -30,   60, ORD, Rou004},
    // A SCARPIO crawls down after the higher ship.
    { 5093,   180,  -50, SCA, nullptr},
    // 3 small divers drop and turn on the ships.
    { 5202,    40,  -28, SMA, nullptr},
    { 5206,   140,  -28, SMA, nullptr},
    { 5210,   240,  -28, SMA, nullptr},
    // 2 swingers fall in, swaying after the nearer ship.
    { 5309,     0,  -32, SWI, nullptr},
    { 5319,     0,  -32, SWI, nullptr},
    // A SCARPIO crawls down after the higher ship.
    { 5413,    60,  -50, SCA, nullptr},
    // 5 ordinaries sweep in from the left.
    { 5515,   -30,   80, ORD, Rou006},
    { 5521,   -30,   80, ORD, Rou006},
    { 5527,   -30,   80, ORD, Rou006},
    { 5533,   -30,   80, ORD, Rou006},
    { 5539,   -30,   80, ORD, Rou006},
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
    {  200,  1192,   60, BUG, Bug007},
    {  208,  1192,   20, BUG, Bug008},
    // 4 ordinaries sweep in from the right.
    {  350,   290,   20, ORD, Rou001},
    {  356,   290,   20, ORD, Rou001},
    {  362,   290,   20, ORD, Rou001},
    {  368,   290,   20, ORD, Rou001},
    // 2 swingers fall in, swaying after the nearer ship.
    {  498,     0,  -32, SWI, nullptr},
    {  508,     0,  -32, SWI, nullptr},
    // 2 small divers drop and turn on the ships.
    {  644,    40,  -28, SMA, nullptr},
    {  648,   240,  -28, SMA, nullptr},
    // 2 bugs crawl out of their holes.
    {  788,  1192,   20, BUG, Bug013},
    {  796,  1064,   20, BUG, Bug018},
    // 1 masked ordinaries, all but invisible, home in.
    {  930,     0,  -32, MSK, nullptr},
    // A weapon ship: shoot it for a weapon box.
    { 1070,     0,  -44, SHP, nullptr},
    // 4 ordinaries sweep in from the left.
    { 1208,   -30,   40, ORD, Rou002},
    { 1214,   -30,   40, ORD, Rou002},
    { 1220,   -30,   40, ORD, Rou002},
    { 1226,   -30,   40, ORD, Rou002},
    // 2 bugs crawl out of their holes.
    { 1345,  1320,   60, BUG, Bug007},
    { 1353,  1128,   20, BUG, Bug010},
    // 2 small divers drop and turn on the ships.
    { 1480,    40,  -28, SMA, nullptr},
    { 1484,   240,  -28, SMA, nullptr},
    // 2 swingers fall in, swaying after the nearer ship.
    { 1613,     0,  -32, SWI, nullptr},
    { 1623,     0,  -32, SWI, nullptr},
    // 1 masked ordinaries, all but invisible, home in.
    { 1744,     0,  -32, MSK, nullptr},
    // 2 bugs crawl out of their holes.
    { 1874,  1320,   20, BUG, Bug017},
    { 1882,  1320,   20, BUG, Bug018},
    // 4 ordinaries sweep in from the right.
    { 2002,   290,   80, ORD, Rou005},
    { 2008,   290,   80, ORD, Rou005},
    { 2014,   290,   80, ORD, Rou005},
    { 2020,   290,   80, ORD, Rou005},
    // 2 swingers fall in, swaying after the nearer ship.
    { 2128,     0,  -32, SWI, nullptr},
    { 2138,     0,  -32, SWI, nullptr},
    // 2 small divers drop and turn on the ships.
    { 2253,    40,  -28, SMA, nullptr},
    { 2257,   240,  -28, SMA, nullptr},
    // 2 bugs crawl out of their holes.
    { 2376,  1320,  100, BUG, Bug004},
    { 2384,  1192,  100, BUG, Bug008},
    // 1 masked ordinaries, all but invisible, home in.
    { 2498,     0,  -32, MSK, nullptr},
    // A weapon ship: shoot it for a weapon box.
    { 2618,     0,  -44, SHP, nullptr},
    // 5 ordinaries sweep in from the right.
    { 2736,   290,   40, ORD, Rou001},
    { 2742,   290,   40, ORD, Rou001},
    { 2748,   290,   40, ORD, Rou001},
    { 2754,   290,   40, ORD, Rou001},
    { 2760,   290,   40, ORD, Rou001},
    // 2 bugs crawl out of their holes.
    { 2853,  1256,   20, BUG, Bug002},
    { 2861,  1192,  100, BUG, Bug010},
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
    { 3306,  1128,   20, BUG, Bug003},
    { 3314,  1128,   60, BUG, Bug015},
    // 5 ordinaries sweep in from the right.
    { 3416,   290,   20, ORD, Rou003},
    { 3422,   290,   20, ORD, Rou003},
    { 3428,   290,   20, ORD, Rou003},
    { 3434,   290,   20, ORD, Rou003},
    { 3440,   290,   20, ORD, Rou003},
    // 2 swingers fall in, swaying after the nearer ship.
    { 3524,     0,  -32, SWI, nullptr},
    { 3534,     0,  -32, SWI, nullptr},
    // 3 small divers drop and turn on the ships.
    { 3631,    40,  -28, SMA, nullptr},
    { 3635,   140,  -28, SMA, nullptr},
    { 3639,   240,  -28, SMA, nullptr},
    // 2 bugs crawl out of their holes.
    { 3736,  1128,  100, BUG, Bug002},
    { 3744,  1320,   20, BUG, Bug018},
    // 1 masked ordinaries, all but invisible, home in.
    { 3840,     0,  -32, MSK, nullptr},
    // A weapon ship: shoot it for a weapon box.
    { 3943,     0,  -44, SHP, nullptr},
    // 5 ordinaries sweep in from the right.
    { 4044,   290,   80, ORD, Rou007},
    { 4050,   290,   80, ORD, Rou007},
    { 4056,   290,   80, ORD, Rou007},
    { 4062,   290,   80, ORD, Rou007},
    { 4068,   290,   80, ORD, Rou007},
    // 3 bugs crawl out of their holes.
    { 4144,  1320,   60, BUG, Bug003},
    { 4152,  1128,   20, BUG, Bug008},
    { 4160,  1256,   60, BUG, Bug012},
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
    { 4532,  1320,   60, BUG, Bug000},
    { 4540,  1256,   60, BUG, Bug018},
    { 4548,  1064,  100, BUG, Bug001},
    // 5 ordinaries sweep in from the left.
    { 4626,   -30,   60, ORD, Rou004},
    { 4632,   -30,   60, ORD, Rou004},
    { 4638,   -30,   60, ORD, Rou004},
    { 4644,   -30,   60, ORD, Rou004},
    { 4650,   -30,   60, ORD, Rou004},
    // 3 swingers fall in, swaying after the nearer ship.
    { 4719,     0,  -32, SWI, nullptr},
    { 4729,     0,  -32, SWI, nullptr},
    { 4739,     0,  -32, SWI, nullptr},
    // 3 small divers drop and turn on the ships.
    { 4810,    40,  -28, SMA, nullptr},
    { 4814,   140,  -28, SMA, nullptr},
    { 4818,   240,  -28, SMA, nullptr},
    // 3 bugs crawl out of their holes.
    { 4900,  1192,   60, BUG, Bug011},
    { 4908,  1256,  100, BUG, Bug004},
    { 4916,  1320,   60, BUG, Bug012},
    // 2 masked ordinaries, all but invisible, home in.
    { 4989,     0,  -32, MSK, nullptr},
    { 5009,     0,  -32, MSK, nullptr},
    // A weapon ship: shoot it for a weapon box.
    { 5077,     0,  -44, SHP, nullptr},
    // 6 ordinaries sweep in from the right.
    { 5164,   290,   80, ORD, Rou007},
    { 5170,   290,   80, ORD, Rou007},
    { 5176,   290,   80, ORD, Rou007},
    { 5182,   290,   80, ORD, Rou007},
    { 5188,   290,   80, ORD, Rou007},
    { 5194,   290,   80, ORD, Rou007},
    // 3 bugs crawl out of their holes.
    { 5250,  1192,  100, BUG, Bug002},
    { 5258,  1192,   60, BUG, Bug009},
    { 5266,  1128,   60, BUG, Bug014},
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
    { 5582,  1256,   60, BUG, Bug010},
    { 5590,  1128,   20, BUG, Bug013},
    { 5598,  1256,   60, BUG, Bug015},
    // 6 ordinaries sweep in from the left.
    { 5662,   -30,   80, ORD, Rou004},
    { 5668,   -30,   80, ORD, Rou004},
    { 5674,   -30,   80, ORD, Rou004},
    { 5680,   -30,   80, ORD, Rou004},
    { 5686,   -30,   80, ORD, Rou004},
    { 5692,   -30,   80, ORD, Rou004},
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
    { 5896,  1256,   60, BUG, Bug016},
    { 5904,  1320,   60, BUG, Bug007},
    { 5912,  1256,  100, BUG, Bug001},
    // 2 masked ordinaries, all but invisible, home in.
    { 5972,     0,  -32, MSK, nullptr},
    { 5992,     0,  -32, MSK, nullptr},
    // A weapon ship: shoot it for a weapon box.
    { 6047,     0,  -44, SHP, nullptr},
    // 6 ordinaries sweep in from the left.
    { 6121,   -30,   60, ORD, Rou004},
    { 6127,   -30,   60, ORD, Rou004},
    { 6133,   -30,   60, ORD, Rou004},
    { 6139,   -30,   60, ORD, Rou004},
    { 6145,   -30,   60, ORD, Rou004},
    { 6151,   -30,   60, ORD, Rou004},
    // 3 bugs crawl out of their holes.
    { 6194,  1320,  100, BUG, Bug010},
    { 6202,  1192,   60, BUG, Bug017},
    { 6210,  1256,   20, BUG, Bug001},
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
    // 4 ordinaries sweep in from the right.
    {  200,   290,   80, ORD, Rou005},
    {  206,   290,   80, ORD, Rou005},
    {  212,   290,   80, ORD, Rou005},
    {  218,   290,   80, ORD, Rou005},
    // 1 masked ordinaries, all but invisible, home in.
    {  350,     0,  -32, MSK, nullptr},
    // 2 small divers drop and turn on the ships.
    {  497,    40,  -28, SMA, nullptr},
    {  501,   240,  -28, SMA, nullptr},
    // 2 swingers fall in, swaying after the nearer ship.
    {  642,     0,  -32, SWI, nullptr},
    {  652,     0,  -32, SWI, nullptr},
    // 4 ordinaries sweep in from the right.
    {  785,   290,   20, ORD, Rou005},
    {  791,   290,   20, ORD, Rou005},
    {  797,   290,   20, ORD, Rou005},
    {  803,   290,   20, ORD, Rou005},
    // A weapon ship: shoot it for a weapon box.
    {  926,     0,  -44, SHP, nullptr},
    // 1 masked ordinaries, all but invisible, home in.
    { 1065,     0,  -32, MSK, nullptr},
    // 2 small divers drop and turn on the ships.
    { 1202,    40,  -28, SMA, nullptr},
    { 1206,   240,  -28, SMA, nullptr},
    // 4 ordinaries sweep in from the left.
    { 1337,   -30,   40, ORD, Rou000},
    { 1343,   -30,   40, ORD, Rou000},
    { 1349,   -30,   40, ORD, Rou000},
    { 1355,   -30,   40, ORD, Rou000},
    // 2 swingers fall in, swaying after the nearer ship.
    { 1470,     0,  -32, SWI, nullptr},
    { 1480,     0,  -32, SWI, nullptr},
    // 4 ordinaries sweep in from the left.
    { 1601,   -30,   60, ORD, Rou006},
    { 1607,   -30,   60, ORD, Rou006},
    { 1613,   -30,   60, ORD, Rou006},
    { 1619,   -30,   60, ORD, Rou006},
    // 1 masked ordinaries, all but invisible, home in.
    { 1730,     0,  -32, MSK, nullptr},
    // 2 small divers drop and turn on the ships.
    { 1857,    40,  -28, SMA, nullptr},
    { 1861,   240,  -28, SMA, nullptr},
    // 2 swingers fall in, swaying after the nearer ship.
    { 1983,     0,  -32, SWI, nullptr},
    { 1993,     0,  -32, SWI, nullptr},
    // 4 ordinaries sweep in from the left.
    { 2107,   -30,   60, ORD, Rou000},
    { 2113,   -30,   60, ORD, Rou000},
    { 2119,   -30,   60, ORD, Rou000},
    { 2125,   -30,   60, ORD, Rou000},
    // A weapon ship: shoot it for a weapon box.
    { 2229,     0,  -44, SHP, nullptr},
    // 1 masked ordinaries, all but invisible, home in.
    { 2349,     0,  -32, MSK, nullptr},
    // 3 small divers drop and turn on the ships.
    { 2468,    40,  -28, SMA, nullptr},
    { 2472,   140,  -28, SMA, nullptr},
    { 2476,   240,  -28, SMA, nullptr},
    // 5 ordinaries sweep in from the right.
    { 2585,   290,   40, ORD, Rou003},
    { 2591,   290,   40, ORD, Rou003},
    { 2597,   290,   40, ORD, Rou003},
    { 2603,   290,   40, ORD, Rou003},
    { 2609,   290,   40, ORD, Rou003},
    // 2 swingers fall in, swaying after the nearer ship.
    { 2700,     0,  -32, SWI, nullptr},
    { 2710,     0,  -32, SWI, nullptr},
    // 5 ordinaries sweep in from the right.
    { 2814,   290,   60, ORD, Rou003},
    { 2820,   290,   60, ORD, Rou003},
    { 2826,   290,   60, ORD, Rou003},
    { 2832,   290,   60, ORD, Rou003},
    { 2838,   290,   60, ORD, Rou003},
    // 1 masked ordinaries, all but invisible, home in.
    { 2926,     0,  -32, MSK, nullptr},
    // 3 small divers drop and turn on the ships.
    { 3036,    40,  -28, SMA, nullptr},
    { 3040,   140,  -28, SMA, nullptr},
    { 3044,   240,  -28, SMA, nullptr},
    // 2 swingers fall in, swaying after the nearer ship.
    { 3145,     0,  -32, SWI, nullptr},
    { 3155,     0,  -32, SWI, nullptr},
    // 5 ordinaries sweep in from the left.
    { 3252,   -30,   40, ORD, Rou004},
    { 3258,   -30,   40, ORD, Rou004},
    { 3264,   -30,   40, ORD, Rou004},
    { 3270,   -30,   40, ORD, Rou004},
    { 3276,   -30,   40, ORD, Rou004},
    // A weapon ship: shoot it for a weapon box.
    { 3358,     0,  -44, SHP, nullptr},
    // 1 masked ordinaries, all but invisible, home in.
    { 3462,     0,  -32, MSK, nullptr},
    // 3 small divers drop and turn on the ships.
    { 3565,    40,  -28, SMA, nullptr},
    { 3569,   140,  -28, SMA, nullptr},
    { 3573,   240,  -28, SMA, nullptr},
    // 5 ordinaries sweep in from the right.
    { 3666,   290,   20, ORD, Rou007},
    { 3672,   290,   20, ORD, Rou007},
    { 3678,   290,   20, ORD, Rou007},
    { 3684,   290,   20, ORD, Rou007},
    { 3690,   290,   20, ORD, Rou007},
    // 3 swingers fall in, swaying after the nearer ship.
    { 3766,     0,  -32, SWI, nullptr},
    { 3776,     0,  -32, SWI, nullptr},
    { 3786,     0,  -32, SWI, nullptr},
    // 5 ordinaries sweep in from the left.
    { 3864,   -30,   40, ORD, Rou004},
    { 3870,   -30,   40, ORD, Rou004},
    { 3876,   -30,   40, ORD, Rou004},
    { 3882,   -30,   40, ORD, Rou004},
    { 3888,   -30,   40, ORD, Rou004},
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
    { 4243,   290,   60, ORD, Rou001},
    { 4249,   290,   60, ORD, Rou001},
    { 4255,   290,   60, ORD, Rou001},
    { 4261,   290,   60, ORD, Rou001},
    { 4267,   290,   60, ORD, Rou001},
    // A weapon ship: shoot it for a weapon box.
    { 4334,     0,  -44, SHP, nullptr},
    // 2 masked ordinaries, all but invisible, home in.
    { 4424,     0,  -32, MSK, nullptr},
    { 4444,     0,  -32, MSK, nullptr},
    // 3 small divers drop and turn on the ships.
    { 4513,    40,  -28, SMA, nullptr},
    { 4517,   140,  -28, SMA, nullptr},
    { 4521,   240,  -28, SMA, nullptr},
    // 6 ordinaries sweep in from the left.
    { 4600,   -30,   60, ORD, Rou002},
    { 4606,   -30,   60, ORD, Rou002},
    { 4612,   -30,   60, ORD, Rou002},
    { 4618,   -30,   60, ORD, Rou002},
    { 4624,   -30,   60, ORD, Rou002},
    { 4630,   -30,   60, ORD, Rou002},
    // 3 swingers fall in, swaying after the nearer ship.
    { 4686,     0,  -32, SWI, nullptr},
    { 4696,     0,  -32, SWI, nullptr},
    { 4706,     0,  -32, SWI, nullptr},
    // 6 ordinaries sweep in from the left.
    { 4771,   -30,   20, ORD, Rou006},
    { 4777,   -30,   20, ORD, Rou006},
    { 4783,   -30,   20, ORD, Rou006},
    { 4789,   -30,   20, ORD, Rou006},
    { 4795,   -30,   20, ORD, Rou006},
    { 4801,   -30,   20, ORD, Rou006},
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
    { 5098,   290,   40, ORD, Rou005},
    { 5104,   290,   40, ORD, Rou005},
    { 5110,   290,   40, ORD, Rou005},
    { 5116,   290,   40, ORD, Rou005},
    { 5122,   290,   40, ORD, Rou005},
    { 5128,   290,   40, ORD, Rou005},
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
    { 5408,   290,   20, ORD, Rou005},
    { 5414,   290,   20, ORD, Rou005},
    { 5420,   290,   20, ORD, Rou005},
    { 5426,   290,   20, ORD, Rou005},
    { 5432,   290,   20, ORD, Rou005},
    { 5438,   290,   20, ORD, Rou005},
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
    { 5838,   -30,   60, ORD, Rou002},
    { 5844,   -30,   60, ORD, Rou002},
    { 5850,   -30,   60, ORD, Rou002},
    { 5856,   -30,   60, ORD, Rou002},
    { 5862,   -30,   60, ORD, Rou002},
    { 5868,   -30,   60, ORD, Rou002},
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
    { 6104,   290,   20, ORD, Rou007},
    { 6110,   290,   20, ORD, Rou007},
    { 6116,   290,   20, ORD, Rou007},
    { 6122,   290,   20, ORD, Rou007},
    { 6128,   290,   20, ORD, Rou007},
    { 6134,   290,   20, ORD, Rou007},
    // 3 swingers fall in, swaying after the nearer ship.
    { 6169,     0,  -32, SWI, nullptr},
    { 6179,     0,  -32, SWI, nullptr},
    { 6189,     0,  -32, SWI, nullptr},
    // 6 ordinaries sweep in from the right.
    { 6233,   290,   80, ORD, Rou001},
    { 6239,   290,   80, ORD, Rou001},
    { 6245,   290,   80, ORD, Rou001},
    { 6251,   290,   80, ORD, Rou001},
    { 6257,   290,   80, ORD, Rou001},
    { 6263,   290,   80, ORD, Rou001},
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
    // 3 ordinaries sweep in from the left.
    { 6479,   -30,   20, ORD, Rou002},
    { 6485,   -30,   20, ORD, Rou002},
    { 6491,   -30,   20, ORD, Rou002},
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
