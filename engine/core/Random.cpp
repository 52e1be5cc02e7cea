/*
 * Fills 624 state words from a seed and hands them out tempered, from the highest index down, with
 * Rand regenerating the whole block once index reaches 0.
 */
#include "engine/core/Random.h"

#include "engine/core/Util.h"

namespace QM {

RandomMT BuiltInRandomGenerator(0);

uint32_t ClockMilliseconds32()
{
    // The clock in milliseconds does not fit 32 bits; wrap it through 64 bits.
    double ms = GetTimeSinceBoot() * 1000.0;
    // Written negated so that NaN returns 0 too; converting NaN or a negative number to an
    // unsigned integer is undefined.
    if (!(ms >= 0.0))
        return 0;
    return uint32_t(uint64_t(ms));
}

RandomMT::RandomMT(unsigned int s)
{
    state[624] = 0;
    if (s != 0)
        Seed(s);
    else
        Randomize();
}

void RandomMT::Seed(unsigned int s)
{
    seed = s;
    // Seeds 2 and 3 both give x = 3 and so the same sequence, though GetSeed still tells them
    // apart.
    uint32_t x = s | 1u;
    state[623] = x;
    for (int i = 622; i >= 0; --i) {
        x *= 69069u;
        state[i] = x;
    }
    RefreshStates();
    // Replaces the 624 set by RefreshStates, so the first Rand reads word 622 and skips word 623.
    index = 623;
}

void RandomMT::Randomize()
{
    Seed(ClockMilliseconds32());
}

void RandomMT::RefreshStates()
{
    const uint32_t upper = 0x80000000u, lower = 0x7FFFFFFFu, matrix = 0x9908B0DFu;
    for (int i = 0; i < 624; ++i) {
        uint32_t next = state[i + 1];
        uint32_t y = (state[i] & upper) | (next & lower);
        // The twist works in place: from i = 227 on it reads words already renewed, so the loop
        // must ascend.
        uint32_t far = i < 227 ? state[i + 397] : state[i - 227];
        state[i] = far ^ (y >> 1) ^ ((next & 1u) != 0 ? matrix : 0u);
    }
    index = 624;
}

uint32_t RandomMT::Rand()
{
    if (index == 0)
        RefreshStates();
    --index;
    uint32_t y = state[index];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

unsigned int RandomMT::RollDices(unsigned int sides, unsigned int count, unsigned int* results)
{
    if (count == 0 || sides == 0)
        return 0;
    unsigned int sum = 0;
    for (unsigned int i = 0; i < count; ++i) {
        unsigned int value = Rand() % sides + 1;
        if (results != nullptr)
            results[count - 1 - i] = value;
        sum += value;
    }
    return sum;
}

}  // namespace QM
