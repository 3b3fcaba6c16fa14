// Ragdolls going limp and back, pose mirroring and the breaking cube.
#include <string>

#include "engine/animation/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "game/fight/CubeSplit.h"
#include "game/fight/EnemyController.h"
#include "game/fight/RagdollController.h"
#include "game/fight/SyncTransforms.h"
#include "tests/game/fight/FightFixture.h"

using namespace fight_test;

namespace {

// Counts of colliders by enabled state and of bodies by kinematic state, enough to tell a living
// figure from a limp one.
struct BodyState {
    int collidersOn = 0;
    int collidersOff = 0;
    int kinematic = 0;
    int free = 0;
};

// Counts what hangs under the root at the time of the call. A part that has been detached drops
// out of the result, so callers must add it themselves.
BodyState stateOf(engine::SceneObject& root) {
    BodyState s;
    for (auto* c : root.getComponentsInChildren<engine::Collider>(true)) (c->enabled() ? s.collidersOn : s.collidersOff)++;
    for (auto* b : root.getComponentsInChildren<engine::RigidBody>(true)) (b->isKinematic() ? s.kinematic : s.free)++;
    return s;
}

// Takes the boss through living, limp and living again, comparing the counts at each stage. The
// crown is the exception: it leaves the boss when it goes limp and is not put back.
TEST(RagdollTest, TheBossGoesLimpAndBackButItsCrownStaysLoose) {
    FightWorld w;
    engine::SceneObject* boss = w.runtime.instantiate("templates/fight/Boss", engine::vec3(0));
    ASSERT_NE(boss, nullptr);
    w.frames(1);
    auto* ragdoll = boss->getComponent<RagdollController>();
    ASSERT_NE(ragdoll, nullptr);
    // The crown is found while it is still attached, and the pointer is then used after it has
    // left the boss's tree.
    engine::SceneObject* crown = w.runtime.find("Crown");
    ASSERT_NE(crown, nullptr);
    const size_t colliders = ragdoll->ragdollColliders.size();
    const size_t bodies = ragdoll->ragdollRigidbodies.size();
    ASSERT_GT(colliders, 5u);
    ASSERT_GT(bodies, 5u);

    BodyState living = stateOf(*boss);
    // A living boss has one collider on, its own on the root, and no body that physics moves
    // freely. The limbs follow the animator.
    EXPECT_EQ(living.collidersOn, 1);
    EXPECT_TRUE(boss->getComponent<engine::Collider>()->enabled());
    EXPECT_EQ(living.free, 0);
    EXPECT_TRUE(boss->getComponent<engine::Animator>()->enabled());

    ragdoll->ToggleRagdoll(true);
    BodyState limp = stateOf(*boss);
    // The crown is counted by itself because stateOf no longer reaches it from the boss.
    const int crownColliders = static_cast<int>(crown->getComponentsInChildren<engine::Collider>(true).size());
    EXPECT_FALSE(boss->getComponent<engine::Collider>()->enabled());
    // The ragdoll's list includes the root's own collider, which goes off as the others come on,
    // hence the minus one. With 12 listed and 1 on the crown, for example, 10 would be on under
    // the boss, and 10 + 1 = 12 - 1.
    EXPECT_EQ(limp.collidersOn + crownColliders, static_cast<int>(colliders) - 1);
    EXPECT_EQ(limp.kinematic, 0);
    EXPECT_FALSE(boss->getComponent<engine::Animator>()->enabled());
    EXPECT_EQ(crown->transform().parent(), nullptr);
    for (auto& b : ragdoll->ragdollRigidbodies) EXPECT_EQ(b->constraints(), engine::RigidBodyConstraints::None);

    ragdoll->ToggleRagdoll(false);
    BodyState back = stateOf(*boss);
    // The same counts as for the living boss, so nothing of the limp state is left on the body.
    EXPECT_EQ(back.collidersOn, 1);
    EXPECT_TRUE(boss->getComponent<engine::Collider>()->enabled());
    EXPECT_EQ(back.free, 0);
    EXPECT_TRUE(boss->getComponent<engine::Animator>()->enabled());
    EXPECT_EQ(crown->transform().parent(), nullptr);
    EXPECT_EQ(boss->getComponent<engine::RigidBody>()->constraints(), engine::RigidBodyConstraints::None);
}

// Runs the fall through real physics and checks where the hips end up, then that the enemy is
// switched off 2.1 seconds after the hit.
TEST(RagdollTest, AKilledEnemyFallsToPiecesOnTheFloor) {
    FightWorld w;
    w.gameManager();
    engine::SceneObject* floor = w.runtime.createObject("Floor");
    // The floor is 1 thick and centred at -0.5, which puts its upper face at a height of 0.
    floor->transform().setPosition(engine::vec3(0, -0.5f, 0));
    floor->addComponent<engine::BoxCollider>()->setSize(engine::vec3(60, 1, 60));
    engine::SceneObject* enemy = w.runtime.instantiate("templates/fight/Enemy", engine::vec3(0));
    ASSERT_NE(enemy, nullptr);
    w.frames(1);
    engine::SceneObject* hips = w.runtime.find("Hips");
    ASSERT_NE(hips, nullptr);
    enemy->getComponent<EnemyController>()->TakeDamage(1);
    w.host.runSeconds(1.5);
    auto* body = hips->getComponent<engine::RigidBody>();
    EXPECT_FALSE(body->isKinematic());
    EXPECT_GT(hips->transform().position().z, 1.0f);  // flung by pushForce
    EXPECT_GT(hips->transform().position().y, -0.5f);  // and lying on the floor, not through it
    EXPECT_LT(hips->transform().position().y, 2.0f);
    w.host.runSeconds(0.6);
    EXPECT_FALSE(enemy->activeSelf());
}

// Builds a root with a row of children one unit apart. The offset `at` goes into the root and
// again into each child's local position, so trees made with different offsets also differ in
// their children's local places, and mirroring has something to change.
engine::SceneObject* tree(FightWorld& w, const std::string& name, int children, engine::vec3 at) {
    engine::SceneObject* root = w.runtime.createObject(name);
    root->transform().setPosition(at);
    for (int i = 0; i < children; ++i) {
        engine::SceneObject* c = w.runtime.createObject(name + " " + std::to_string(i), &root->transform());
        c->transform().setLocalPosition(at + engine::vec3(static_cast<float>(i), 1, 0));
    }
    return root;
}

TEST(SyncTransformsTest, MirrorsMatchingShapesAndStopsWhereChildCountsDiffer) {
    FightWorld w;
    engine::SceneObject* source = tree(w, "S", 3, engine::vec3(5, 0, 0));
    // The turn makes the check cover rotation too: if it were not copied, the children's world
    // positions would disagree.
    source->transform().setRotation(glm::angleAxis(glm::radians(30.0f), engine::vec3(0, 1, 0)));
    engine::SceneObject* same = tree(w, "B", 3, engine::vec3(0));
    // The first argument is the one that gets changed, the second the one that is read.
    SyncTransforms::Mirror(same->transform(), source->transform());
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(glm::distance(same->transform().child(i)->position(), source->transform().child(i)->position()), 0, 1e-4);

    engine::SceneObject* other = tree(w, "D", 4, engine::vec3(0));
    const engine::vec3 childBefore = other->transform().child(0)->localPosition();
    SyncTransforms::Mirror(other->transform(), source->transform());
    // With 4 children against 3 the root itself is still moved, but its children keep the local
    // places they had.
    EXPECT_NEAR(glm::distance(other->transform().position(), source->transform().position()), 0, 1e-5);
    EXPECT_NEAR(glm::distance(other->transform().child(0)->localPosition(), childBefore), 0, 1e-5);
}

TEST(CubeSplitTest, PiecesFlySidewaysByAtMostOneAndAlongZByAtMostTwentyNeverUp) {
    FightWorld w;
    engine::SceneObject* cube = w.runtime.instantiate("templates/fight/BreakableCube", engine::vec3(0, 5, 0));
    ASSERT_NE(cube, nullptr);
    w.frames(3);  // the split at the first tick, its push in the next physics step
    engine::SceneObject* split = w.runtime.find("SplitCube");
    ASSERT_NE(split, nullptr);
    // 27 pieces, as for a cube cut into three along each axis.
    ASSERT_EQ(split->transform().childCount(), 27);
    // One physics step of the push at mass cubeSize (0.2): the velocity change is force x step / mass.
    const float perUnit = 0.02f / 0.2f;
    // With 0.1 of speed per unit of force, the limits come to 0.1 sideways and 2 along z. Upwards
    // the limit is nothing but rounding, while gravity may pull a piece down.
    for (engine::Transform* piece : split->transform().children()) {
        auto* body = piece->sceneObject().getComponent<engine::RigidBody>();
        EXPECT_FLOAT_EQ(body->mass(), 0.2f);
        EXPECT_LE(std::abs(body->velocity().x), 1 * perUnit + 1e-4f);
        EXPECT_LE(std::abs(body->velocity().z), 20 * perUnit + 1e-4f);
        EXPECT_LE(body->velocity().y, 1e-4f);
    }
    EXPECT_NEAR(cube->getComponent<CubeSplit>()->CubesPivot().x, 0.5f, 1e-6);
}

}  // namespace
