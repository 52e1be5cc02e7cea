#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "oslib/clib/time.h"
#include "tests/support/TestSupport.h"

namespace {

uint32_t Temper(uint32_t y)
{
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

// Python's random module holds a reference MT19937. Given a state with its
// position at the end, it twists once and returns the block in ascending order.
std::vector<uint32_t> PythonBlock(const uint32_t* words, const zeph_test::TempDir& dir)
{
    std::ostringstream script;
    script << "import random\nr = random.Random()\nst = [";
    for (int i = 0; i < 624; ++i)
        script << words[i] << ",";
    script << "]\nr.setstate((3, tuple(st) + (624,), None))\n"
              "print(' '.join(str(r.getrandbits(32)) for _ in range(624)))\n";
    zeph_test::WriteFile(dir / "mt.py", script.str());
    std::istringstream out(zeph_test::RunCommand("python3 " + zeph_test::ShellQuote(dir / "mt.py")));
    std::vector<uint32_t> block;
    uint32_t v;
    while (out >> v)
        block.push_back(v);
    return block;
}

TEST(RandomMT, MatchesReferenceTwisterInDescendingOrder)
{
    zeph_test::TempDir dir;
    for (uint32_t seed : {1u, 2u, 12345u, 0xFFFFFFFFu}) {
        // The seeding rule: word 623 is seed|1, each lower word 69069 times the one above.
        uint32_t initial[624];
        uint32_t x = seed | 1u;
        initial[623] = x;
        for (int i = 622; i >= 0; --i)
            initial[i] = x *= 69069u;
        std::vector<uint32_t> first = PythonBlock(initial, dir);
        ASSERT_EQ(first.size(), 624u);

        QM::RandomMT gen(seed);
        // The first block is read from word 622 down; word 623 is never returned.
        for (int i = 622; i >= 0; --i)
            ASSERT_EQ(gen.Rand(), first[size_t(i)]) << "seed " << seed << " word " << i;

        // The next twist differs from the reference only at word 623, which
        // takes a zero word in place of word 0 (word 396 is already renewed).
        uint32_t block1[624];
        for (int i = 0; i < 624; ++i)
            block1[i] = gen.State()[i];
        std::vector<uint32_t> second = PythonBlock(block1, dir);
        ASSERT_EQ(second.size(), 624u);
        uint32_t returned = gen.Rand();
        uint32_t renewed396 = gen.State()[396];
        EXPECT_EQ(Temper(renewed396), second[396]);
        EXPECT_EQ(returned, Temper(renewed396 ^ ((block1[623] & 0x80000000u) >> 1)));
        for (int i = 622; i >= 0; --i)
            ASSERT_EQ(gen.Rand(), second[size_t(i)]) << "seed " << seed << " word " << i;
    }
}

TEST(RandomMT, SeedsDifferingInBitZeroGiveOneSequence)
{
    QM::RandomMT a(2), b(3), c(4);
    bool differs = false;
    for (int i = 0; i < 2000; ++i) {
        uint32_t va = a.Rand();
        EXPECT_EQ(va, b.Rand());
        differs |= va != c.Rand();
    }
    EXPECT_TRUE(differs);
}

TEST(RandomMT, RollDicesStoresFromTheEnd)
{
    QM::RandomMT gen(99), twin(99);
    unsigned int results[3] = {0, 0, 0};
    unsigned int sum = gen.RollDices(6, 3, results);
    unsigned int r1 = twin.Rand() % 6 + 1, r2 = twin.Rand() % 6 + 1, r3 = twin.Rand() % 6 + 1;
    EXPECT_EQ(results[2], r1);
    EXPECT_EQ(results[1], r2);
    EXPECT_EQ(results[0], r3);
    EXPECT_EQ(sum, r1 + r2 + r3);
    EXPECT_EQ(gen.RollDices(6, 0, results), 0u);
    EXPECT_EQ(gen.RollDices(0, 3, results), 0u) << "no sides: nothing to roll";
}

TEST(RandomMT, ClockSeedWrapsModulo2To32)
{
    // 2^32 + 1204 ms after the start of the clock.
    osl::DriveClock(4294968.5);
    EXPECT_EQ(QM::ClockMilliseconds32(), 1204u);
    QM::RandomMT a(0), b(0);
    EXPECT_EQ(a.GetSeed(), 1204u);
    EXPECT_EQ(a.Rand(), b.Rand()) << "same millisecond, same sequence";
    osl::DriveClock(3000000000.5);  // beyond 2^31 ms
    QM::RandomMT c(0);
    EXPECT_EQ(c.GetSeed(), uint32_t(uint64_t(3000000000500.0) & 0xFFFFFFFFu));
    osl::ReleaseClock();
}

}  // namespace
