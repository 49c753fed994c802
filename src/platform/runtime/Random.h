#pragma once

namespace runtime {

// The BASIC run-time's generator: a 24-bit linear congruential sequence, the same in every
// process until it is reseeded. Each draw gives r with 0 <= r < 1.
float Rnd();

// Reseeds the generator from the clock (Clock.h), as Randomize with no argument does.
void Randomize();

// Puts the generator back to its start state (tests).
void ResetRandom();

} // namespace runtime
