// Swipes, the attack hint and the time manager's slow-time moments.
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "game/catalogue/WeaponData.h"
#include "game/fight/AttackAbility.h"
#include "game/fight/AttackUI.h"
#include "game/fight/EnemyController.h"
#include "game/fight/Hitbox.h"
#include "game/fight/PointController.h"
#include "game/fight/ShereTargetSelector.h"
#include "game/fight/SwipeController.h"
#include "game/fight/TimeManager.h"
#include "game/racer/CameraShake.h"
#include "game/racer/WeaponStas.h"
#include "tests/game/fight/FightFixture.h"

using namespace fight_test;

namespace {

struct StrokeCase {
    std::string name;
    engine::vec2 to;  // from (500, 500)
    // In degrees, counted from straight up, with left positive and right negative: left is 90,
    // right is -90. A stroke of 1 left and 200 down gives 180 - 0.286 = 179.714.
    double angle;
    DIRECTION direction;
};

class SwipeTest : public testing::TestWithParam<StrokeCase> {};

// Keeps the sender's name beside the direction, so a test can check which swipe area spoke.
struct SwipeRecorder {
    std::vector<std::pair<DIRECTION, std::string>> swipes;
    void OnSwipe(DIRECTION d, std::string source) { swipes.emplace_back(d, source); }
};

// Checks the angle by itself first, then sends the same stroke through pointer down and up. No
// frame runs in between, so the swipe must go out from within onPointerUp.
TEST_P(SwipeTest, StrokeAngleGivesTheDirection) {
    const StrokeCase& c = GetParam();
    const engine::vec2 from(500, 500);
    EXPECT_NEAR(SwipeController::StrokeAngle(from, c.to), c.angle, 1e-9);

    FightWorld w;
    engine::SceneObject* area = w.runtime.createObject("Swipe Area");
    auto* swipe = area->addComponent<SwipeController>();
    SwipeRecorder record;
    swipe->OnSwipe.AddListener(&record, &SwipeRecorder::OnSwipe);
    engine::ui::PointerEvent down, up;
    down.position = from;
    up.position = c.to;
    swipe->onPointerDown(down);
    swipe->onPointerUp(up);
    ASSERT_EQ(record.swipes.size(), 1u);
    EXPECT_EQ(record.swipes[0].first, c.direction);
    EXPECT_EQ(record.swipes[0].second, "Swipe Area");
    EXPECT_EQ(swipe->lastDirection, c.direction);
}

// Exact diagonals all give UP, even the downward ones, because 45 and 135 on either side belong to
// no other direction. A tap has no length, its angle is 0, and so it counts as UP as well.
INSTANTIATE_TEST_SUITE_P(
    Strokes, SwipeTest,
    testing::Values(StrokeCase{"Right", {700, 500}, -90, DIRECTION::RIGHT},
                    StrokeCase{"Left", {300, 500}, 90, DIRECTION::LEFT},
                    StrokeCase{"Up", {500, 700}, 0, DIRECTION::UP},
                    StrokeCase{"Down", {500, 300}, -180, DIRECTION::DOWN},
                    StrokeCase{"DownLeftOfStraight", {499, 300}, 179.71352348972295, DIRECTION::DOWN},
                    StrokeCase{"DiagonalUpRight", {600, 600}, -45, DIRECTION::UP},
                    StrokeCase{"DiagonalUpLeft", {400, 600}, 45, DIRECTION::UP},
                    StrokeCase{"DiagonalDownLeft", {400, 400}, 135, DIRECTION::UP},
                    StrokeCase{"DiagonalDownRight", {600, 400}, -135, DIRECTION::UP},
                    StrokeCase{"Tap", {500, 500}, 0, DIRECTION::UP}),
    [](const testing::TestParamInfo<StrokeCase>& info) { return info.param.name; });

// RIGHT lies strictly between -135 and -45 and LEFT strictly between 45 and 135. DOWN is what lies
// beyond 135 on either side and includes -180, but not 180. Whatever is left over, the limits
// themselves among it, is UP.
TEST(SwipeDirectionTest, TableBoundaries) {
    struct Row {
        double angle;
        DIRECTION d;
    };
    for (Row r : {Row{-135, DIRECTION::UP}, Row{-134.9, DIRECTION::RIGHT}, Row{-45.1, DIRECTION::RIGHT},
                  Row{-45, DIRECTION::UP}, Row{45, DIRECTION::UP}, Row{45.1, DIRECTION::LEFT},
                  Row{134.9, DIRECTION::LEFT}, Row{135, DIRECTION::UP}, Row{135.1, DIRECTION::DOWN},
                  Row{180, DIRECTION::UP}, Row{-180, DIRECTION::DOWN}, Row{-135.1, DIRECTION::DOWN}})
        EXPECT_EQ(SwipeController::GetDirection(r.angle), r.d) << r.angle;
}

TEST(AttackHintTest, DirectionFromWhereTheEnemyStands) {
    const engine::vec3 racer(0, 1, 0);
    EXPECT_EQ(AttackUI::HintDirection(racer, {0, 0, 5}), DIRECTION::DOWN);
    EXPECT_EQ(AttackUI::HintDirection(racer, {-3, 2, 5}), DIRECTION::UP);
    EXPECT_EQ(AttackUI::HintDirection(racer, {-1, 1, 0}), DIRECTION::LEFT);
    EXPECT_EQ(AttackUI::HintDirection(racer, {0, 1, 8}), DIRECTION::RIGHT);
    EXPECT_EQ(AttackUI::HintDirection(racer, {0.4f, 1.4f, 8}), DIRECTION::RIGHT);
}

// With an attackCount of 3, ordinary attacks are numbered 0 to 2, and the rolling one takes the
// next number, 3.
TEST(AttackTypeTest, DownIsTheRollingAttackOthersAnOrdinaryOne) {
    FightWorld w;
    w.gameManager();
    PlayerControl* racer = w.racer(engine::vec3(0));
    ASSERT_NE(racer, nullptr);
    auto* stas = racer->sceneObject().addComponent<WeaponStas>();
    auto weapon = std::make_shared<WeaponData>();
    weapon->attackCount = 3;
    stas->setWeaponData(weapon);
    racer->weaponStas = stas;
    AttackAbility& ability = *racer->attackAbility;
    EXPECT_EQ(ability.GetAttackType(DIRECTION::DOWN), 3);
    // The ordinary type varies from call to call, so 900 draws are counted. Each must stay in
    // range, and each of the three types must turn up at least once.
    std::vector<int> seen(3, 0);
    for (int i = 0; i < 300; ++i)
        for (DIRECTION d : {DIRECTION::RIGHT, DIRECTION::LEFT, DIRECTION::UP}) {
            const int t = ability.GetAttackType(d);
            ASSERT_GE(t, 0);
            ASSERT_LT(t, 3);
            ++seen[static_cast<size_t>(t)];
        }
    for (int n : seen) EXPECT_GT(n, 0);
    EXPECT_EQ(AttackAbility::GetTrigger(DIRECTION::DOWN), "RollingAttack");
    EXPECT_EQ(AttackAbility::GetTrigger(DIRECTION::LEFT), "Punch");
}

// What reached the listeners of the moment, in order, with the frame and the racer's attack state.
struct MomentRecorder {
    // Plain strings, so that a single comparison covers the kind of event, the racer's state and
    // the frame.
    std::vector<std::string> events;
    // May be null while the racer has not been made; the attack state is then written as "no".
    AttackAbility* ability = nullptr;
    void OnTimeSlow(engine::Transform* source) {
        events.push_back("slow " + (source ? source->sceneObject().name() : std::string("none")) + " @" +
                         std::to_string(engine::Time::frameCount()));
    }
    // The flag tells a moment that timed out from one ended by a swipe. The attack state is read
    // during the call, so it shows whether the attack had already begun at that point.
    void OnDoneTimeSlow(bool isTimeout) {
        events.push_back(std::string("done ") + (isTimeout ? "timeout" : "swipe") + " attacking " +
                         (ability && ability->isAttacking ? "yes" : "no") + " @" +
                         std::to_string(engine::Time::frameCount()));
    }
};

// A small scene wired by hand: the time manager, swipe area, attack hint, floor and racer, with a
// recorder on both of the time manager's events. The pointers refer to objects owned by the world
// and are valid as long as it lives.
class MomentTest : public testing::Test {
protected:
    void SetUp() override {
        w.gameManager();
        time = w.runtime.createObject("Time")->addComponent<TimeManager>();
        record.ability = nullptr;
        // The recorder is added before the hint and the racer exist, so it is registered ahead of
        // them. This matters because the end of a moment can be sent while its start is still
        // being handled.
        time->OnTimeSlow.AddListener(&record, &MomentRecorder::OnTimeSlow);
        time->OnDoneTimeSlow.AddListener(&record, &MomentRecorder::OnDoneTimeSlow);
        engine::SceneObject* screen = w.runtime.createObject("Screen");
        swipe = w.runtime.createObject("Swipe Area", &screen->transform())->addComponent<SwipeController>();
        slowUI = w.runtime.createObject("Slow", &screen->transform());
        slowUI->setActive(false);
        arrow =
            w.runtime.createObject("Arrow", &screen->transform())->addComponent<engine::ui::RectTransform>();
        hint = w.runtime.createObject("Attack Hint", &screen->transform())->addComponent<AttackUI>();
        // References that a scene file would normally fill in. They are set before the first frame
        // runs.
        hint->swipeController = swipe;
        hint->slowUI = slowUI;
        hint->directionImg = arrow;
        engine::SceneObject* floor = w.runtime.createObject("Floor");
        floor->transform().setPosition(engine::vec3(0, -0.5f, 0));
        floor->addComponent<engine::BoxCollider>()->setSize(engine::vec3(40, 1, 80));
        racer = w.racer(engine::vec3(0, 0, 0));
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // racer without checking it again.
        ASSERT_NE(racer, nullptr);
        record.ability = racer->attackAbility.get();
        // 60 points put the racer above a course enemy's 10 and below the 500 that one test gives
        // its enemy.
        racer->getComponent<PointController>()->setPoint(60);
    }

    // A course enemy that watches the racer from `at`.
    EnemyController* courseEnemy(const std::string& name, engine::vec3 at) {
        engine::SceneObject* o = w.runtime.createObject(name);
        o->setTag("AttackBot");
        o->transform().setPosition(at);
        // Kinematic, so the enemy stays where it was put instead of falling or being pushed.
        o->addComponent<engine::RigidBody>()->setIsKinematic(true);
        o->addComponent<PointController>()->point = 10;
        o->addComponent<Hitbox>();
        auto* selector = o->addComponent<ShereTargetSelector>();
        // Tests place the enemy 10 units away, which is inside both the attack distance of 12 and
        // the watch distance of 20.
        selector->attackDistance = 12;
        selector->watchDistance = 20;
        selector->actionTrigger = "Action";
        return o->addComponent<EnemyController>();
    }

    FightWorld w;
    TimeManager* time = nullptr;
    SwipeController* swipe = nullptr;
    AttackUI* hint = nullptr;
    engine::SceneObject* slowUI = nullptr;
    engine::ui::RectTransform* arrow = nullptr;
    PlayerControl* racer = nullptr;
    MomentRecorder record;
};

// Start, hit and end all come within the one call to DoSlowmotion, which is why both events carry
// the same frame number. The time-out follows one frame later, and nothing after that.
TEST_F(MomentTest, AnEnemysRequestRunsTheWholeMomentInOneCallAndTimesOutNextFrame) {
    EnemyController* enemy = courseEnemy("Enemy", engine::vec3(0, 0, 10));
    w.frames(1);
    record.events.clear();
    const long long f = engine::Time::frameCount();
    time->DoSlowmotion(&enemy->transform());
    // The first call has already sent its end event, yet the moment still counts as under way
    // until the time-out. A second request before then adds no events.
    time->DoSlowmotion(&enemy->transform());  // under way: ignored

    ASSERT_EQ(record.events.size(), 2u);
    EXPECT_EQ(record.events[0], "slow Enemy @" + std::to_string(f));
    EXPECT_EQ(record.events[1], "done swipe attacking yes @" + std::to_string(f));
    // The racer's hit has landed by the time the call returns, with 60 points against the enemy's
    // 10.
    EXPECT_LE(enemy->HP(), 0);
    EXPECT_EQ(hint->direction, DIRECTION::RIGHT);
    EXPECT_TRUE(arrow->sceneObject().activeSelf());
    EXPECT_FLOAT_EQ(arrow->transform().localEulerAngles().z, 90);
    // The slow screen and the slowed time are both gone again when the call returns, while the
    // arrow stays on.
    EXPECT_FALSE(slowUI->activeSelf());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);

    w.frames(1);
    ASSERT_EQ(record.events.size(), 3u);
    EXPECT_EQ(record.events[2], "done timeout attacking yes @" + std::to_string(f + 1));
    w.frames(5);
    EXPECT_EQ(record.events.size(), 3u);
}

// One action gives three events: slow, done by swipe, and done by time-out. The counts 2, 3 and 6
// follow from that as the second action arrives about a second after the first.
TEST_F(MomentTest, AWatchingEnemyActsAtMostOncePerDelayAndNotWhileTheRacerIsOnAWall) {
    // Out of the way of the first frame's selectors: the game starts once everything is in place.
    EnemyController* enemy = courseEnemy("Enemy", engine::vec3(0, 0, 10));
    enemy->maxHP = 100;  // survives the racer's hits, so it stays to act again
    w.frames(1);
    w.game->OnGameStart.Send();
    record.events.clear();
    w.frames(1);
    EXPECT_EQ(record.events.size(), 2u);  // slow and done(false); the time-out comes next frame
    // The first action's time-out arrives, but 0.9 seconds are not enough for another action.
    w.host.runSeconds(0.9);
    EXPECT_EQ(record.events.size(), 3u);
    w.host.runSeconds(0.2);
    EXPECT_EQ(record.events.size(), 6u);  // the second action, its hit and its time-out
    // The enemy turns to the racer without tilting forwards or back.
    EXPECT_FLOAT_EQ(enemy->transform().eulerAngles().x, 0);

    engine::SceneObject* wall = w.runtime.createObject("Wall");
    // The wall is centred 2 to the racer's left and is half a unit thick, so its near face is 1.75
    // away. It spans heights from 0.2 to 4.2 above the racer's position.
    wall->transform().setPosition(racer->transform().position() + engine::vec3(-2, 2.2f, 0));
    wall->addComponent<engine::BoxCollider>()->setSize(engine::vec3(0.5f, 4, 20));
    record.events.clear();
    // At about one action a second, this would be time for two more actions if the wall did not
    // hold them back.
    w.host.runSeconds(2.5);
    EXPECT_TRUE(record.events.empty());
}

// The enemy's 500 points let it outlast the racer's hit, so it is still there when the swipes are
// made after the moment.
TEST_F(MomentTest, EverySwipeEndsTheMomentAMismatchAsATimeOut) {
    EnemyController* enemy = courseEnemy("Enemy", engine::vec3(0, 0, 10));
    enemy->getComponent<PointController>()->point = 500;
    w.frames(1);
    time->DoSlowmotion(&enemy->transform());
    // Lets the time-out of the first moment pass before the record is cleared, so that what
    // follows comes from the two swipes.
    w.frames(1);
    record.events.clear();
    engine::ui::PointerEvent down, up;
    down.position = engine::vec2(500, 500);
    up.position = engine::vec2(500, 800);  // UP, while RIGHT was hinted
    swipe->onPointerDown(down);
    swipe->onPointerUp(up);
    up.position = engine::vec2(800, 500);  // RIGHT: matches, but the moment and its target are gone
    swipe->onPointerDown(down);
    swipe->onPointerUp(up);
    ASSERT_EQ(record.events.size(), 2u);
    // Searching backwards from position 0 makes this a test of how the text begins, leaving out
    // the attack state and the frame number.
    EXPECT_EQ(record.events[0].rfind("done timeout", 0), 0u);
    EXPECT_EQ(record.events[1].rfind("done swipe", 0), 0u);
    EXPECT_FLOAT_EQ(racer->HP(), 90);  // only the hinted attack reached the stronger enemy
}

// The climb adds half a unit of scale per real second, or 1/120 a frame. From 0.05 to 1 is 0.95,
// which takes 1.9 seconds or 114 frames.
TEST(PlainSlowDownTest, TwentiethSpeedAThousandthStepBackInOnePointNineRealSeconds) {
    FightWorld w;
    auto* time = w.runtime.createObject("Time")->addComponent<TimeManager>();
    w.frames(1);
    time->DoSlowmotion();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.05f);
    // The physics step shrinks with the scale, 0.02 x 0.05 = 0.001, so physics still steps about
    // as often per real second.
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.001f);
    w.frames(113);  // 1.883 real seconds
    EXPECT_NEAR(engine::Time::timeScale(), 0.05 + 113.0 / 120, 1e-4);
    w.frames(1);  // 1.9
    EXPECT_NEAR(engine::Time::timeScale(), 1, 1e-5);
    // Reaching full speed does not restore the physics step. That waits for RestTime, which ends
    // the moment.
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.001f);
    w.frames(1);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    time->DoSlowmotion();  // a plain slow-down has no source: the moment lasts until RestTime
    // The second request is ignored because the first moment is still open, even though its scale
    // has climbed back to 1.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    time->RestTime(true);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
}

// A hold differs from a plain slow-down: the scale stays flat for the given real seconds and then
// jumps to 1, and the physics step is restored along with it.
TEST(KnockDownHoldTest, HoldsTheScaleForItsRealSecondsThenGoesStraightBack) {
    FightWorld w;
    auto* time = w.runtime.createObject("Time")->addComponent<TimeManager>();
    w.frames(1);
    time->HoldMoment(0.2f, 0.5f);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.2f);
    // 0.02 x 0.2 = 0.004, the normal step scaled like the time.
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.004f);
    time->HoldMoment(0.5f, 0.1f);  // a milder one does not lift it
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.2f);
    // This also runs well past the 0.1 seconds of the milder request, so that one neither raised
    // the scale nor cut the first hold short.
    w.frames(29);  // 0.483 real seconds: no climb while held
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.2f);
    // The 30th frame completes the half second, and the hold ends with no steps in between.
    w.frames(1);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
    EXPECT_FALSE(time->holding());

    time->HoldMoment(0.1f, 2);
    time->RestTime(false);  // an ended moment ends the hold too
    EXPECT_FALSE(time->holding());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
}

// The strength falls in a straight line: 20 at the start and 10 after half of the 0.1 seconds.
TEST(CameraShakeTest, StartsAtTheIntensityAndFadesToZero) {
    FightWorld w;
    engine::SceneObject* cam = w.runtime.createObject("Follow Camera");
    auto* v = cam->addComponent<engine::VirtualCamera>();
    auto* shake = cam->addComponent<CameraShake>();
    w.frames(1);
    shake->ShakeCamera(20, 0.1f);
    EXPECT_FLOAT_EQ(v->noise().amplitudeGain, 20);
    w.frames(3);  // 0.05 s
    EXPECT_NEAR(v->noise().amplitudeGain, 10, 0.01);
    ASSERT_TRUE(w.host.runUntil([&] { return shake->shakeTimer <= 0; }, 5));
    EXPECT_FLOAT_EQ(v->noise().amplitudeGain, 0);
    // Once its timer has run out, the shake must stop writing to the camera's noise, so a value
    // set by someone else has to survive the next frames.
    v->noise().amplitudeGain = 7;
    w.frames(2);
    EXPECT_FLOAT_EQ(v->noise().amplitudeGain, 7);
}

// The kind of enemy and state of the game, with the shake strength expected from them.
struct ShakeCase {
    std::string name;
    bool boss;
    bool endGame;
    float force;
};
class HitShakeTest : public testing::TestWithParam<ShakeCase> {};

// The shake comes a fifth of a second after the hit, so it is looked for on either side: still
// nothing at 0.18 seconds, started by 0.22.
TEST_P(HitShakeTest, AHitShakesAFifthOfASecondLater) {
    const ShakeCase& c = GetParam();
    FightWorld w;
    w.gameManager()->isEndGame = c.endGame;
    auto* v = w.runtime.createObject("Follow Camera")->addComponent<engine::VirtualCamera>();
    auto* shake = v->sceneObject().addComponent<CameraShake>();
    engine::SceneObject* o = w.runtime.createObject("Enemy");
    o->addComponent<PointController>();
    auto* enemy = o->addComponent<EnemyController>();
    enemy->isBoss = c.boss;
    // Set before the first frame. With 5 to start from, a hit of 1 leaves the enemy alive at 4, so
    // the shake comes from a hit and not from a death.
    enemy->maxHP = 5;
    w.frames(1);
    enemy->TakeDamage(1);
    w.host.runSeconds(0.18);
    EXPECT_FLOAT_EQ(shake->startingIntensity, 0);
    w.host.runSeconds(0.04);
    EXPECT_FLOAT_EQ(shake->startingIntensity, c.force);
    EXPECT_FLOAT_EQ(shake->shakeTimerTotal, 0.1f);
    EXPECT_FLOAT_EQ(enemy->HP(), 4);
}

// The course and finish-row rows differ solely in whether the game has ended, which takes the
// strength from 20 down to 5. A boss at that same stage gives 80.
INSTANTIATE_TEST_SUITE_P(Hits, HitShakeTest,
                         testing::Values(ShakeCase{"Boss", true, true, 80},
                                         ShakeCase{"Course", false, false, 20},
                                         ShakeCase{"FinishRow", false, true, 5}),
                         [](const testing::TestParamInfo<ShakeCase>& info) { return info.param.name; });

}  // namespace
