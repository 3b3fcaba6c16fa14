// Poses: bones found by name below the animator, rest pose where a clip has no track, blending.
#include "AnimationTestSupport.h"

#include "engine/core/Math.h"

using namespace engine;

namespace {

// Checks the transforms an Animator writes to a small bone hierarchy. SetUp poses the bones, makes
// two clips and a graph that blends from Swing to Stand over 0.4 s, and the tests run 0.1 s frames
// and compare local rotations and positions with values worked out by hand. The pose set before
// the Animator is added serves as the rest pose, so the order in SetUp matters.
class PoseTest : public animtest::AnimatorTestBase {
protected:
    // Figure / Hips / Leg, plus an unrelated "Leg" elsewhere that must not be taken.
    void SetUp() override {
        SceneObject* stranger = rt.createObject("Leg");
        stranger->transform().setLocalPosition(vec3(9));
        figure = rt.createObject("Figure");
        hips = &rt.createObject("Hips", &figure->transform())->transform();
        hips->setLocalPosition(vec3(0, 1, 0));
        leg = &rt.createObject("Leg", hips)->transform();
        leg->setLocalPosition(vec3(0.1f, -0.1f, 0));
        // A rest rotation other than identity, so that a return to rest differs from a reset to no
        // rotation.
        leg->setLocalRotation(quatFromEuler(vec3(0, 0, 5)));

        auto swing = makeClip("clips/Swing", 1.0f, true);
        swing->addRotationKey("Leg", 0, vec3(-40, 0, 0));
        swing->addRotationKey("Leg", 0.5f, vec3(40, 0, 0));
        swing->addRotationKey("Leg", 1.0f, vec3(-40, 0, 0));
        swing->addPositionKey("Hips", 0, vec3(0, 0.9f, 0));
        swing->addPositionKey("Hips", 1.0f, vec3(0, 1.1f, 0));
        swing->addRotationKey("NoSuchBone", 0, vec3(10, 0, 0));
        // Stand has no track for Leg and no position track for Hips, so those values must come
        // from the rest pose.
        auto stand = makeClip("clips/Stand", 1.0f, true);
        stand->addRotationKey("Hips", 0, vec3(0, 90, 0));
        animator = figure->addComponent<Animator>();
        animator->setGraph(graph(R"({"parameters": [{"name": "Stop", "type": "bool"}], "states": [
            {"name": "Swing", "clip": "clips/Swing", "transitions": [{"to": "Stand", "conditions": ["Stop"], "blend": 0.4}]},
            {"name": "Stand", "clip": "clips/Stand"}]})"));
    }

    // The angle of the rotation that leads from a to b, so one tolerance in degrees covers all
    // three axes.
    static float angleTo(const quat& a, const quat& b) { return glm::degrees(glm::angle(glm::inverse(a) * b)); }

    SceneObject* figure = nullptr;
    Transform* hips = nullptr;
    Transform* leg = nullptr;
    Animator* animator = nullptr;
};

}  // namespace

TEST_F(PoseTest, ClipSetsLocalRotationsAndPositionsBetweenKeys) {
    host.runFrames(5);  // 0.5 s: the middle key
    EXPECT_LT(angleTo(leg->localRotation(), quatFromEuler(vec3(40, 0, 0))), 0.01f);
    // Hips has keys at 0 and 1 s only, so halfway y is 0.9 + 0.5 x 0.2 = 1.0.
    EXPECT_NEAR(hips->localPosition().y, 1.0f, 1e-4f);
    host.runFrames(2);  // 0.7 s: 40% of the way back from 40 to -40
    EXPECT_LT(angleTo(leg->localRotation(), quatFromEuler(vec3(8, 0, 0))), 0.01f);
    EXPECT_EQ(leg->localPosition(), vec3(0.1f, -0.1f, 0)) << "no position keys: the rest position stays";
    EXPECT_EQ(rt.find("Leg")->transform().localPosition(), vec3(9)) << "only bones below the animator move";
}

TEST_F(PoseTest, BonesWithoutATrackReturnToRestAndBlendTimeOnlyBlendsThePose) {
    host.runFrames(5);
    animator->setBool("Stop", true);
    host.runFrames(1);  // the transition fires; 0.1 of 0.4 s blended
    EXPECT_EQ(animator->currentStateName(), "Stand");
    EXPECT_TRUE(animator->isBlending());
    // Leg has no track in Stand, so its blend runs from the swung 40 degrees about x to this rest
    // rotation, at weight 0.1 / 0.4 = 0.25 after the first frame.
    const quat rest = quatFromEuler(vec3(0, 0, 5));
    const quat swung = quatFromEuler(vec3(40, 0, 0));
    // From the pose shown when the transition fired (0.5 s of Swing) towards Stand's pose.
    EXPECT_LT(angleTo(leg->localRotation(), glm::slerp(swung, rest, 0.25f)), 0.05f);
    EXPECT_NEAR(hips->localPosition().y, 1.0f, 1e-4f) << "rest y is 1, the blend starts from 1.0 too";
    host.runFrames(3);
    EXPECT_FALSE(animator->isBlending());
    EXPECT_LT(angleTo(leg->localRotation(), rest), 0.01f);
    EXPECT_LT(angleTo(hips->localRotation(), quatFromEuler(vec3(0, 90, 0))), 0.01f);
}

// The rest pose is back before another frame runs. Had Stop survived the rebind, the next frame
// could have gone on to Stand.
TEST_F(PoseTest, RebindPutsTheRestPoseBackAndRestarts) {
    host.runFrames(3);
    animator->setBool("Stop", true);
    animator->rebind();
    EXPECT_EQ(leg->localRotation(), quatFromEuler(vec3(0, 0, 5)));
    EXPECT_FALSE(animator->getBool("Stop"));
    host.runFrames(1);
    EXPECT_EQ(animator->currentStateName(), "Swing");
}
