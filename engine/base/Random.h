#pragma once
// The engine's shared Mersenne-twister random engine. Engine code (particles,
// random picks from lists) draws from it; gameplay uses lrand48 instead.

#include <cstdint>
#include <random>

namespace eng::random {

std::mt19937& engine();
void seed(uint32_t value);

// Uniform integer in [lo, hi] (both inclusive); lo when hi < lo.
int uniformInt(int lo, int hi);
// Uniform real in [lo, hi).
float uniformReal(float lo, float hi);
// Uniform real in [-1, 1), the usual spread of a particle variance.
inline float minus1To1() {
    return uniformReal(-1.f, 1.f);
}

} // namespace eng::random
