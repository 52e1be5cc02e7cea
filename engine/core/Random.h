#pragma once

#include <cstdint>

namespace QM {

// The engine's Mersenne Twister (MT19937 tempering and twist) with its own
// seeding and output order: the state is read from the top word down.
class RandomMT {
public:
    // 0 seeds from the clock.
    explicit RandomMT(unsigned int seed = 0);

    void Seed(unsigned int seed);
    void Randomize();
    uint32_t Rand();
    void RefreshStates();
    // Rolls count dice of the given sides (>= 1); the first roll lands in
    // results[count - 1]. Returns the sum.
    unsigned int RollDices(unsigned int sides, unsigned int count, unsigned int* results = nullptr);

    unsigned int GetSeed() const { return seed; }
    const uint32_t* State() const { return state; }
    int Index() const { return index; }

private:
    int index = 0;
    uint32_t seed = 0;
    // Words 0-623 are the state; word 624 stays 0 and stands in for word 0
    // when word 623 is regenerated.
    uint32_t state[625];
};

extern RandomMT BuiltInRandomGenerator;

// Milliseconds of the engine clock, reduced modulo 2^32.
uint32_t ClockMilliseconds32();

}  // namespace QM
