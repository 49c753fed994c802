#include "platform/runtime/Random.h"

#include "platform/runtime/Clock.h"
#include "platform/runtime/detail/RuntimeState.h"

#include <cstdint>
#include <cstring>

namespace runtime {

namespace {

constexpr uint32_t Multiplier = 0x43FD43FD;
constexpr uint32_t Increment = 0xC39EC3;
constexpr uint32_t StateMask = 0xFFFFFF;

// The 24-bit state of the generator.
uint32_t& Seed() {
    return detail::State().randomSeed;
}

} // namespace

// Rnd: seed = (seed * 0x43FD43FD + 0xC39EC3) mod 2^24, r = seed / 2^24. The largest state gives
// 16777215 / 16777216, which a float holds exactly, so r stays below 1.
float Rnd() {
    Seed() = (Seed() * Multiplier + Increment) & StateMask;
    return static_cast<float>(Seed()) / 16777216.0f;
}

// Randomize: the clock's float bit pattern, its two 16-bit halves folded together, goes into
// bits 8 to 23 of the state; the low 8 bits are kept.
void Randomize() {
    float clock = Timer();
    uint32_t bits = 0;
    std::memcpy(&bits, &clock, sizeof bits);
    uint32_t mixed = ((bits >> 16) ^ bits) & 0xFFFF;
    Seed() = (mixed << 8) | (Seed() & 0xFF);
}

void ResetRandom() {
    Seed() = detail::RandomStartSeed;
}

} // namespace runtime
