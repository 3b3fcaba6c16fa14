#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine::ui {
class RectTransform;
class Text;
}  // namespace engine::ui
class ProgressRaceBar;

// Pins over the progress bar of the online race, one for this player's racer and one for the
// opponent's, each at its racer's share of the course as the bar measures it: the level numbers at
// the bar's ends mean nothing in a race of two, the gap between the two racers does. The pins show
// while the playing screen does; the opponent's goes when that racer leaves the room.
class OnlineProgressPins : public engine::Component {
public:
    engine::Ref<ProgressRaceBar> bar;
    engine::Ref<engine::SceneObject> playingScreen;
    engine::Ref<engine::ui::RectTransform> ownPin;
    engine::Ref<engine::ui::RectTransform> opponentPin;
    engine::Ref<engine::ui::Text> opponentName;

    void describe(engine::Fields& f) override;
    void onUpdate() override;

private:
    void place(engine::ui::RectTransform* pin, engine::SceneObject* racer, bool shown);
};
