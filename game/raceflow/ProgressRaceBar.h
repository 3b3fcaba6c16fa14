#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

// The playing screen's progress bar (an object named "RaceProgressBar"): how far along the course,
// from the start platform to the finish platform, the followed racer is, refreshed every 0.1 s of game
// time while the bar is shown; and this level's and the next level's numbers at its ends.
class ProgressRaceBar : public engine::Component {
public:
    engine::Ref<engine::Transform> startCube;
    engine::Ref<engine::Transform> finishCube;
    float raceDistance = 0;
    engine::Ref<engine::ui::Text> currentLevel;
    engine::Ref<engine::ui::Text> nextLevel;
    engine::Ref<engine::ui::Image> progressLine;
    engine::Ref<engine::Transform> player;

    // Follows this racer and (re)starts the bar's update.
    void AttachPlayer(engine::Transform* racer);
    // The fill the bar shows for a racer at `z`: 0 behind the start, 1 beyond the finish.
    float progressAt(float z) const;

    void describe(engine::Fields& f) override;
    void onCreate() override;
    void onStart() override;

private:
    engine::Routine updateBar();
};
