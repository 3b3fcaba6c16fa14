#pragma once
#include <optional>

#include "engine/core/Math.h"

// The height of the highest surface below `at` that stands still or moves as the course moves it: no
// racer's part (a gun or a crown may be on the track's layer), no bullet, no loose piece. None over a
// hole.
std::optional<float> trackHeightUnder(engine::vec3 at);
