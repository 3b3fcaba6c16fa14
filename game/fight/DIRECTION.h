#pragma once
#include <cstdint>

// The direction of a swipe and of an attack. NULL_ is never produced by a swipe or a hint; the
// trailing underscore only dodges the C macro.
enum class DIRECTION : std::int32_t {
    RIGHT = 0,
    LEFT = 1,
    UP = 2,
    DOWN = 3,
    NULL_ = 4,
};
