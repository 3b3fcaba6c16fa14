#pragma once

namespace engine {

// Easing curves: progress 0..1 in, eased value out (0 at 0, 1 at 1; back and elastic overshoot).
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    OutBounce,
};

float evaluateEase(Ease ease, float t);

}  // namespace engine
