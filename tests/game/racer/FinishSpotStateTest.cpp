// Racers over the line stand side by side, not inside one another: the finish approach draws them all
// onto one line, one behind the other.
#include <cmath>
#include <vector>

#include "RunnerFixture.h"

using namespace runner_test;

namespace {

// Measures distance on the ground plane, so a difference in height does not count as room between
// two racers. The inner loop starts at i + 1, which visits a pair once and never compares a racer
// with itself. With fewer than two racers the start value 1e9 comes back, which would pass a
// greater-than check.
float closestPair(const std::vector<PlayerControl*>& racers) {
    float closest = 1e9f;
    for (size_t i = 0; i < racers.size(); ++i)
        for (size_t j = i + 1; j < racers.size(); ++j) {
            engine::vec3 d = racers[i]->transform().position() - racers[j]->transform().position();
            closest = std::min(closest, std::hypot(d.x, d.z));
        }
    return closest;
}

}  // namespace

TEST(FinishSpotState, FinishersInSingleFileStepApartAndKeepGliding) {
    RunnerWorld w;
    w.box("Floor", {0, -0.5f, 40}, {30, 1, 120});
    engine::SceneObject* finish = w.runtime.createObject("Finish Point");
    finish->transform().setPosition({0, 0, 80});
    std::vector<PlayerControl*> racers;
    for (int i = 0; i < 4; ++i) {
        // The four start at z 10, 8.75, 7.5 and 6.25 on the same x. Their gap of 1.25 is below the
        // 1.5 asked for at the end, so standing still in file cannot pass.
        PlayerControl* r = w.spawn({0, 0, 10.0f - 1.25f * static_cast<float>(i)});
        ASSERT_NE(r, nullptr);
        r->sceneObject().setTag("Bot");
        RunnerWorld::release(*r);
        racers.push_back(r);
    }
    w.seconds(0.3);
    for (PlayerControl* r : racers) {
        r->startRotatingTowardsFinish(&finish->transform());
        r->anim->setInteger("FinishingState", -1);
        r->anim->setTrigger("Finish");
    }
    w.frames(2);
    for (PlayerControl* r : racers) EXPECT_FALSE(r->rotatingTowardsFinish()) << "the pull onto one line ends";
    // Read after the approach has ended, so the gain in z counts the glide alone.
    const float zBefore = racers[0]->transform().position().z;
    w.seconds(2);
    EXPECT_GT(closestPair(racers), 1.5f);
    for (PlayerControl* r : racers) EXPECT_LE(std::abs(r->transform().position().x), 3.6f) << "never far off the line";
    EXPECT_GT(racers[0]->transform().position().z, zBefore + 1) << "the leader glides on";
}
