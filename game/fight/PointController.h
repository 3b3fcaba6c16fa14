#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine::ui {
class Text;
}

// The point value of an enemy or of a racer, shown as "Lv" followed by the number. A racer beats an
// enemy whose point value is at most its own; each kill credits the killer (EnemyController).
class PointController : public engine::Component {
public:
    std::int32_t point = 0;
    // 1 or more: what the killer of this enemy gains instead of point.
    std::int32_t pointPlus = 0;
    // Strength of the label's punch on each change.
    engine::vec3 scaleAmount{0};
    // On a racer: origin and direction of the finish-row ray.
    engine::Ref<engine::Transform> raycastor;
    // The label holder of a finish-row enemy; detached to the scene root at level start so that the
    // label stays where it stands when the enemy is flung.
    engine::Ref<engine::SceneObject> pointContainer;
    engine::Ref<engine::ui::Text> levelText;
    engine::Ref<engine::ui::Text> levelText2;

    std::int32_t Point() const { return point; }
    // Stores the value and refreshes the labels with a punch (any running label tween is finished first).
    void setPoint(std::int32_t value);
    void AddPoint(std::int32_t amount) { setPoint(point + amount); }

    void describe(engine::Fields& f) override;
    void onStart() override;
    void onUpdate() override;

private:
    void OnGameEnd(bool isVictory);
};
