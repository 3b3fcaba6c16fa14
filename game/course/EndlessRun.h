#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine::ui {
class Text;
}

// The rules of an endless run, on the endless course's screen: the distance is how far along the
// course the local racer has come; the run is over once the racer has fallen more than `behindLimit`
// behind the pack (the middle of the bots) or reaches the course's finish line. Then the best distance
// is kept (EndlessRecord), the racer stops, and the result shows with a way home. The racer gets the
// bots' twenty small speed raises of the first half minute too, so the pack is only as quick as good
// play. Behind them all comes a chaser that starts `behindLimit` back and runs ever faster (`chaseSpeed`
// plus `chaseGain` a second): it ends every run, a clean one last.
class EndlessRun : public engine::Component {
public:
    std::uint32_t seed = 0;
    float behindLimit = 80;
    float chaseSpeed = 8;     // units a second at the start
    float chaseGain = 0.14f;  // units a second, every second
    engine::Ref<engine::ui::Text> distanceText;
    engine::Ref<engine::SceneObject> resultPanel;
    engine::Ref<engine::ui::Text> resultText;

    bool over() const { return over_; }
    int distance() const { return distance_; }
    int best() const { return best_; }
    bool newBest() const { return newBest_; }
    // How far the racer is behind the pack now (negative: ahead of it).
    float behindPack() const { return behind_; }
    // Where the chaser is along the course.
    float chaserZ() const { return chaserZ_; }

    // The result screen's button: back to the home scene.
    void Home();

    void describe(engine::Fields& f) override;
    void onStart() override;
    void onUpdate() override;

private:
    void end();

    float finishZ_ = 1e30f;
    double startedAt_ = -1;
    float chaserZ_ = -1e30f;
    int raises_ = 0;
    int distance_ = 0;
    int best_ = 0;
    float behind_ = 0;
    bool over_ = false;
    bool newBest_ = false;
};
