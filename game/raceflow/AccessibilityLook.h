#pragma once
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class CameraBrain;
class Runtime;
}  // namespace engine

// Puts the player's look choices on a scene: larger text on every label; the colour-blind-safe
// palette on the course's colour materials (hues that stay apart with any kind of colour blindness);
// with reduced motion, camera cuts become slow blends. (Camera shake and speed lines ask the
// choices themselves.) Sits on each scene that should follow them, and again on every change.
class AccessibilityLook : public engine::Component {
public:
    void onStart() override;

    void apply();
    // Every AccessibilityLook of the runtime, and the text size, which holds for all.
    static void applyTo(engine::Runtime& runtime);

    // Seconds a camera change takes at least with reduced motion.
    static constexpr float kGentleBlend = 1.5f;

private:
    std::vector<std::pair<engine::Ref<engine::CameraBrain>, float>> brains_;  // with their own blend
};
