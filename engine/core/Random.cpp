/*
 * Turns one 64-bit generator into floats and ints, and picks the generator that the static helpers
 * draw from.
 */
#include "engine/core/Random.h"

#include "engine/core/Runtime.h"

namespace engine {

float Random::nextValue() {
    // 24 bits give every float in [0, 1] on an even grid, 1 included.
    return static_cast<float>(engine_() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::nextRange(float min, float max) { return min + (max - min) * nextValue(); }

int Random::nextRange(int min, int maxExclusive) {
    // An empty or reversed range answers min without a draw, so the sequence doesn't advance: (3,
    // 3) gives 3.
    if (maxExclusive <= min) return min;
    std::uniform_int_distribution<int> d(min, maxExclusive - 1);
    return d(engine_);
}

Random& Random::current() {
    if (Runtime* rt = Runtime::currentOrNull()) return rt->random();
    static Random fallback;
    return fallback;
}

}  // namespace engine
