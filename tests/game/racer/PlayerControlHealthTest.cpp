#include <optional>
#include <string>
#include <vector>

#include "RunnerFixture.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "game/fight/AttackAbility.h"
#include "game/fight/FinishLine.h"
#include "game/racer/CameraShake.h"

using namespace runner_test;
using engine::vec3;

namespace {

constexpr int kFreezeAll = 126;
constexpr int kFreezeRotation = 112;

void expectNear(vec3 actual, vec3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// A racer hanging in the air, far from anything: no ground, so no take-off moves its revive point.
struct AirRig {
    RunnerWorld w;
    PlayerControl* racer = nullptr;

    AirRig() {
        racer = w.spawnRulesOnly({3, 40, 60}, false);
        w.frames(1);  // "Grounded" starts true; the first rules frame in the air clears it
        racer->CreateRevivePos();
    }
    vec3 point() const { return racer->revivePos->transform().position(); }
    vec3 at() const { return racer->transform().position(); }
    void reviveAndWait() {
        racer->Revive();
        w.frames(62);  // the one-second hang and a little more
    }
};

struct EndRecorder {
    std::vector<bool> ends;
    void onEnd(bool victory) { ends.push_back(victory); }
};

// What the finish fight needs around a pushed racer: the level's GameManager with the follow camera
// (which carries the camera shake) and the finish platform's finish point.
struct FightRig {
    RunnerWorld w;
    GameManager* game = nullptr;
    engine::VirtualCamera* follow = nullptr;
    CameraShake* shake = nullptr;
    PlayerControl* racer = nullptr;
    EndRecorder recorder;

    explicit FightRig(float racerZ, float finishZ = 100) {
        w.box("Floor", {0, -0.5f, racerZ}, {20, 1, 40});
        game = w.gameManager(true);
        engine::SceneObject* cam = w.runtime.createObject("Follow Camera");
        follow = cam->addComponent<engine::VirtualCamera>();
        shake = cam->addComponent<CameraShake>();
        game->virtualCamera = cam;
        engine::SceneObject* platform = w.runtime.createObject("Finish Platform");
        platform->addComponent<FinishLine>()->finishPoint = w.runtime.createObject("Finish Point");
        FinishLine::Instance()->finishPoint->transform().setPosition({0, 0, finishZ});
        game->OnGameEnd.AddListener(&recorder, &EndRecorder::onEnd);

        racer = w.spawnRulesOnly({0, 0, racerZ});
        game->player = racer;
        follow->setFollow(&racer->transform());
        follow->setLookAt(&racer->transform());
    }
};

}  // namespace

TEST(PlayerControlHealth, RevivePointIsMadeOnceAtTheOriginOutsideTheRacer) {
    RunnerWorld w;
    PlayerControl* racer = w.spawnRulesOnly({4, 0, 30}, false);
    EXPECT_FALSE(racer->revivePos);
    racer->CreateRevivePos();
    ASSERT_TRUE(racer->revivePos);
    engine::SceneObject* point = racer->revivePos.get();
    EXPECT_EQ(point->name(), racer->sceneObject().name() + " RPoint");
    EXPECT_EQ(point->transform().position(), vec3(0));
    EXPECT_EQ(point->transform().parent(), nullptr);
    EXPECT_TRUE(point->components().size() <= 1) << "a plain object, at most its transform";
    racer->CreateRevivePos();
    EXPECT_EQ(racer->revivePos.get(), point);

    w.runtime.destroy(&racer->sceneObject());
    w.frames(1);
    EXPECT_EQ(w.runtime.find("Racer RPoint"), nullptr) << "the revive point goes with its racer";
}

// Falling again and again without a take-off: the point goes back 2, then 4 more, then 6 more; the
// racer hangs 10 above and 25 behind it each time. The very first revive of a racer that never took
// off starts from the point's creation place, the origin.
TEST(PlayerControlHealth, RepeatedRevivesWithoutATakeOffStartFurtherBack) {
    AirRig r;
    struct Step {
        vec3 point;
        vec3 racer;
    };
    const Step steps[] = {
        {{0, 0, -2}, {0, 10, -27}},
        {{0, 0, -6}, {0, 10, -31}},
        {{0, 0, -12}, {0, 10, -37}},
    };
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("revive " + std::to_string(++n));
        r.racer->Revive();
        expectNear(r.point(), s.point, "revive point");
        expectNear(r.at(), s.racer, "racer");
        r.w.frames(62);
    }
}

TEST(PlayerControlHealth, ATakeOffBetweenRevivesResetsTheCounter) {
    AirRig r;
    r.reviveAndWait();
    r.reviveAndWait();
    expectNear(r.point(), {0, 0, -6}, "after two revives");

    // Land on a floor, then run off its edge: the take-off moves the revive point there.
    r.w.box("Floor", {0, -0.5f, 100}, {20, 1, 20});
    r.racer->transform().setPosition({1, 0, 100});
    r.w.frames(1);
    ASSERT_TRUE(r.racer->anim->getBool("Grounded"));
    r.racer->transform().setPosition({1, 0, 130});
    r.w.frames(1);
    expectNear(r.point(), {1, 0, 130}, "take-off place");

    r.racer->Revive();
    expectNear(r.point(), {1, 0, 130}, "first revive after the take-off keeps the point");
    expectNear(r.at(), {1, 10, 105}, "racer");
    r.w.frames(62);
    r.racer->Revive();
    expectNear(r.point(), {1, 0, 128}, "counting starts again at 1");
    expectNear(r.at(), {1, 10, 103}, "racer");
}

// A racer revived while standing loses the ground where it hangs, which counts as a take-off: the
// next revive starts from the hanging place.
TEST(PlayerControlHealth, ReviveFromTheGroundMovesThePointToWhereTheRacerHangs) {
    RunnerWorld w;
    w.box("Floor", {0, -0.5f, 40}, {20, 1, 20});
    PlayerControl* racer = w.spawnRulesOnly({0, 0, 40}, false);
    racer->CreateRevivePos();
    w.frames(1);
    ASSERT_TRUE(racer->anim->getBool("Grounded"));
    racer->Revive();
    w.frames(1);
    expectNear(racer->revivePos->transform().position(), {0, 10, -27}, "hanging place");
    w.frames(61);
    racer->Revive();
    // Found where the last revive left it: the second in a row, 4 further back.
    expectNear(racer->revivePos->transform().position(), {0, 10, -31}, "moved back from the hanging place");
    expectNear(racer->transform().position(), {0, 20, -56}, "racer");
}

TEST(PlayerControlHealth, HangsFrozenForOneSecondThenDrops) {
    RunnerWorld w;
    PlayerControl* racer = w.spawnRulesOnly({0, 30, 10}, true);
    racer->CreateRevivePos();
    racer->rb->setVelocity({4, -20, 12});
    racer->jumping = true;
    racer->Revive();
    const vec3 hang = racer->transform().position();
    expectNear(hang, {0, 10, -27}, "hang");
    EXPECT_FALSE(racer->jumping);
    EXPECT_EQ(static_cast<int>(racer->rb->constraints()), kFreezeAll);

    w.frames(58);  // 0.97 s
    expectNear(racer->transform().position(), hang, "still hanging");
    EXPECT_FALSE(racer->jumping);
    EXPECT_EQ(static_cast<int>(racer->rb->constraints()), kFreezeAll);

    w.frames(3);
    EXPECT_TRUE(racer->jumping);
    EXPECT_EQ(static_cast<int>(racer->rb->constraints()), kFreezeRotation);
    w.frames(10);
    EXPECT_LT(racer->transform().position().y, hang.y - 0.1f) << "gravity takes over";
}

// A steering command held from the fall would throw the racer off again once it drops.
TEST(PlayerControlHealth, ARevivedRacerDropsStraight) {
    RunnerWorld w;
    PlayerControl* racer = w.spawnRulesOnly({0, 30, 10}, true);
    racer->CreateRevivePos();
    racer->horMove = -340;
    racer->Revive();
    EXPECT_EQ(racer->horMove, 0);
    w.frames(75);
    EXPECT_NEAR(racer->transform().position().x, 0, 1e-3f);
}

TEST(PlayerControlHealth, ReviveWithoutARevivePointLeavesTheRacerAlone) {
    RunnerWorld w;
    PlayerControl* racer = w.spawnRulesOnly({2, 30, 10}, false);
    racer->Revive();
    w.frames(70);
    expectNear(racer->transform().position(), {2, 30, 10}, "not moved");
    EXPECT_FALSE(racer->revivePos);
    EXPECT_EQ(static_cast<int>(racer->rb->constraints()), kFreezeRotation);
}

// A revive stops the controller's routines; the second step of a wall-slide release (switching the
// wall-side sensor back on) and of a stuck report (clearing isStuck) must still happen.
TEST(PlayerControlHealth, ReviveFinishesWhatItCutsShort) {
    struct Case {
        const char* name;
        bool leftWall;
        bool stuck;
    };
    for (Case c : {Case{"release after a right-hand wall", true, false},
                   Case{"release after a left-hand wall", false, false}, Case{"stuck report", false, true}}) {
        SCOPED_TRACE(c.name);
        AirRig r;
        PlayerControl& pc = *r.racer;
        RaycastObservor* silenced = c.leftWall ? pc.raySlidRight.get() : pc.raySlidLeft.get();
        if (c.stuck) {
            pc.TriggerCollider();
            ASSERT_TRUE(pc.isStuck);
        } else {
            pc.stopSliding(c.leftWall);
            ASSERT_FALSE(silenced->isActive);
        }
        r.w.frames(2);
        pc.Revive();
        EXPECT_FALSE(pc.isStuck);
        EXPECT_TRUE(pc.raySlidLeft->isActive);
        EXPECT_TRUE(pc.raySlidRight->isActive);
        r.w.frames(70);
        EXPECT_FALSE(pc.isStuck);
        EXPECT_TRUE(pc.raySlidLeft->isActive);
        EXPECT_TRUE(pc.raySlidRight->isActive);
    }
}

TEST(PlayerControlHealth, AnEarlierReviveIsReplacedByALaterOne) {
    AirRig r;
    r.racer->Revive();
    r.w.frames(30);
    r.racer->Revive();  // the first never finished: its place is not remembered
    expectNear(r.point(), {0, 0, -2}, "the unfinished revive left no same-place mark");
    r.w.frames(40);
    EXPECT_FALSE(r.racer->jumping) << "the first revive's drop never comes";
    r.w.frames(25);
    EXPECT_TRUE(r.racer->jumping);
}

// Every write of HP pushes the racer off and ends the level; the value only decides whether the
// controller is switched off afterwards.
TEST(PlayerControlHealth, WritingHealthPushesAndEndsTheGame) {
    for (float hp : {50.0f, 0.0f, -10.0f}) {
        SCOPED_TRACE("HP " + std::to_string(hp));
        FightRig r(10);
        PlayerControl& pc = *r.racer;
        const vec3 pushYZ = pc.pushForce;
        pc.fallVfx->play();
        ASSERT_TRUE(pc.fallVfx->isPlaying());

        pc.setHP(hp);
        EXPECT_EQ(pc.HP(), hp);
        EXPECT_EQ(r.follow->noise().amplitudeGain, 80.0f);
        EXPECT_EQ(r.shake->shakeTimerTotal, 0.1f);
        EXPECT_EQ(r.follow->follow(), nullptr);
        EXPECT_EQ(r.follow->lookAt(), nullptr);
        const std::vector<engine::Renderer*> renderers = pc.getComponentsInChildren<engine::Renderer>();
        ASSERT_FALSE(renderers.empty());
        for (engine::Renderer* renderer : renderers) {
            if (renderer->enabled()) {
                EXPECT_EQ(renderer->sharedMaterial(), pc.whiteMaterial) << renderer->sceneObject().name();
            }
        }
        EXPECT_EQ(static_cast<int>(pc.rb->constraints()), 0);
        EXPECT_GE(pc.pushForce.x, -500.0f);
        EXPECT_LE(pc.pushForce.x, 499.0f);
        EXPECT_EQ(pc.pushForce.x, static_cast<float>(static_cast<int>(pc.pushForce.x)));
        EXPECT_EQ(pc.pushForce.y, pushYZ.y);
        EXPECT_EQ(pc.pushForce.z, pushYZ.z);
        EXPECT_EQ(r.recorder.ends, std::vector<bool>{false});

        r.w.frames(2);
        EXPECT_GT(pc.rb->velocity().y, 0.0f) << "thrown up";
        EXPECT_LT(pc.rb->velocity().z, 0.0f) << "and back";

        const bool killed = hp <= 0;
        EXPECT_EQ(pc.fallVfx->isPlaying(), !killed);
        r.w.frames(24);  // 0.43 s in all
        EXPECT_TRUE(pc.enabled());
        r.w.frames(6);
        EXPECT_EQ(pc.enabled(), !killed);
    }
}

TEST(PlayerControlHealth, TakeDamageLowersHealthByTheDamage) {
    FightRig r(10);
    r.racer->currentHP = 30;
    r.racer->TakeDamage(10);
    EXPECT_EQ(r.racer->HP(), 20.0f);
    EXPECT_EQ(r.recorder.ends.size(), 1u);
    r.racer->TakeDamage(20);
    EXPECT_EQ(r.racer->HP(), 0.0f);
    r.w.frames(32);
    EXPECT_FALSE(r.racer->enabled());
}

// The push is a victory only for a racer already past the finish point along Z.
TEST(PlayerControlHealth, PushIsAVictoryOnlyPastTheFinishPoint) {
    struct Case {
        float racerZ;
        float finishZ;
        bool victory;
    };
    for (Case c : {Case{50.5f, 50, true}, Case{50, 50, false}, Case{49, 50, false}, Case{-3, -4, true}}) {
        SCOPED_TRACE("racer z " + std::to_string(c.racerZ) + ", finish z " + std::to_string(c.finishZ));
        FightRig r(c.racerZ, c.finishZ);
        r.racer->setHP(40);
        EXPECT_EQ(r.recorder.ends, std::vector<bool>{c.victory});
    }
}

TEST(PlayerControlHealth, KilledRoutineDestroysTheSkillObject) {
    FightRig r(10);
    auto* ability = r.racer->sceneObject().addComponent<AttackAbility>();
    r.racer->attackAbility = ability;
    ability->skillObject = r.w.runtime.createObject("Skill");
    r.racer->setHP(0);
    r.w.frames(20);
    EXPECT_TRUE(ability->skillObject);
    r.w.frames(12);
    EXPECT_FALSE(ability->skillObject);
    EXPECT_EQ(r.w.runtime.find("Skill"), nullptr);
}

TEST(PlayerControlHealth, PushWithoutAFinishPlatformIsAContentFault) {
    RunnerWorld w;
    GameManager* game = w.gameManager(true);
    EndRecorder recorder;
    game->OnGameEnd.AddListener(&recorder, &EndRecorder::onEnd);
    PlayerControl* racer = w.spawnRulesOnly({0, 0, 0}, false);
    racer->setHP(20);
    EXPECT_TRUE(recorder.ends.empty());
    EXPECT_EQ(static_cast<int>(racer->rb->constraints()), 0) << "the push itself still happens";
    EXPECT_TRUE(engine::Log::contains(
        "PlayerControl on 'Racer': pushed without a finish platform in the level; the level does not end"));
}

// A racer that took off from a raised block's top (a climb wall's) and fell hangs no higher over the
// track behind the block than a racer that took off from the track: 10, not 10 over the block.
TEST(PlayerControlHealth, ARevivedRacerHangsNoHigherOverTheTrackBehindThanOverItsTakeOff) {
    struct Case {
        const char* name;
        vec3 takeOff;
        float hangY;
    };
    const Case cases[] = {
        {"from the track", {0, 0, 50}, 10},
        {"from a block's top", {0, 4, 60}, 10},
        {"from a block's top with a hole behind it", {0, 4, 100}, 14},
    };
    for (const Case& c : cases) {
        RunnerWorld w;
        w.box("Floor", {0, -0.5f, 40}, {7.4f, 1, 60});  // the track from z 10 to 70
        w.box("Block", {0, 2, 60}, {7.4f, 4, 4});
        w.box("Far Block", {0, 2, 100}, {7.4f, 4, 4});
        PlayerControl* racer = w.spawnRulesOnly({3, 40, 60}, false);
        racer->CreateRevivePos();
        racer->revivePos->transform().setPosition(c.takeOff);
        racer->Revive();
        expectNear(racer->transform().position(), c.takeOff + vec3(0, c.hangY - c.takeOff.y, -25), c.name);
    }
}
