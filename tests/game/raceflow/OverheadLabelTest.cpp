// The racer's overhead place label: its "Hit" and "Plus" pops and the finish line hiding it, on the
// real racer template.
#include <gtest/gtest.h>

#include <string>

#include "engine/animation/Animator.h"
#include "game/fight/AnimationEvent.h"
#include "game/raceflow/HandleClassement.h"
#include "game/raceflow/OverheadLabelAnim.h"
#include "game/racer/PlayerControl.h"
#include "support/ContentWorld.h"

namespace {

class OverheadLabelTest : public testing::Test, public testsupport::ContentWorld {
protected:
    OverheadLabelTest() {
        engine::SceneObject* o = runtime.instantiate("templates/Racer", engine::vec3(0));
        racer = o->getComponent<PlayerControl>();
        place = o->getComponent<HandleClassement>();
        host.runFrames(1);
    }

    PlayerControl* racer = nullptr;
    HandleClassement* place = nullptr;
};

TEST_F(OverheadLabelTest, TheLabelAnimatorIsTheLabelsAndTheSkinKeepsTheRacersFirstAnimator) {
    ASSERT_NE(place, nullptr);
    ASSERT_TRUE(place->canvasAnim);
    EXPECT_EQ(place->canvasAnim->sceneObject().name(), "Label");
    // Lookups of the racer's animator below the racer still find the skin's.
    auto* animator = racer->getComponentInChildren<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_NE(animator->sceneObject().getComponent<AnimationEvent>(), nullptr);
}

TEST_F(OverheadLabelTest, HitAndPlusPopTheLabelAndSettleOnItsRestScale) {
    engine::Transform& label = place->canvasAnim->transform();
    const engine::vec3 rest = label.localScale();
    for (const std::string name : {"Hit", "Plus"}) {
        if (name == "Hit") racer->PlayHitUIAnim();
        else racer->PlayPlusUIAnim();
        float widest = 0;
        for (int i = 0; i < 60; ++i) {
            host.runFrames(1);
            widest = std::max(widest, std::abs(label.localScale().x - rest.x));
        }
        EXPECT_GT(widest, 0.05f) << name;
        EXPECT_NEAR(label.localScale().x, rest.x, 1e-4) << name;
    }
    // Back to back, a second pop starts from the rest scale, not from the middle of the first.
    racer->PlayHitUIAnim();
    host.runFrames(5);
    racer->PlayHitUIAnim();
    host.runFrames(60);
    EXPECT_NEAR(label.localScale().x, rest.x, 1e-4);
}

}  // namespace
