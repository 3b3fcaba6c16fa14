// The shipped racer graph, its clips and the animation viewer scene.
#include "AnimationTestSupport.h"

#include <set>

#include "engine/core/Math.h"

using namespace engine;

namespace {

const std::set<std::string> kRigBones = {"Hips",       "Spine",      "Chest",      "Head",       "UpperArm.L", "UpperArm.R",
                                         "LowerArm.L", "LowerArm.R", "Hand.L",     "Hand.R",     "UpperLeg.L", "UpperLeg.R",
                                         "LowerLeg.L", "LowerLeg.R", "Foot.L",     "Foot.R"};

class RacerContentTest : public animtest::AnimatorTestBase {
protected:
    RacerContentTest() : AnimatorTestBase(1.0f / 60, "") {}

    std::shared_ptr<AnimatorGraph> racer() {
        std::string error;
        auto g = rt.assets().load<AnimatorGraph>("animators/Racer", error);
        EXPECT_TRUE(g) << error;
        return g;
    }

    // Forward swing of a limb in degrees (rotation about the bone's X axis, forward positive).
    static float swing(const BoneTrack& track, float t) {
        quat q = AnimationClip::sampleRotation(track, t, quat(1, 0, 0, 0));
        vec3 down = q * vec3(0, -1, 0);
        return glm::degrees(std::atan2(down.z, -down.y));
    }
};

}  // namespace

TEST_F(RacerContentTest, GraphHasTheRacerParametersWithTheirKinds) {
    auto g = racer();
    ASSERT_TRUE(g);
    const std::pair<const char*, AnimatorParameterType> expected[] = {
        {"Start", AnimatorParameterType::Trigger},     {"Jump", AnimatorParameterType::Bool},
        {"JumpOver", AnimatorParameterType::Bool},     {"SlideDown", AnimatorParameterType::Bool},
        {"Sliding", AnimatorParameterType::Int},       {"Climbing", AnimatorParameterType::Bool},
        {"Grounded", AnimatorParameterType::Bool},     {"ObstacleMedium", AnimatorParameterType::Bool},
        {"Finish", AnimatorParameterType::Trigger},    {"FinishingState", AnimatorParameterType::Int},
        {"HoldingGun", AnimatorParameterType::Bool},   {"IsFinish", AnimatorParameterType::Bool},
        {"BossFight", AnimatorParameterType::Bool},    {"AttackDone", AnimatorParameterType::Trigger},
        {"WeaponType", AnimatorParameterType::Int},    {"AttackType", AnimatorParameterType::Int},
        {"Attack", AnimatorParameterType::Trigger},
    };
    for (auto& [name, type] : expected) {
        int i = g->findParameter(name);
        ASSERT_GE(i, 0) << name;
        EXPECT_EQ(g->parameters()[static_cast<size_t>(i)].type, type) << name;
    }
    // The movement states carry the game's behaviour classes by name.
    const std::pair<const char*, const char*> behaviours[] = {
        {"Run", "PlayerRunningState"},           {"Jump", "PlayerJumpState"},
        {"JumpOver", "PlayerJumpOverState"},     {"SlideDown", "PlayerSlidingDownState"},
        {"WallSlideLeft", "PlayerSlidingState"}, {"WallSlideRight", "PlayerSlidingState"},
        {"Climb", "PlayerClimbingState"},        {"FinishClimb", "PlayerFinishClimbingState"},
        {"AttackPunch", "AttackTransition"},
    };
    for (auto& [state, cls] : behaviours) {
        int s = g->findState(state);
        ASSERT_GE(s, 0) << state;
        const auto& list = g->states()[static_cast<size_t>(s)].behaviours;
        ASSERT_EQ(list.size(), 1u) << state;
        EXPECT_EQ(list[0].type, cls);
    }
    ASSERT_EQ(g->states().size(), 22u);
    for (const auto& s : g->states()) {
        ASSERT_TRUE(s.clip) << s.name;
        ASSERT_FALSE(s.clip->tracks().empty()) << s.clip->name();
        for (const auto& track : s.clip->tracks()) EXPECT_TRUE(kRigBones.count(track.bone)) << s.clip->name() << ": " << track.bone;
    }
}

TEST_F(RacerContentTest, ParametersDriveTheMovesThroughTheGraph) {
    Animator* a = spawn(racer());
    struct Step {
        std::function<void()> act;
        int frames;
        const char* state;
    };
    const Step steps[] = {
        {[] {}, 5, "Idle"},
        {[&] { a->setTrigger("Start"); }, 2, "Run"},
        {[&] { a->setBool("Jump", true); }, 2, "Jump"},
        {[&] { a->setBool("Jump", false); }, 2, "Run"},
        {[&] { a->setBool("JumpOver", true); }, 2, "JumpOver"},
        {[&] { a->setBool("JumpOver", false); }, 50, "Run"},  // leaves by exit time
        {[&] { a->setBool("SlideDown", true); }, 2, "SlideDown"},
        {[&] { a->setBool("SlideDown", false); }, 70, "Run"},
        {[&] { a->setInteger("Sliding", -1); }, 2, "WallSlideLeft"},
        {[&] { a->setInteger("Sliding", 1); }, 2, "WallSlideRight"},
        {[&] { a->setInteger("Sliding", 0); }, 2, "Run"},
        {[&] { a->setBool("Climbing", true); }, 2, "Climb"},
        {[&] { a->setBool("Climbing", false); }, 2, "FinishClimb"},
        {[] {}, 40, "Run"},
        {[&] { a->setBool("Grounded", false); }, 2, "Fall"},
        {[&] { a->setBool("Grounded", true); }, 2, "Run"},
        {[&] { a->setBool("HoldingGun", true); }, 2, "RunGun"},
        {[&] { a->setInteger("AttackType", 1); a->setTrigger("Attack"); }, 2, "AttackKick"},
        {[] {}, 60, "RunGun"},
        {[&] { a->setInteger("FinishingState", 1); a->setTrigger("Finish"); }, 2, "Victory"},
        {[&] { a->setTrigger("Finish"); }, 2, "Victory"},
        {[&] { a->setBool("IsFinish", true); }, 2, "FinishFight"},
        {[&] { a->setBool("IsFinish", false); a->setTrigger("AttackDone"); }, 2, "BossApproach"},
        {[&] { a->setBool("BossFight", true); }, 2, "BossReady"},
        {[&] { a->setInteger("WeaponType", 1); a->setTrigger("Attack"); }, 2, "BossAttack"},
        {[&] { a->setBool("BossFight", false); a->setBool("IsFinish", true); a->setTrigger("AttackDone"); }, 2, "FinishVictory"},
        {[] {}, 30, "FinishVictory"},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        steps[i].act();
        host.runFrames(steps[i].frames);
        ASSERT_EQ(a->currentStateName(), steps[i].state) << "step " << i;
    }
    EXPECT_FALSE(a->isTriggerSet("Finish")) << "a repeated finish trigger is used up, not left lying";
    a->setBool("IsFinish", false);
    a->setInteger("FinishingState", -1);
    a->setTrigger("Finish");
    host.runFrames(2);
    EXPECT_EQ(a->currentStateName(), "Defeat");
}

TEST_F(RacerContentTest, RunCycleLooksLikeRunning) {
    std::string error;
    auto run = rt.assets().load<AnimationClip>("clips/Racer/Run", error);
    ASSERT_TRUE(run) << error;
    EXPECT_TRUE(run->loop());
    const float T = run->length();
    const BoneTrack* legL = run->track("UpperLeg.L");
    const BoneTrack* legR = run->track("UpperLeg.R");
    const BoneTrack* armL = run->track("UpperArm.L");
    const BoneTrack* armR = run->track("UpperArm.R");
    const BoneTrack* kneeL = run->track("LowerLeg.L");
    const BoneTrack* hips = run->track("Hips");
    ASSERT_TRUE(legL && legR && armL && armR && kneeL && hips);
    float lo = 1e9f, hi = -1e9f;
    double armLeg[2] = {0, 0}, arm2[2] = {0, 0}, leg2[2] = {0, 0};
    for (int i = 0; i < 24; ++i) {
        float t = T * static_cast<float>(i) / 24;
        float half = std::fmod(t + T / 2, T);
        // The legs mirror each other half a stride apart.
        EXPECT_NEAR(swing(*legL, t), swing(*legR, half), 1.0f) << t;
        const float arms[2] = {swing(*armL, t), swing(*armR, t)}, legs[2] = {swing(*legL, t), swing(*legR, t)};
        for (int side = 0; side < 2; ++side) {
            armLeg[side] += arms[side] * legs[side];
            arm2[side] += arms[side] * arms[side];
            leg2[side] += legs[side] * legs[side];
        }
        // Knees bend backwards only.
        EXPECT_GT(glm::degrees(glm::pitch(AnimationClip::sampleRotation(*kneeL, t, quat(1, 0, 0, 0)))), 5.0f) << t;
        lo = std::min(lo, swing(*legL, t));
        hi = std::max(hi, swing(*legL, t));
    }
    for (int side = 0; side < 2; ++side)
        EXPECT_LT(armLeg[side] / std::sqrt(arm2[side] * leg2[side]), -0.8) << "each arm swings against its own leg";
    EXPECT_GT(hi - lo, 60.0f) << "a stride, not a shuffle";
    EXPECT_GT(hi, 25.0f);
    // The body rises twice per cycle, once after each footfall.
    float y0 = AnimationClip::samplePosition(*hips, 0, vec3(0)).y;
    EXPECT_GT(AnimationClip::samplePosition(*hips, T / 4, vec3(0)).y, y0 + 0.03f);
    EXPECT_NEAR(AnimationClip::samplePosition(*hips, T / 2, vec3(0)).y, y0, 1e-4f);
    EXPECT_GT(AnimationClip::samplePosition(*hips, 3 * T / 4, vec3(0)).y, y0 + 0.03f);
}

TEST_F(RacerContentTest, ViewerSceneHasTheRigAndCyclesThroughEveryClip) {
    std::string error;
    ASSERT_TRUE(rt.loadSceneNow("scenes/AnimViewer", error)) << error;
    SceneObject* figure = rt.find("Figure");
    ASSERT_TRUE(figure);
    std::set<std::string> rigFound;
    std::function<void(Transform&)> walk = [&](Transform& t) {
        for (Transform* c : t.children()) {
            if (kRigBones.count(c->name())) rigFound.insert(c->name());
            walk(*c);
        }
    };
    walk(figure->transform());
    EXPECT_EQ(rigFound, kRigBones);

    auto* animator = figure->getComponent<Animator>();
    ASSERT_TRUE(animator);
    std::set<std::string> visited;
    for (int i = 0; i < 60 * 30; ++i) {
        host.runFrames(1);
        visited.insert(animator->currentStateName());
    }
    EXPECT_EQ(visited.size(), animator->graph()->states().size());
    EXPECT_EQ(animator->currentStateName().empty(), false);
}
