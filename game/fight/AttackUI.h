#pragma once
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/fight/DIRECTION.h"

namespace engine::ui {
class RectTransform;
}
class SwipeController;

// The attack hint of the level screen. When a slow-time moment begins it works out where the enemy
// stands relative to the local racer (below, above, left, else right), shows the overlay and an arrow
// sliding that way, and sends that direction as a swipe itself, so the attack in the hinted direction
// starts at once. Every swipe ends the moment: a matching one with the racer's attack
// (RestTime(false)), any other as a time-out. An enemy that falls behind the racer ends it too.
class AttackUI : public engine::Component {
public:
    engine::Ref<SwipeController> swipeController;
    DIRECTION direction = DIRECTION::RIGHT;
    engine::Ref<engine::SceneObject> slowUI;
    engine::Ref<engine::ui::RectTransform> directionImg;
    // Where the arrow slides to (anchored x, y) and its turn about the screen axis, by DIRECTION.
    std::array<engine::vec2, 4> moveDir{engine::vec2(50, -200), engine::vec2(-50, -200),
                                        engine::vec2(0, -100), engine::vec2(0, -230)};
    std::array<float, 4> rotZ{90, -90, 180, 0};

    // The hint for an enemy at `enemy` seen from a racer at `racer`.
    static DIRECTION HintDirection(const engine::vec3& racer, const engine::vec3& enemy);
    engine::Transform* Target() const { return target.get(); }

    void describe(engine::Fields& f) override;
    void onStart() override;
    void onUpdate() override;

private:
    void OnTimeSlow(engine::Transform* source);
    void OnDoneTimeSlow(bool isTimeout);
    void OnSwipe(DIRECTION swiped, std::string source);

    engine::Ref<engine::Transform> target;
    // Real seconds the arrow has still to show: it points at an attack only while one is under way.
    float hintLeft = 0;
};
