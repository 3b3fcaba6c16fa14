#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/raceflow/OverheadLabelAnim.h"
#include "game/racer/RacerLabel.h"

namespace engine {
namespace ui {
class Text;
}
}  // namespace engine

// On every racer: its live place in the standings, its race timer and its overhead canvas animation.
class HandleClassement : public engine::Component, public RacerLabel {
public:
    float time = 0;
    bool start = false;
    engine::Ref<engine::ui::Text> classementText;
    int numInList = 0;
    int currentPosition = 0;
    engine::Ref<OverheadLabelAnim> canvasAnim;
    int finalPlace = 0;

    // Place c (from 1): numInList, currentPosition and the place label. `total` is not used.
    void setClassement(int c, int total);
    void setClassementTextObj(engine::ui::Text* txt);
    // The race timer: adds the frame's game-time delta at once and then at the end of every frame
    // while `start` holds, writing "12.50s" into `textTime`. Whoever starts it owns it; it ends by
    // itself once `start` is false or the racer is gone.
    engine::Routine calculateTime(engine::Ref<engine::ui::Text> textTime);
    // Stops the timer and returns the time.
    float getFinalTime();
    void PlayHitCanvasAnim() override;
    void PlayPlusCanvasAnim() override;

    void describe(engine::Fields& f) override;
};
