/*
 * Draws numbers from one shared generator whose fixed starting seed makes runs repeatable.
 */
#include "engine/base/Random.h"

namespace eng::random {

std::mt19937& engine() {
    static std::mt19937 e(5489u);
    return e;
}

void seed(uint32_t value) {
    engine().seed(value);
}

int uniformInt(int lo, int hi) {
    // Equal bounds also return here, leaving the generator's sequence where it was.
    if (hi <= lo) {
        return lo;
    }
    return std::uniform_int_distribution<int>(lo, hi)(engine());
}

float uniformReal(float lo, float hi) {
    if (hi <= lo) {
        return lo;
    }
    return std::uniform_real_distribution<float>(lo, hi)(engine());
}

} // namespace eng::random
