// The finish row's numbering, the point rule of a hit, the kill's credit and the level label.
#include <string>
#include <vector>

#include "engine/physics/RigidBody.h"
#include "engine/ui/Text.h"
#include "game/fight/AttackAbility.h"
#include "game/fight/EnemyController.h"
#include "game/fight/FinishLine.h"
#include "game/fight/Hitbox.h"
#include "game/fight/PointController.h"
#include "tests/game/fight/FightFixture.h"

using namespace fight_test;

namespace {

// Covers how the finish platform hands points to its enemies and what those points decide in a
// hit. The row tests build a platform, run one frame and read the numbering from the children. The
// hit tests place a racer and a lone enemy, fix both point values and call Attack directly, so the
// outcome is there without running the fight. The remaining tests cover the label text, a boss or
// missing target and the delay before a beaten enemy disappears.
struct RowCase {
    std::string name;
    std::vector<bool> children;  // true: an enemy, false: a plain object
    std::vector<int> points;     // of the enemies, in order
    std::vector<int> levels;     // 1, 2 or 3, as the scale growth shows
    int plusPointAfter;
};

class RowTest : public testing::TestWithParam<RowCase> {};

TEST_P(RowTest, NumbersTheRowByIndexAmongAllChildren) {
    const RowCase& c = GetParam();
    FightWorld w;
    GameManager* game = w.gameManager();
    engine::SceneObject* platform = w.runtime.createObject("FinishCube");
    platform->addComponent<FinishLine>();
    std::vector<EnemyController*> enemies;
    std::vector<engine::SceneObject*> buffs;
    for (size_t i = 0; i < c.children.size(); ++i) {
        engine::SceneObject* child = w.runtime.createObject("Child " + std::to_string(i), &platform->transform());
        if (!c.children[i]) continue;
        child->addComponent<PointController>();
        auto* enemy = child->addComponent<EnemyController>();
        // A known push with positive x, so that a flipped sign shows up after the numbering.
        enemy->pushForce = engine::vec3(100, 50, 300);
        engine::SceneObject* buff = w.runtime.createObject("Buff", &child->transform());
        // Starts hidden, so a buff found active later was switched on by the numbering.
        buff->setActive(false);
        enemy->buffEffect = buff;
        enemies.push_back(enemy);
        buffs.push_back(buff);
    }
    // The test calls no numbering method: the platform does it during this first frame, once the
    // whole row is in place.
    w.frames(1);

    ASSERT_EQ(game->finishCube.get(), platform);
    ASSERT_EQ(enemies.size(), c.points.size());
    int indexAmongChildren = -1;
    for (size_t e = 0; e < enemies.size(); ++e) {
        // Steps to the next child that is an enemy. It cannot run past the end, because enemies
        // holds one entry for each true in children.
        do ++indexAmongChildren;
        while (!c.children[indexAmongChildren]);
        EXPECT_EQ(enemies[e]->getComponent<PointController>()->Point(), c.points[e]) << "enemy " << e;
        // Level 2 grows the scale by 0.005 and level 3 by 0.015 in total, measured from the
        // default scale of 1.
        const float grown = c.levels[e] == 1 ? 0 : c.levels[e] == 2 ? 0.005f : 0.015f;
        EXPECT_NEAR(enemies[e]->transform().localScale().x, 1 + grown, 1e-6) << "enemy " << e;
        EXPECT_EQ(buffs[e]->activeSelf(), c.levels[e] > 1) << "enemy " << e;
        // Odd places among all the children push the other way. In PlainFirstChild the first enemy
        // is child 1, so its x is -100 although it is enemy 0.
        EXPECT_FLOAT_EQ(enemies[e]->pushForce.x, indexAmongChildren % 2 == 1 ? -100 : 100) << "enemy " << e;
    }
    EXPECT_EQ(game->plusPoint, c.plusPointAfter);
}

// The gap between neighbours starts at 4, and grows by 2 ahead of a level 2 enemy and by 4 ahead
// of a level 3 one. In the row of eight: 66 + 6 = 72, 72 + 8 = 80, 80 + 12 = 92, 92 + 16 = 108.
// The last gap, 16, is what stays in plusPoint.
INSTANTIATE_TEST_SUITE_P(
    Rows, RowTest,
    testing::Values(RowCase{"EightEnemies", std::vector<bool>(8, true), {54, 58, 62, 66, 72, 80, 92, 108},
                            {1, 1, 1, 1, 2, 2, 3, 3}, 16},
                    RowCase{"PlainFirstChild", {false, true, true, true, true}, {54, 58, 64, 74}, {1, 1, 2, 3}, 10},
                    RowCase{"SingleEnemy", {true}, {54}, {1}, 4}),
    [](const testing::TestParamInfo<RowCase>& info) { return info.param.name; });

TEST(EnemyPointsTest, NoPlatformOrNoEnemyAssignsNothing) {
    FightWorld w;
    GameManager* game = w.gameManager();
    engine::SceneObject* platform = w.runtime.createObject("FinishCube");
    platform->addComponent<FinishLine>();
    w.runtime.createObject("Decor", &platform->transform());
    w.frames(1);
    // 4 is the starting gap, so a platform with only a plain child leaves plusPoint untouched.
    EXPECT_EQ(game->plusPoint, 4);
}

TEST(EnemyPointsTest, LabelReadsLvAndThePointWithNoSpace) {
    FightWorld w;
    w.gameManager();
    engine::SceneObject* o = w.runtime.createObject("Enemy");
    auto* points = o->addComponent<PointController>();
    auto* label = w.runtime.createObject("Label")->addComponent<engine::ui::Text>();
    auto* copy = w.runtime.createObject("Label 2")->addComponent<engine::ui::Text>();
    points->levelText = label;
    points->levelText2 = copy;
    points->point = 54;
    w.frames(1);
    EXPECT_EQ(label->text(), "Lv54");
    // No frame runs after this call, so AddPoint itself has to rewrite both labels.
    points->AddPoint(3);
    EXPECT_EQ(label->text(), "Lv57");
    EXPECT_EQ(copy->text(), "Lv57");
    w.game->EndGame(true);
    EXPECT_FALSE(label->sceneObject().activeSelf());
}

// An enemy on its own: a point value, a body and a hit box.
EnemyController* standingEnemy(FightWorld& w, int point, int pointPlus = 0, const std::string& tag = "AttackBot") {
    engine::SceneObject* o = w.runtime.createObject("Enemy");
    o->setTag(tag);
    o->transform().setPosition(engine::vec3(0, 0, 10));
    auto* body = o->addComponent<engine::RigidBody>();
    // There is no floor in these tests; with gravity the enemy would fall away from its place.
    body->setUseGravity(false);
    auto* points = o->addComponent<PointController>();
    points->point = point;
    points->pointPlus = pointPlus;
    o->addComponent<Hitbox>();
    // Added last, so the body, the points and the hit box are already on the object.
    return o->addComponent<EnemyController>();
}

struct HitCase {
    std::string name;
    int racerPoint;
    int enemyPoint;
    int enemyPointPlus;
    bool wins;
    int racerPointAfter;
};

class PointRuleTest : public testing::TestWithParam<HitCase> {};

TEST_P(PointRuleTest, EqualOrMoreWinsLessCostsTenHealth) {
    const HitCase& c = GetParam();
    FightWorld w;
    w.gameManager();
    PlayerControl* racer = w.racer(engine::vec3(0));
    ASSERT_NE(racer, nullptr);
    EnemyController* enemy = standingEnemy(w, c.enemyPoint, c.enemyPointPlus);
    w.frames(1);
    // Set after the start-up frames, so that nothing in them can replace the case's value.
    racer->getComponent<PointController>()->setPoint(c.racerPoint);

    // The hit is settled inside this call; the checks below read the result without another frame.
    racer->attackAbility->Attack(&enemy->transform(), DIRECTION::RIGHT);

    EXPECT_EQ(enemy->HP() <= 0, c.wins);
    EXPECT_FLOAT_EQ(racer->HP(), c.wins ? 100 : 90);
    EXPECT_EQ(racer->getComponent<PointController>()->Point(), c.racerPointAfter);
    // Holds for a lost clash too: the attack state and the target do not depend on who had more
    // points.
    EXPECT_TRUE(racer->attackAbility->isAttacking);
    EXPECT_EQ(racer->attackAbility->target.get(), &enemy->transform());
}

// A win adds the enemy's points, 54 + 54 = 108 or 60 + 54 = 114. With a non-zero pointPlus that
// value is credited instead, 60 + 3 = 63. A loss leaves the racer's 50 as it was.
INSTANTIATE_TEST_SUITE_P(Hits, PointRuleTest,
                         testing::Values(HitCase{"Equal", 54, 54, 0, true, 108}, HitCase{"Weaker", 50, 54, 0, false, 50},
                                         HitCase{"Stronger", 60, 54, 0, true, 114},
                                         HitCase{"PointPlusCredited", 60, 54, 3, true, 63}),
                         [](const testing::TestParamInfo<HitCase>& info) { return info.param.name; });

TEST(EnemyPointsTest, ABossTargetGetsTheAnimationButNoHit) {
    FightWorld w;
    w.gameManager();
    PlayerControl* racer = w.racer(engine::vec3(0));
    ASSERT_NE(racer, nullptr);
    // With 999 points the boss would win an ordinary clash, so the racer's full health below shows
    // that the point rule was not applied.
    EnemyController* boss = standingEnemy(w, 999, 0, "Boss");
    w.frames(1);
    racer->attackAbility->Attack(&boss->transform(), DIRECTION::UP);
    EXPECT_FLOAT_EQ(boss->HP(), 1);
    EXPECT_FLOAT_EQ(racer->HP(), 100);
    EXPECT_TRUE(racer->attackAbility->isAttacking);
}

TEST(EnemyPointsTest, AMissingTargetDoesNothing) {
    FightWorld w;
    w.gameManager();
    PlayerControl* racer = w.racer(engine::vec3(0));
    ASSERT_NE(racer, nullptr);
    racer->attackAbility->Attack(nullptr, DIRECTION::UP);
    // A null target is turned away before the attack state is set, so the racer is not left stuck
    // in an attack.
    EXPECT_FALSE(racer->attackAbility->isAttacking);
}

TEST(EnemyPointsTest, DeathDeactivatesAfterTheDelayUnlessKept) {
    FightWorld w;
    w.gameManager();
    w.racer(engine::vec3(0));
    EnemyController* gone = standingEnemy(w, 1);
    EnemyController* kept = standingEnemy(w, 1);
    kept->IsDestroyAfterKill = false;
    w.frames(1);
    // An enemy has 1 health, so one point of damage is a kill.
    gone->TakeDamage(1);
    kept->TakeDamage(1);
    // The two waits, 1.9 s and then 2.1 s in total, close in on a delay of about 2 s.
    w.host.runSeconds(1.9);
    EXPECT_TRUE(gone->sceneObject().activeSelf());
    w.host.runSeconds(0.2);
    EXPECT_FALSE(gone->sceneObject().activeSelf());
    EXPECT_TRUE(kept->sceneObject().activeSelf());
}

}  // namespace
