/*
 * Checks how a racer steers what the cameras see: the short tweens of its camera target, the
 * hand-over to its finish camera, and the shake after a hit. The first tests spawn a racer in a
 * bare RunnerWorld and run the moves from a shared table against lookAtF. The CameraScene tests
 * load a course with a full camera rig and read priorities, targets and the live camera from it.
 * Time advances through w.frames at 60 frames a second, so the frame counts are chosen to fall
 * before or after the end of a tween.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/camera/CameraSystem.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Input.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "game/raceflow/MyPlayer.h"
#include "game/raceflow/SetUpCamera.h"
#include "game/racer/CameraPlayerTransparent.h"
#include "game/racer/RunnerFixture.h"
#include "support/FixturePath.h"

using engine::vec3;
using runner_test::RunnerWorld;

namespace {

std::string cameraFixture(const std::string& name) {
    return testsupport::fixturePath("cameras/" + name);
}

// One camera-target move of the racer: what it does to which axes of lookAtF, and over how long.
struct Move {
    const char* name;
    std::function<void(PlayerControl&)> call;
    // Per axis: the end value, or NaN for an axis the move leaves alone.
    vec3 end;
    // Seconds per axis, with 0 for an axis the move leaves alone.
    vec3 duration;
};

// Zero can't mark an untouched axis, because several moves end at 0. NaN is unequal even to
// itself, so it has to be tested with isnan and not with ==.
const float kNone = std::numeric_limits<float>::quiet_NaN();

// Built once on the first call and shared by the tests. Axes of one move may differ in length:
// ClimbingResetCam takes 1.5 s for Y but 0.5 s for Z.
const std::vector<Move>& moves() {
    static const std::vector<Move> all = {
        {"downFollow", [](PlayerControl& p) { p.downFollow(); }, {kNone, kNone, -5}, {0, 0, 0.2f}},
        {"resetFollow", [](PlayerControl& p) { p.resetFollow(); }, {kNone, kNone, 0}, {0, 0, 0.1f}},
        {"lookAtChangePos(0)",
         [](PlayerControl& p) { p.lookAtChangePos(0); },
         {0, kNone, kNone},
         {0.5f, 0, 0}},
        {"lookAtChangePos(-5)",
         [](PlayerControl& p) { p.lookAtChangePos(-5); },
         {-5, kNone, kNone},
         {0.5f, 0, 0}},
        {"ClimbingMoveCam",
         [](PlayerControl& p) { p.ClimbingMoveCam(); },
         {kNone, -10, -10},
         {0, 0.5f, 0.5f}},
        {"ClimbingResetCam", [](PlayerControl& p) { p.ClimbingResetCam(); }, {kNone, 0, 0}, {0, 1.5f, 0.5f}},
        {"Camerafinish", [](PlayerControl& p) { p.Camerafinish(); }, {-1, 1, 0}, {0.1f, 0.1f, 0.1f}},
    };
    return all;
}

}  // namespace

// Each move first lands whatever still runs on the camera target at its end, then tweens its own
// axes; the axes it leaves alone stay where the earlier tweens ended.
TEST(CameraTarget, EachMoveCompletesEarlierTweensFirst) {
    // Differs on each axis from all the end values in the table, so an axis that moved can't be
    // mistaken for one that stayed.
    const vec3 earlierEnd{3, 4, 6};
    for (const Move& m : moves()) {
        SCOPED_TRACE(m.name);
        RunnerWorld w;
        PlayerControl* racer = w.spawn({0, 0, 0});
        ASSERT_TRUE(racer->lookAtF);
        engine::Transform& target = *racer->lookAtF;
        ASSERT_EQ(target.sceneObject().name(), "LookAt");
        engine::Tween::localMove(target, earlierEnd, 10);  // an earlier move, far from done
        w.frames(3);
        ASSERT_NE(target.localPosition(), earlierEnd);

        m.call(*racer);
        // No frame has run since the call, so the move itself must have finished the 10 s tween,
        // which was just 3 frames old.
        EXPECT_EQ(target.localPosition(), earlierEnd) << "earlier tweens jump to their ends";

        const float longest = std::max({m.duration.x, m.duration.y, m.duration.z});
        // The 99 takes the place of a zero duration, so that an axis left alone does not become
        // the shortest one.
        const float shortest =
            std::min({m.duration.x > 0 ? m.duration.x : 99, m.duration.y > 0 ? m.duration.y : 99,
                      m.duration.z > 0 ? m.duration.z : 99});
        // Half of the shortest tween, so that all moving axes are still under way: 0.5 s gives 15
        // frames and 0.1 s gives 3.
        w.frames(static_cast<long long>(shortest * 60 / 2));
        for (int axis = 0; axis < 3; ++axis)
            if (!std::isnan(m.end[axis])) {
                const float now = target.localPosition()[axis];
                EXPECT_NE(now, m.end[axis]) << "axis " << axis << " is still on its way at half time";
                EXPECT_NE(now, earlierEnd[axis]) << "axis " << axis << " has left its start";
            }
        // The full length of the longest tween plus two frames of slack, on top of the half
        // already run: 1.5 s gives 92 more frames.
        w.frames(static_cast<long long>(longest * 60) + 2);
        for (int axis = 0; axis < 3; ++axis) {
            const float expected = std::isnan(m.end[axis]) ? earlierEnd[axis] : m.end[axis];
            EXPECT_FLOAT_EQ(target.localPosition()[axis], expected) << "axis " << axis;
        }
        // Nothing may be left running on the target, the earlier 10 s tween included.
        EXPECT_EQ(engine::Tween::count(target), 0);
    }
}

// The slow Y of ClimbingResetCam is still running when the quick Z has landed.
TEST(CameraTarget, ClimbingResetCamEndsZBeforeY) {
    RunnerWorld w;
    PlayerControl* racer = w.spawn({0, 0, 0});
    racer->ClimbingMoveCam();
    // 40 frames are about 0.67 s, enough for the 0.5 s climbing move to land.
    w.frames(40);
    ASSERT_EQ(racer->lookAtF->localPosition(), vec3(0, -10, -10));
    racer->ClimbingResetCam();
    w.frames(36);  // 0.6 s
    EXPECT_FLOAT_EQ(racer->lookAtF->localPosition().z, 0);
    EXPECT_LT(racer->lookAtF->localPosition().y, -0.5f);
    EXPECT_GT(racer->lookAtF->localPosition().y, -10.0f);
    // 96 frames in all, or 1.6 s, which is past the 1.5 s that Y takes.
    w.frames(60);
    EXPECT_FLOAT_EQ(racer->lookAtF->localPosition().y, 0);
}

// Each move has to cope with a missing target by itself. Camerafinish still has its other work to
// do, so a null target must not make it return before the racer is disabled.
TEST(CameraTarget, MovesWithoutATargetDoNothing) {
    RunnerWorld w;
    PlayerControl* racer = w.spawn({0, 0, 0});
    racer->lookAtF = nullptr;
    for (const Move& m : moves()) m.call(*racer);
    w.frames(2);
    EXPECT_FALSE(racer->enabled()) << "Camerafinish still lets the finger go";
}

// The camera fixture: the real camera rig, the local racer and a bot, each with its own finish camera.
class CameraScene : public ::testing::Test {
protected:
    // The screen size is set before the course loads. A failed ASSERT here makes the framework
    // skip the test body, so the tests can use player and follow without checking them.
    void SetUp() override {
        engine::Screen::setSize(540, 960);
        w.loadCourse(cameraFixture("FinishCamera.json"));
        w.frames(2);
        player = w.runtime.find("Player")->getComponent<PlayerControl>();
        follow = w.runtime.find("CameraRig/Follow Camera")->getComponent<engine::VirtualCamera>();
        ASSERT_TRUE(player && follow);
    }
    // Asks the camera system afresh on each call, as the answer changes when priorities do.
    engine::VirtualCamera* live() { return w.runtime.system<engine::CameraSystem>().liveCamera(); }

    RunnerWorld w;
    PlayerControl* player = nullptr;
    engine::VirtualCamera* follow = nullptr;
};

TEST_F(CameraScene, TheLocalRacerStartsTheFollowCamera) {
    engine::SceneObject& racer = player->sceneObject();
    // The camera follows the LookAt child, which the tweens move, but looks at the racer's root.
    // Tweening the target therefore shifts the camera and not its aim.
    EXPECT_EQ(follow->follow(), racer.transform().find("LookAt"));
    EXPECT_EQ(follow->lookAt(), &racer.transform());
    EXPECT_EQ(live(), follow);

    engine::SceneObject* mainCamera = w.runtime.find("CameraRig/Main Camera");
    auto* pass = mainCamera->getComponent<CameraPlayerTransparent>();
    EXPECT_EQ(pass->player.get(), &racer.transform());
    EXPECT_EQ(pass->rb.get(), player->rb.get());
    EXPECT_EQ(mainCamera->getComponent<MyPlayer>()->player.get(), &racer);
    EXPECT_EQ(mainCamera->getComponent<SetUpCamera>()->cvCam.get(), follow);
}

TEST_F(CameraScene, FinishHandsOverToTheRacersOwnFinishCamera) {
    engine::VirtualCamera* finish = player->finishCamera.get();
    ASSERT_TRUE(finish);
    // The finish camera must start below the follow camera, or the hand-over below would prove
    // nothing.
    EXPECT_LT(finish->priority(), follow->priority());
    player->Camerafinish();
    EXPECT_EQ(finish->priority(), 100);
    EXPECT_FALSE(player->enabled());
    // The priority changes at once, while the live camera is read after a frame has run.
    w.frames(1);
    EXPECT_EQ(live(), finish);

    // The finger no longer steers.
    const float before = player->horMove;
    engine::Input& input = w.runtime.input();
    // The press gets a frame of its own before the drag. The drag covers 400 of the 540 pixels of
    // width, so an unchanged horMove can't be put down to too small a movement.
    input.setPointer(true, {100, 400});
    w.frames(1);
    input.movePointer({500, 400});
    w.frames(3);
    EXPECT_EQ(player->horMove, before);
    input.setPointer(false, {500, 400});

    // 300 frames are 5 s, long enough to show that the finish camera is not a passing state.
    w.frames(300);
    EXPECT_EQ(live(), finish) << "nothing lowers it again";
}

TEST(SetUpCamera, WithoutALocalRacerNothingChanges) {
    RunnerWorld w;
    w.gameManager(false);
    engine::SceneObject* cam = w.runtime.createObject("Main Camera");
    auto* setUp = cam->addComponent<SetUpCamera>();
    engine::SceneObject* vcam = w.runtime.createObject("Follow Camera");
    setUp->cvCam = vcam->addComponent<engine::VirtualCamera>();
    engine::SceneObject* somewhere = w.runtime.createObject("Somewhere");
    // A target set beforehand lets the test notice a follow target that was cleared as well as one
    // that was replaced.
    setUp->cvCam->setFollow(&somewhere->transform());
    setUp->FollowPlayer();
    EXPECT_EQ(setUp->cvCam->follow(), &somewhere->transform());
    EXPECT_TRUE(engine::Log::contains("SetUpCamera: no local racer to follow"));
}

// A hit in the finish fight shakes the rig's follow camera and lets go of the racer for good.
TEST_F(CameraScene, AHitShakesTheFollowCameraAndStopsItFollowing) {
    // The checks right below run before any frame, so setHP itself must start the shake and drop
    // both targets.
    player->setHP(50);
    EXPECT_EQ(follow->noise().amplitudeGain, 80.0f);
    EXPECT_EQ(follow->follow(), nullptr);
    EXPECT_EQ(follow->lookAt(), nullptr);
    // 12 frames are 0.2 s, twice the length of the fade.
    w.frames(12);
    EXPECT_EQ(follow->noise().amplitudeGain, 0.0f) << "the shake fades out over 0.1 s";
    // The end of the shake must not bring the follow target back.
    EXPECT_EQ(follow->follow(), nullptr);
}
