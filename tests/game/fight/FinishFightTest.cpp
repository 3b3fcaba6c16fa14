// The finish fight end to end: the real racer template on the real finish platform with real physics.
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "game/fight/AnimationEvent.h"
#include "game/fight/AttackAbility.h"
#include "game/fight/EnemyController.h"
#include "game/fight/FinishLine.h"
#include "game/fight/PointController.h"
#include "game/fight/TimeManager.h"
#include "game/raceflow/GameManager.h"
#include "support/FixturePath.h"
#include "tests/game/fight/FightFixture.h"

using namespace fight_test;

namespace {

// A finish platform built in code: the row's enemies from the shipped template, at z 14, 20, ...
struct Row {
    engine::SceneObject* platform = nullptr;
    // Where the racer stands to fight, at z 8, which is 6 short of the first enemy.
    engine::SceneObject* finishPoint = nullptr;
    // In row order: entry i stands at z 14 + 6 * i. The objects belong to the runtime, so a Row
    // must not be used after its world is gone.
    std::vector<EnemyController*> enemies;
};

// Builds the scene without running a frame, so the platform has not numbered its row yet when this
// returns.
Row buildRow(FightWorld& w, int count) {
    Row row;
    engine::SceneObject* floor = w.runtime.createObject("Floor");
    // The slab is 1 high and centred at -0.5, so its top is at y 0, where the enemies stand. Being
    // 90 long around z 30, it reaches from -15 to 75, well past both ends of the row.
    floor->transform().setPosition(engine::vec3(0, -0.5f, 30));
    floor->addComponent<engine::BoxCollider>()->setSize(engine::vec3(12, 1, 90));
    row.platform = w.runtime.createObject("FinishCube");
    row.platform->setTag("FinishCube");
    auto* finish = row.platform->addComponent<FinishLine>();
    row.finishPoint = w.runtime.createObject("FinishPoint");
    row.finishPoint->transform().setPosition(engine::vec3(0, 0, 8));
    finish->finishPoint = row.finishPoint;
    for (int i = 0; i < count; ++i) {
        // The enemies must be children of the platform, because FinishLine numbers its own
        // children. The half turn about y makes them face back down the row.
        engine::SceneObject* e = w.runtime.instantiate(
            "templates/fight/Enemy", engine::vec3(0, 0, 14.0f + 6.0f * static_cast<float>(i)),
            glm::angleAxis(glm::pi<float>(), engine::vec3(0, 1, 0)), &row.platform->transform());
        row.enemies.push_back(e->getComponent<EnemyController>());
    }
    return row;
}

// The racer standing on the finish point, as the arrival leaves it, with the row renumbered.
struct Standoff {
    PlayerControl* racer = nullptr;
    AnimationEvent* events = nullptr;
};

// Needs a row from buildRow with at least as many enemies as there are points. The GameManager
// comes first, since racer() can only register the local racer with a game that exists.
Standoff standOff(FightWorld& w, Row& row, int racerPoint, const std::vector<int>& points,
                  const std::string& tag = "Player") {
    Standoff s;
    w.gameManager();
    // racer() makes only a "Player" the game's local racer, so when a bot fights, somebody else
    // has to fill that role.
    if (tag != "Player") w.racer(engine::vec3(3, 0, 0));  // the local racer, still on the course
    s.racer = w.racer(engine::vec3(0, 0, 8), tag);
    // Must follow the frame run in racer(), in which the platform numbers the row and would
    // overwrite these values.
    for (size_t i = 0; i < points.size(); ++i)
        row.enemies[i]->getComponent<PointController>()->setPoint(points[i]);
    s.racer->getComponent<PointController>()->setPoint(racerPoint);
    // Keeps the racer's own running from carrying it off the finish point.
    s.racer->setEnabled(false);
    s.racer->anim->setEnabled(false);  // only the events called here drive the fight
    s.events = s.racer->getComponentInChildren<AnimationEvent>();
    return s;
}

TEST(FinishRowTest, SixtyBeatsTheRowOneAfterAnotherAndTheEmptyRayWins) {
    FightWorld w;
    Row row = buildRow(w, 4);
    Standoff s = standOff(w, row, 60, {54, 58, 62, 66});
    ASSERT_NE(s.events, nullptr);

    // One call is enough for the whole row: the animator is off, so the later attacks follow from
    // the fight itself.
    s.events->AttackEnemy();
    EXPECT_TRUE(w.host.runUntil([&] { return !w.ends.ends.empty(); }, 180));

    // Comparing the whole list also proves that the end was sent exactly once.
    ASSERT_EQ(w.ends.ends, std::vector<bool>{true});
    // Each win raises the racer for the next clash: 60 beats 54, 114 beats 58, 172 beats 62 and
    // 234 beats 66, which makes 300.
    EXPECT_EQ(s.racer->getComponent<PointController>()->Point(), 60 + 54 + 58 + 62 + 66);
    for (EnemyController* e : row.enemies) EXPECT_LE(e->HP(), 0);
    // The fourth enemy stands at 14 + 6 * 3 = 32, and the racer stops 5 in front of it.
    EXPECT_NEAR(s.racer->transform().position().z, 32 - 5, 1e-3);
    EXPECT_FLOAT_EQ(s.racer->HP(), 100);
}

TEST(FinishRowTest, EachKnockDownIsSlowAndTheResultWaitsForTheLastEnemy) {
    FightWorld w;
    // The slow motion needs this component in the scene; the other row tests run without one.
    auto* time = w.runtime.createObject("Time")->addComponent<TimeManager>();
    Row row = buildRow(w, 3);
    Standoff s = standOff(w, row, 60, {54, 58, 62});
    GameManager::Instance()->isEndGame = true;  // as the arrival on the platform leaves it
    w.frames(1);
    s.events->AttackEnemy();

    ASSERT_TRUE(w.host.runUntil([&] { return row.enemies[0]->HP() <= 0; }, 60));
    EXPECT_TRUE(time->holding());
    EXPECT_LT(engine::Time::timeScale(), 1);
    ASSERT_TRUE(w.host.runUntil([&] { return row.enemies[2]->HP() <= 0; }, 600));
    const double lastDown = engine::Time::timeAsDouble();
    // Read at the moment the last enemy drops, which shows that the result is held back and not
    // sent with the blow.
    EXPECT_TRUE(w.ends.ends.empty());
    ASSERT_TRUE(w.host.runUntil([&] { return !w.ends.ends.empty(); }, 600));
    EXPECT_EQ(w.ends.ends, std::vector<bool>{true});
    // Measured on the engine's clock, not in frames, because the time scale changes during the
    // knock-downs.
    EXPECT_GE(engine::Time::timeAsDouble() - lastDown, 1.0);
}

TEST(FinishRowTest, TheLabelOfAnEnemyThatIsSwitchedOffStaysHiddenOffTheEnemy) {
    FightWorld w;
    Row row = buildRow(w, 3);
    // Switched off before any frame has run, so the enemy is already inactive when its label is
    // set up below.
    row.enemies[2]->sceneObject().setActive(false);
    int plus = 0;
    row.platform->getComponent<FinishLine>()->GiveRowPoints(10, plus);
    auto container = [&](int i) {
        return row.enemies[size_t(i)]->getComponent<PointController>()->pointContainer.get();
    };
    EXPECT_EQ(container(0)->transform().parent(), nullptr);
    EXPECT_TRUE(container(0)->activeInHierarchy());
    // Without a parent the label no longer inherits the enemy's inactive state, so it has to be
    // hidden in its own right.
    EXPECT_EQ(container(2)->transform().parent(), nullptr);
    EXPECT_FALSE(container(2)->activeInHierarchy());
}

TEST(FinishRowTest, FiftyAgainstFiftyFourLosesTenHealthAndIsPushedToADefeat) {
    FightWorld w;
    Row row = buildRow(w, 4);
    Standoff s = standOff(w, row, 50, {54, 58, 62, 66});
    ASSERT_NE(s.events, nullptr);

    s.events->AttackEnemy();
    w.frames(30);

    EXPECT_FLOAT_EQ(s.racer->HP(), 90);
    ASSERT_EQ(w.ends.ends, std::vector<bool>{false});
    // 50 is less than the first enemy's 54, so the fight stops there and the other three are never
    // touched.
    for (EnemyController* e : row.enemies) EXPECT_FLOAT_EQ(e->HP(), 1);
    EXPECT_EQ(s.racer->getComponent<PointController>()->Point(), 50);
    // The finish card can say why.
    const FinishLine::LostClash& clash = row.platform->getComponent<FinishLine>()->lostClash;
    EXPECT_TRUE(clash.happened);
    EXPECT_EQ(clash.enemyPoint, 54);
    EXPECT_EQ(clash.racerPoint, 50);
}

TEST(FinishRowTest, AStrongerEnemyMidRowEndsInAVictoryPastTheFinishPoint) {
    FightWorld w;
    Row row = buildRow(w, 3);
    // 60 beats 54 and the resulting 114 beats 58, but 172 loses to 1000. The racer has moved up
    // the row by then, so the push ends in a victory and not in a defeat.
    Standoff s = standOff(w, row, 60, {54, 58, 1000});
    s.events->AttackEnemy();
    w.frames(60);
    EXPECT_FLOAT_EQ(s.racer->HP(), 90);
    ASSERT_EQ(w.ends.ends, std::vector<bool>{true});
    EXPECT_FLOAT_EQ(row.enemies[2]->HP(), 1);
}

// The level is the local racer's: a bot that takes the platform ends it in a defeat however its
// fight goes.
TEST(FinishRowTest, ABotOnThePlatformIsThePlayersDefeatWhetherItClearsTheRowOrIsPushed) {
    // The bot clears the first row, 60 against 54 and then 114 against 58. In the second it loses
    // with 114 against 1000.
    const std::vector<std::vector<int>> rows = {{54, 58}, {54, 1000}};
    for (const auto& points : rows) {
        // A new world for each row, so the list of ends starts empty both times.
        FightWorld w;
        Row row = buildRow(w, int(points.size()));
        Standoff s = standOff(w, row, 60, points, "Bot");
        s.events->AttackEnemy();
        EXPECT_TRUE(w.host.runUntil([&] { return !w.ends.ends.empty(); }, 240)) << points[1];
        EXPECT_EQ(w.ends.ends, std::vector<bool>{false}) << points[1];
    }
}

// The level scene of a fight: a short track into the shipped finish platform, the racer template.
class FightCourseTest : public testing::Test {
protected:
    void load(const std::string& scene) {
        std::string error;
        ASSERT_TRUE(w.runtime.loadSceneNow(testsupport::fixturePath("fight/" + scene), error)) << error;
        // The manager comes from the scene file here, so FightWorld::gameManager() is not used and
        // the recorder has to be attached by hand.
        w.game = GameManager::Instance();
        ASSERT_NE(w.game, nullptr);
        w.game->OnGameEnd.AddListener(&w.ends, &EndRecorder::OnGameEnd);
        racer = w.game->player.get();
        ASSERT_NE(racer, nullptr);
    }

    // What the race start does: rotation frozen, "Start", released; the game-start message.
    void release(int point) {
        // Lets the scene start up and the platform number its row before the racer's points are
        // set.
        w.frames(1);
        racer->getComponent<PointController>()->setPoint(point);
        racer->rb->setConstraints(112);
        racer->anim->setTrigger("Start");
        racer->isStart = true;
        w.game->isGameStart = true;
        // Sent after both flags are set, so a listener that reads them finds the race already
        // running.
        w.game->OnGameStart.Send();
    }

    // Collects the enemies in child order, which is the order of their numbering; children without
    // an EnemyController are passed over.
    std::vector<EnemyController*> row() {
        std::vector<EnemyController*> out;
        engine::SceneObject* cube = w.runtime.findWithTag("FinishCube");
        for (engine::Transform* t : cube->transform().children())
            if (auto* e = t->sceneObject().getComponent<EnemyController>()) out.push_back(e);
        return out;
    }

    FightWorld w;
    PlayerControl* racer = nullptr;
};

TEST_F(FightCourseTest, AStrongRunnerArrivesKnocksTheRowDownAndWins) {
    load("FightRow.json");
    std::vector<EnemyController*> enemies = row();
    ASSERT_EQ(enemies.size(), 8u);
    release(60);
    EXPECT_EQ(enemies[0]->getComponent<PointController>()->Point(), 54);
    EXPECT_EQ(enemies[7]->getComponent<PointController>()->Point(), 108);

    // At most 20 seconds of frames at 60 a second, for the run up to the platform and eight
    // fights.
    ASSERT_TRUE(w.host.runUntil([&] { return !w.ends.ends.empty(); }, 60 * 20));
    EXPECT_EQ(w.ends.ends, std::vector<bool>{true});
    EXPECT_TRUE(w.game->isEndGame);
    // Arriving on the platform switches the running control off, the state that standOff() sets by
    // hand.
    EXPECT_FALSE(racer->enabled());
    for (EnemyController* e : enemies) EXPECT_LE(e->HP(), 0);
    // Only the first clash is close: 60 beats 54, and the resulting 114 is already more than the
    // last enemy's 108.
    EXPECT_EQ(racer->getComponent<PointController>()->Point(), 60 + 54 + 58 + 62 + 66 + 72 + 80 + 92 + 108);
    EXPECT_FLOAT_EQ(racer->HP(), 100);
    w.frames(30);
    // Half a second later there is still a single end, so clearing the row does not report the
    // victory twice.
    EXPECT_EQ(w.ends.ends.size(), 1u);
}

TEST_F(FightCourseTest, AWeakRunnerIsPushedOffTheFinishPointToADefeat) {
    load("FightRow.json");
    release(50);
    ASSERT_TRUE(w.host.runUntil([&] { return !w.ends.ends.empty(); }, 60 * 20));
    EXPECT_EQ(w.ends.ends, std::vector<bool>{false});
    EXPECT_FLOAT_EQ(racer->HP(), 90);
    const std::vector<EnemyController*> enemies = row();
    ASSERT_EQ(enemies.size(), 8u);
    for (EnemyController* e : enemies) EXPECT_GT(e->HP(), 0);
    // Taken when the defeat is reported, as the starting point for measuring the push during the
    // next 30 frames.
    const float z = racer->transform().position().z;
    w.frames(30);
    // release() had put constraints on the body; they must be gone for the racer to tumble.
    EXPECT_EQ(racer->rb->constraints(), engine::RigidBodyConstraints::None);
    EXPECT_LT(racer->transform().position().z, z);  // thrown back
}

TEST_F(FightCourseTest, AfterTheRowTheBossIsPunchedAndTheLevelIsWon) {
    load("FightBoss.json");
    engine::SceneObject* boss = w.runtime.findWithTag("Boss");
    ASSERT_NE(boss, nullptr);
    release(60);
    // Allows longer than the row alone, because the boss is fought after it.
    ASSERT_TRUE(w.host.runUntil([&] { return !w.ends.ends.empty(); }, 60 * 30));
    EXPECT_EQ(w.ends.ends, std::vector<bool>{true});
    EXPECT_LE(boss->getComponent<EnemyController>()->HP(), 0);
    EXPECT_EQ(racer->attackAbility->weaponType, 1);
    // The target is still the boss, so the last attack of the level was aimed at it and not at a
    // row enemy.
    EXPECT_EQ(racer->attackAbility->target.get(), &boss->transform());
}

}  // namespace
