#pragma once
#include <cstdint>
#include <random>

namespace engine {

// Uniform random numbers of the current runtime; seeded runs reproduce exactly.
class Random {
public:
    explicit Random(uint64_t seed = 12345) : engine_(seed) {}
    void reseed(uint64_t seed) { engine_.seed(seed); }
    float nextValue();                      // [0, 1]
    float nextRange(float min, float max);  // [min, max]
    int nextRange(int min, int maxExclusive);

    // The current runtime's generator (a process-wide one when none is current).
    static Random& current();
    static float value() { return current().nextValue(); }
    static float range(float min, float max) { return current().nextRange(min, max); }
    static int range(int min, int maxExclusive) { return current().nextRange(min, maxExclusive); }
    static void seed(uint64_t s) { current().reseed(s); }

private:
    std::mt19937_64 engine_;
};

}  // namespace engine
