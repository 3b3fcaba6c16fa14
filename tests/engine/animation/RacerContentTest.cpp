// The shipped racer graph, its clips and the animation viewer scene.
#include "AnimationTestSupport.h"

#include <functional>
#include <map>
#include <set>

#include "engine/core/Math.h"

using namespace engine;

namespace {

// Sixteen bone names, used in two directions: every clip track must name a bone in this set, and
// the viewer figure must contain every bone in it. Renaming a bone in the rig or in a clip means
// changing it here too.
const std::set<std::string> kRigBones = {"Hips",       "Spine",      "Chest",      "Head",       "UpperArm.L", "UpperArm.R",
                                         "LowerArm.L", "LowerArm.R", "Hand.L",     "Hand.R",     "UpperLeg.L", "UpperLeg.R",
                                         "LowerLeg.L", "LowerLeg.R", "Foot.L",     "Foot.R"};

class RacerContentTest : public animtest::AnimatorTestBase {
protected:
    RacerContentTest() : AnimatorTestBase(1.0f / 60, "") {}

    // ASSERT_* cannot be used in a function that returns a value, so a failed load is recorded
    // with EXPECT_TRUE and null is handed back. Tests that look inside the graph therefore check
    // the result with ASSERT_TRUE first.
    std::shared_ptr<AnimatorGraph> racer() {
        std::string error;
        auto g = rt.assets().load<AnimatorGraph>("animators/Racer", error);
        EXPECT_TRUE(g) << error;
        return g;
    }

    // Forward swing of a limb in degrees (rotation about the bone's X axis, forward positive).
    static float swing(const BoneTrack& track, float t) {
        // A track is turned into one signed angle by rotating the rest direction, straight down,
        // and measuring where it ends up in the YZ plane. At rest this is atan2(0, 1) = 0. A
        // rotation of -30 degrees about X gives down = (0, -0.87, 0.5), so the swing is +30:
        // forward is +Z, and the sign is opposite to that of the X rotation.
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
        {"Attack", AnimatorParameterType::Trigger},    {"Hit", AnimatorParameterType::Trigger},
        {"Knocked", AnimatorParameterType::Trigger},
    };
    for (auto& [name, type] : expected) {
        int i = g->findParameter(name);
        // The index has to be asserted, not just expected: a negative result cast to size_t would
        // become a huge index into the parameter list on the next line.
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
        // Besides its move, a state may carry the racer's sound hook.
        ASSERT_FALSE(list.empty()) << state;
        // Order matters in the behaviour list: the class for the move must be at index 0. The loop
        // below starts at 1, so a state with nothing but its move passes, and any extra entry has
        // to be the sound hook.
        EXPECT_EQ(list[0].type, cls) << state;
        for (size_t b = 1; b < list.size(); ++b) EXPECT_EQ(list[b].type, "RacerSoundState") << state;
    }
    // The exact count ties this test to the graph, so adding or removing a state means updating
    // it. The loop then asks that each state has a clip with at least one track, and that the
    // tracks name only rig bones.
    ASSERT_EQ(g->states().size(), 27u);
    for (const auto& s : g->states()) {
        ASSERT_TRUE(s.clip) << s.name;
        ASSERT_FALSE(s.clip->tracks().empty()) << s.clip->name();
        for (const auto& track : s.clip->tracks()) EXPECT_TRUE(kRigBones.count(track.bone)) << s.clip->name() << ": " << track.bone;
    }
}

TEST_F(RacerContentTest, ParametersDriveTheMovesThroughTheGraph) {
    Animator* a = spawn(racer());
    // One step of the script: change some parameters, run a number of frames, then expect the
    // animator to be in the named state.
    struct Step {
        std::function<void()> act;
        int frames;
        const char* state;
    };
    // The steps are one continuous run on one animator, so order matters and parameters carry
    // over. A bool set by one step stays set until a later one clears it: HoldingGun is never
    // cleared, which is why the kick goes back to RunGun and not to Run. Steps of 2 frames check a
    // change caused by parameters; the longer ones with an empty action wait for a state to play
    // out and leave by itself.
    const Step steps[] = {
        {[] {}, 5, "Idle"},
        {[&] { a->setTrigger("Start"); }, 2, "Run"},
        {[&] { a->setBool("Jump", true); }, 2, "Jump"},
        {[&] { a->setBool("Jump", false); }, 2, "Land"},
        {[] {}, 25, "Run"},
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
        {[&] { a->setBool("Grounded", true); }, 2, "Land"},
        {[] {}, 25, "Run"},
        {[&] { a->setTrigger("Hit"); }, 2, "Hit"},
        {[] {}, 40, "Run"},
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
        // ASSERT stops at the first wrong state, because each later step assumes the state reached
        // here and would only add misleading failures. The printed step number counts from zero.
        ASSERT_EQ(a->currentStateName(), steps[i].state) << "step " << i;
    }
    // The second Finish was fired while the racer was already in Victory. Had it stayed set, it
    // could have set off a transition much later, when nobody had asked for one.
    EXPECT_FALSE(a->isTriggerSet("Finish")) << "a repeated finish trigger is used up, not left lying";
    // The script leaves IsFinish true and FinishingState at 1. Both are changed before the trigger
    // is fired, so that this Finish is judged with the losing value -1 and leads to DefeatReact
    // instead of Victory.
    a->setBool("IsFinish", false);
    a->setInteger("FinishingState", -1);
    a->setTrigger("Finish");
    host.runFrames(2);
    EXPECT_EQ(a->currentStateName(), "DefeatReact");
    // The dismay plays once, then the racer stands slumped.
    host.runFrames(110);
    EXPECT_EQ(a->currentStateName(), "Defeat");
    // Knocked off the platform: the recoil, then the slump.
    a->setTrigger("Knocked");
    // Two frames are enough to see the recoil begin; the 70 that follow let it run out, so the
    // racer must move on to Beaten with no further parameter being set.
    host.runFrames(2);
    EXPECT_EQ(a->currentStateName(), "Knocked");
    host.runFrames(70);
    EXPECT_EQ(a->currentStateName(), "Beaten");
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
    // All the tracks are checked together before use, because the code below dereferences these
    // pointers without looking at them again.
    ASSERT_TRUE(legL && legR && armL && armR && kneeL && hips);
    float lo = 1e9f, hi = -1e9f;
    // Running sums for each side, index 0 left and 1 right: arm times leg, arm squared and leg
    // squared. Together they give a normalised correlation once the cycle has been sampled.
    double armLeg[2] = {0, 0}, arm2[2] = {0, 0}, leg2[2] = {0, 0};
    for (int i = 0; i < 24; ++i) {
        float t = T * static_cast<float>(i) / 24;
        // The time half a cycle later, wrapped back into the clip. At i = 18, t is 0.75 T, and
        // adding T / 2 gives 1.25 T, which fmod brings to 0.25 T.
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
    // The quotient is -1 when arm and leg swing in exact opposition and +1 when they swing
    // together, whatever the size of either swing. A limit of -0.8 leaves room for arms that do
    // not follow the leg's curve exactly.
    for (int side = 0; side < 2; ++side)
        EXPECT_LT(armLeg[side] / std::sqrt(arm2[side] * leg2[side]), -0.8) << "each arm swings against its own leg";
    EXPECT_GT(hi - lo, 60.0f) << "a stride, not a shuffle";
    // The range alone would also accept a leg that moves only behind the body, for example from
    // -65 to 0 degrees. This makes sure that the thigh really reaches forward.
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
    // The lambda calls itself, so it needs a std::function with a name it can capture by
    // reference. It searches the whole tree below the figure and records only names from
    // kRigBones, so other objects in the hierarchy do not disturb the comparison.
    std::function<void(Transform&)> walk = [&](Transform& t) {
        for (Transform* c : t.children()) {
            if (kRigBones.count(c->name())) rigFound.insert(c->name());
            walk(*c);
        }
    };
    walk(figure->transform());
    // As only rig names are collected, the two sets can differ only by a bone that is absent from
    // the figure.
    EXPECT_EQ(rigFound, kRigBones);

    auto* animator = figure->getComponent<Animator>();
    ASSERT_TRUE(animator);
    std::set<std::string> visited;
    // Frames are run one at a time so that a state held for a short while is still seen. The set
    // drops repeats, and 1800 frames for 27 states leave about 66 frames for each.
    for (int i = 0; i < 60 * 30; ++i) {
        host.runFrames(1);
        visited.insert(animator->currentStateName());
    }
    EXPECT_EQ(visited.size(), animator->graph()->states().size());
    EXPECT_EQ(animator->currentStateName().empty(), false);
}

namespace {

using Setter = std::function<void(Animator&)>;

// One row of the move table: a label for failure messages, the parameter changes in order, and the
// name of the clip expected at the end. An empty step list means that starting to run is enough.
struct MoveClip {
    const char* move;
    std::vector<Setter> steps;  // parameters as the racer's code sets them, a few frames apart
    const char* clip;
};

Setter setBool(const char* name, bool v) {
    // The capture copies the pointer, not the text, so the name must outlive the setter. The table
    // passes string literals, which last for the whole program.
    return [=](Animator& a) { a.setBool(name, v); };
}
Setter setInt(const char* name, int v) {
    return [=](Animator& a) { a.setInteger(name, v); };
}
Setter trigger(const char* name) {
    return [=](Animator& a) { a.setTrigger(name); };
}
// Joins two setters into one step, so no frame runs between them. The rows use it to set a number
// such as AttackType before the trigger that depends on it; as two steps, the number and the
// trigger would reach the graph at different times.
Setter both(Setter x, Setter y) {
    return [=](Animator& a) { x(a); y(a); };
}

// Each move of a running racer, from the parameters the controller, the states, the course and the
// fight set, to the clip the figure shows.
const std::vector<MoveClip> kMoveClips = {
    {"run", {}, "Run"},
    {"jump", {setBool("Jump", true)}, "Jump"},
    {"vault", {setBool("JumpOver", true)}, "JumpOver"},
    {"slide", {setBool("SlideDown", true)}, "Slide"},
    {"wall-run left", {setInt("Sliding", -1)}, "WallSlideLeft"},
    {"wall-run right", {setInt("Sliding", 1)}, "WallSlideRight"},
    {"climb", {setBool("Climbing", true)}, "Climb"},
    {"fall", {setBool("Grounded", false)}, "Fall"},
    {"land from a jump", {setBool("Jump", true), setBool("Jump", false)}, "Land"},
    {"land from a fall", {setBool("Grounded", false), setBool("Grounded", true)}, "Land"},
    {"carry a gun", {setBool("HoldingGun", true)}, "RunGun"},
    {"attack right", {both(setInt("AttackType", 0), trigger("Attack"))}, "AttackPunch"},
    {"attack up", {both(setInt("AttackType", 1), trigger("Attack"))}, "AttackKick"},
    {"attack down", {both(setInt("AttackType", 2), trigger("Attack"))}, "AttackRoll"},
    {"hit by a bullet", {trigger("Hit")}, "Hit"},
    {"knocked off the platform", {trigger("Knocked")}, "Hit"},
    {"first over the line", {both(setInt("FinishingState", 1), trigger("Finish"))}, "Victory"},
    {"later over the line", {both(setInt("FinishingState", -1), trigger("Finish"))}, "DefeatReact"},
    {"fight the row", {both(setInt("FinishingState", 1), trigger("Finish")), setBool("IsFinish", true)},
     "FinishAttack"},
};

// The local rotations of every rig bone a clip moves, at `t`.
std::map<std::string, quat> poseAt(const AnimationClip& clip, float t) {
    // Only bones with a track get an entry. A bone that is absent here is not an error:
    // poseDistance reads it as the identity rotation.
    std::map<std::string, quat> pose;
    for (const auto& track : clip.tracks()) pose[track.bone] = AnimationClip::sampleRotation(track, t, quat(1, 0, 0, 0));
    return pose;
}

// Summed angle in degrees between two poses over the limbs (a bone a clip leaves alone is at rest).
float poseDistance(const std::map<std::string, quat>& a, const std::map<std::string, quat>& b) {
    float sum = 0;
    for (const char* bone : {"Spine", "Head", "UpperArm.L", "UpperArm.R", "LowerArm.L", "LowerArm.R", "UpperLeg.L",
                             "UpperLeg.R", "LowerLeg.L", "LowerLeg.R"}) {
        quat qa = a.count(bone) ? a.at(bone) : quat(1, 0, 0, 0);
        quat qb = b.count(bone) ? b.at(bone) : quat(1, 0, 0, 0);
        // The angle between two rotations is 2 * acos(|dot|). For identity against a 90 degree
        // turn the dot is 0.707, acos gives 45, and the result is 90. abs is needed because q and
        // -q are the same rotation, and min because rounding can push the dot above 1, where acos
        // returns NaN.
        sum += glm::degrees(2 * std::acos(std::min(1.0f, std::abs(glm::dot(qa, qb)))));
    }
    return sum;
}

// Where a limb points in its parent's frame: the bone's own down axis.
vec3 pointing(const AnimationClip& clip, const char* bone, float t) {
    const BoneTrack* track = clip.track(bone);
    // A bone without a track points straight down, as at rest, so callers can ask about a limb
    // without checking that the clip moves it.
    return track ? AnimationClip::sampleRotation(*track, t, quat(1, 0, 0, 0)) * vec3(0, -1, 0) : vec3(0, -1, 0);
}

}  // namespace

TEST_F(RacerContentTest, EveryMoveReachesItsOwnClip) {
    auto g = racer();
    ASSERT_TRUE(g);
    for (const MoveClip& m : kMoveClips) {
        SCOPED_TRACE(m.move);
        // Every row gets a new animator, so no parameter or state is carried over from the
        // previous move. The graph itself is loaded once and used for all of them.
        Animator* a = spawn(g, m.move);
        a->setTrigger("Start");
        host.runFrames(3);
        for (const Setter& step : m.steps) {
            step(*a);
            // The frames between steps let the graph act on each change before the next one. In
            // the landing row, Jump set to true and then to false with no frame between would
            // never leave the run.
            host.runFrames(3);
        }
        auto clip = a->clipOf(a->currentStateName());
        ASSERT_TRUE(clip) << a->currentStateName();
        // The clip is compared, not the state, as the names can differ: a racer in SlideDown shows
        // the clip Slide, and Knocked shows the clip Hit.
        EXPECT_EQ(clip->name(), m.clip) << "in state " << a->currentStateName();
        rt.destroy(&a->sceneObject());
        host.runFrames(1);
    }
}

TEST_F(RacerContentTest, EachMoveHasAPoseOfItsOwn) {
    std::string error;
    // Each clip at the moment it is most itself.
    const std::pair<const char*, float> moves[] = {
        {"Run", 0.0f},     {"Jump", 0.45f},      {"JumpOver", 0.3f}, {"Slide", 0.5f},   {"WallSlideLeft", 0.1f},
        {"Climb", 0.2f},   {"Fall", 0.0f},       {"Land", 0.1f},     {"Hit", 0.08f},    {"AttackPunch", 0.25f},
        {"Victory", 0.0f}, {"Defeat", 1.0f},      {"DefeatReact", 0.6f},
    };
    // The map also owns the clips for the rest of the test; the references taken further down
    // point into it.
    std::map<std::string, std::shared_ptr<AnimationClip>> clips;
    for (auto& [name, t] : moves) {
        clips[name] = rt.assets().load<AnimationClip>(std::string("clips/Racer/") + name, error);
        ASSERT_TRUE(clips[name]) << error;
    }
    for (auto& [a, ta] : moves)
        for (auto& [b, tb] : moves) {
            // The names are compared as text, since two char pointers would compare addresses.
            // Skipping a >= b drops each clip against itself and the mirrored pairs, leaving 78
            // pairs from 13 moves.
            if (std::string(a) >= b) continue;
            // The distance is a sum over ten bones, so 120 degrees is an average of 12 per bone,
            // or a large difference in just a few of them.
            EXPECT_GT(poseDistance(poseAt(*clips[a], ta), poseAt(*clips[b], tb)), 120.0f) << a << " looks like " << b;
        }

    // What makes each one itself.
    const AnimationClip &jump = *clips["Jump"], &fall = *clips["Fall"], &climb = *clips["Climb"], &land = *clips["Land"],
                        &hit = *clips["Hit"], &wall = *clips["WallSlideLeft"], &victory = *clips["Victory"];
    EXPECT_GT(swing(*jump.track("UpperLeg.L"), 0.15f), 70.0f) << "a jump drives the knee up";
    for (float t = 0; t < fall.length(); t += 0.05f)
        for (const char* arm : {"UpperArm.L", "UpperArm.R"}) {
            vec3 d = pointing(fall, arm, t);
            // The direction has length 1, so |x| above 0.7 puts the arm more than about 44 degrees
            // out to the side. abs lets one check serve both arms, which point in opposite
            // directions.
            EXPECT_GT(std::abs(d.x), 0.7f) << "a falling racer flings its arms out wide, " << arm << " at " << t;
        }
    // The higher of the two hands is tested, so the arms may take turns. A y above 0.5 means
    // pointing more than 30 degrees above the horizontal.
    for (float t = 0; t < climb.length(); t += 0.05f)
        EXPECT_GT(std::max(pointing(climb, "UpperArm.L", t).y, pointing(climb, "UpperArm.R", t).y), 0.5f)
            << "a climber always has a hand reaching up, at " << t;
    // The height is measured against the clip's own first frame, so the check does not depend on
    // how tall the rig is.
    const float rest = AnimationClip::samplePosition(*land.track("Hips"), 0, vec3(0)).y;
    EXPECT_LT(AnimationClip::samplePosition(*land.track("Hips"), 0.1f, vec3(0)).y, rest - 0.2f) << "a landing sinks into the knees";
    // For the spine, which points up, a negative pitch about X tips the top towards -Z, that is
    // backwards. For a leg, which hangs down, the same sign would be a forward swing.
    EXPECT_LT(glm::degrees(glm::pitch(AnimationClip::sampleRotation(*hit.track("Spine"), 0.08f, quat(1, 0, 0, 0)))), -15.0f)
        << "a hit throws the body back";
    float lo = 1e9f, hi = -1e9f;
    for (float t = 0; t < wall.length(); t += 0.02f) {
        lo = std::min(lo, swing(*wall.track("UpperLeg.L"), t));
        hi = std::max(hi, swing(*wall.track("UpperLeg.L"), t));
    }
    EXPECT_GT(hi - lo, 50.0f) << "a wall run keeps striding";
    EXPECT_GT(pointing(victory, "UpperArm.L", 0).y, 0.5f) << "victory raises the arms";
    EXPECT_GT(pointing(victory, "UpperArm.R", 0.3f).y, 0.5f);
}
