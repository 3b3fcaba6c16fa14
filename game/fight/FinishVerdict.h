#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Transform;
}
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

// The finish card's account of the level: why a defeat happened (the enemy's level against the
// player's, or the racer that took the platform first) and, for a victory, the stars earned from the
// place across the line and the time against the course's par; the stars are kept per level
// (LevelStars) for the level map. Lives on an object that is active from the level's start, since it
// listens for the end.
//
// Scene fields: "reasonText" (Text), "star1", "star2", "star3" (Images, lit or dimmed),
// "litColor", "dimColor". The stars pop in one after another when the card opens.
class FinishVerdict : public engine::Component {
public:
    engine::Ref<engine::ui::Text> reasonText;
    engine::Ref<engine::ui::Image> star1;
    engine::Ref<engine::ui::Image> star2;
    engine::Ref<engine::ui::Image> star3;
    engine::Color litColor{1.0f, 0.82f, 0.2f, 1};
    engine::Color dimColor{0.78f, 0.82f, 0.9f, 1};

    // What the card shows after the end: the sentence and the stars (0 for a defeat).
    int stars = 0;
    std::string reason;

    void describe(engine::Fields& f) override;
    void onStart() override;

private:
    void OnGameEnd(bool isVictory);
    // The card's stars pop in one after another; a lit one overshoots and twinkles. With reduced
    // motion they simply stand there.
    static void popIn(engine::Transform& star, int index, bool lit);
};
