// Bullets on real physics: launch, the choice of a target, homing and contact.
#include <optional>

#include "GunsFixture.h"
#include "engine/physics/SphereCollider.h"
#include "game/guns/BulletTargetSc.h"

using namespace guns_test;

namespace {

// A standing stand-in with the racer template's body, controller and speed factor, tagged as asked
// and without a bot's steering.
engine::SceneObject* stander(GunsWorld& w, engine::vec3 at, const std::string& tag, const std::string& name) {
    engine::SceneObject* o = w.racer("templates/Racer", at, name);
    o->setTag(tag);
    return o;
}

// Identity rotation, so the bullet's forward is +z and targets belong at a larger z than the
// bullet.
engine::SceneObject* bullet(GunsWorld& w, engine::vec3 at) {
    return w.runtime.instantiate("templates/guns/Bullet", at, engine::quat(1, 0, 0, 0));
}

// Finds explosions by object name, so their number tells how many hits were turned into one.
std::vector<engine::SceneObject*> explosions(GunsWorld& w) { return w.named("BulletExplosion"); }

struct Flight {
    std::optional<std::string> target;  // the name of the first target chosen
    // True once the bullet's component no longer exists; false if maxFrames ran out first.
    bool gone = false;
};

// Steps until the bullet is gone or maxFrames have passed; 120 frames are two seconds. The Ref
// turns null when the component is destroyed, which is why sc is tested again after the frame,
// before its target is read. Only the first target is kept, by name, so the result stays usable
// after the objects are gone.
Flight fly(GunsWorld& w, engine::SceneObject* b, long long maxFrames = 120) {
    Flight f;
    engine::Ref<BulletSc> sc(b->getComponent<BulletSc>());
    for (long long i = 0; i < maxFrames && sc; ++i) {
        w.frames(1);
        if (sc && !f.target && sc->currentTarget()) f.target = sc->currentTarget()->sceneObject().name();
    }
    f.gone = !sc;
    return f;
}

}  // namespace

TEST(Bullet, IsThrownForwardAndUpByThePhysics) {
    GunsWorld w;
    engine::SceneObject* b = bullet(w, {0, 20, 0});
    w.frames(3);
    auto* rb = b->getComponent<engine::RigidBody>();
    // 7000 forward and 150 up on a body of mass 2, for one 0.02 s step.
    EXPECT_NEAR(rb->velocity().z, 70.0f, 0.5f);
    // 150 / 2 * 0.02 gives 1.5 upwards; the lower bound leaves room for what gravity has already
    // taken off.
    EXPECT_GT(rb->velocity().y, 0.5f);
    EXPECT_NEAR(rb->velocity().x, 0.0f, 1e-4f);
}

// Racers stand beside the bullet's line; only the detection trigger reaches them.
TEST(Bullet, LocksOntoTheFirstBotItsTriggerMeetsAndHitsOnlyThatOne) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, engine::vec3>> racers;  // tag, position; named R0, R1, ...
        std::string expected;
    };
    // A nearer Player must be passed over for the Bot behind it. In the last row the Bot listed
    // second stands nearer, at z 18 against 30, so distance along the flight decides and not
    // creation order.
    const Case cases[] = {
        {"player then bot", {{"Player", {3.5f, 0, 10}}, {"Bot", {4.5f, 0, 22}}}, "R1"},
        {"two bots", {{"Bot", {4.5f, 0, 20}}, {"Bot", {4.5f, 0, 24}}}, "R0"},
        {"bot on the other side first", {{"Bot", {4.5f, 0, 30}}, {"Bot", {-4.5f, 0, 18}}}, "R1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GunsWorld w;
        w.floor();
        std::vector<engine::SceneObject*> racers;
        for (size_t i = 0; i < c.racers.size(); ++i)
            racers.push_back(stander(w, c.racers[i].second, c.racers[i].first, "R" + std::to_string(i)));
        w.frames(1);
        Flight f = fly(w, bullet(w, {0, 3, 0}));
        ASSERT_TRUE(f.target) << "no target chosen";
        EXPECT_EQ(*f.target, c.expected);
        EXPECT_TRUE(f.gone);
        // The chosen racer drops to a tenth of its speed; the others must keep the full factor of
        // 1, also the ones passed on the way.
        for (engine::SceneObject* r : racers)
            EXPECT_FLOAT_EQ(GunsWorld::speedFactor(*r), r->name() == c.expected ? 0.1f : 1.0f) << r->name();
        EXPECT_EQ(explosions(w).size(), 1u);
    }
}

TEST(Bullet, ALockedBulletTenUnitsFromAStandingBotReachesItOnTheFourthStep) {
    GunsWorld w;
    w.floor();
    engine::SceneObject* bot = stander(w, {0, 0, 20}, "Bot", "Bot");
    engine::SceneObject* b = bullet(w, {0, 30, -60});
    // Without gravity the bullet stays high above the floor during the 30 frames and touches
    // nothing before it is moved into place.
    b->getComponent<engine::RigidBody>()->setUseGravity(false);
    w.frames(30);  // launched and moving; the bot has settled on the floor
    // The offset (0, 6, -8) has length 10, so the bullet starts exactly ten units from the bot.
    b->transform().setPosition(bot->transform().position() + engine::vec3(0, 6, -8));
    ContactNotes notes;
    b->addComponent<ContactProbe>()->notes = &notes;
    auto* sc = b->getComponent<BulletSc>();
    // Called by hand so that the lock happens at this known distance and not where the trigger
    // would first meet the bot.
    sc->onTriggerEnter(*bot->getComponent<engine::Collider>());
    ASSERT_TRUE(sc->hasTarget());

    auto toBot = [&] { return glm::distance(b->transform().position(), bot->transform().position()); };
    // Taken after the lock, yet expected to be 7.5 and not 10: the handler call already makes the
    // first step of 2.5. The three frames below add 5, 2.5 and 0, which makes four steps in all.
    std::vector<float> distances{toBot()};
    engine::Ref<BulletSc> alive(sc);
    for (int i = 0; i < 3; ++i) {
        w.frames(1);
        ASSERT_TRUE(alive) << "gone after " << distances.size() << " steps";
        distances.push_back(toBot());
    }
    ASSERT_EQ(distances.size(), 4u);
    EXPECT_NEAR(distances[0], 7.5f, 1e-3f);
    EXPECT_NEAR(distances[1], 5.0f, 1e-3f);
    EXPECT_NEAR(distances[2], 2.5f, 1e-3f);
    EXPECT_NEAR(distances[3], 0.0f, 1e-3f);
    // Reaching the bot's position and reporting the contact need not fall in the same frame, so a
    // few more are allowed.
    ASSERT_TRUE(w.host.runUntil([&] { return !alive; }, 10));
    EXPECT_FLOAT_EQ(GunsWorld::speedFactor(*bot), 0.1f);
    EXPECT_EQ(explosions(w).size(), 1u) << "touching bot and floor at once makes one explosion";
    // The floor's top is at y 0, where the bot stands, so the bullet meets both. Two contacts are
    // noted although only one explosion may appear.
    EXPECT_EQ(notes.others, (std::vector<std::string>{"Floor", "Bot"}));
}

TEST(Bullet, AWallHitLeavesTheExplosionThreeUnitsBackAndSlowsNobody) {
    GunsWorld w;
    w.floor();
    // One unit thick and centred on z 20, so the bullet meets its near face at 19.5.
    w.box("Wall", {0, 3, 20}, {12, 8, 1});
    // Stands behind the bullet, which flies towards +z, so it must be neither targeted nor slowed.
    engine::SceneObject* bot = stander(w, {0, 0, -40}, "Bot", "Bot");
    w.frames(1);
    engine::SceneObject* b = bullet(w, {0, 3, 0});
    ContactNotes notes;
    b->addComponent<ContactProbe>()->notes = &notes;
    Flight f = fly(w, b);
    EXPECT_TRUE(f.gone);
    EXPECT_FALSE(f.target);
    // Must stop the test on failure, because positions[0] is read below and exists only if a
    // contact was noted.
    ASSERT_EQ(notes.others, std::vector<std::string>{"Wall"});
    auto boom = explosions(w);
    ASSERT_EQ(boom.size(), 1u);
    // The bullet flew along +z, so three units back from where it stood at the contact means three
    // less in z.
    const engine::vec3 expected = notes.positions[0] - engine::vec3(0, 0, 3);
    EXPECT_NEAR(glm::distance(boom[0]->transform().position(), expected), 0.0f, 1e-4f);
    EXPECT_EQ(boom[0]->transform().rotation(), engine::quat(1, 0, 0, 0));
    EXPECT_FLOAT_EQ(GunsWorld::speedFactor(*bot), 1.0f);
}

// Built from single components without Settarget, to show what the component does alone: it rises
// from y 2 and is removed when it meets the ceiling, whose underside is at 11.5.
TEST(BulletTarget, WithoutATargetItOnlyLiftsOffAndGoesOnItsFirstContact) {
    GunsWorld w;
    w.box("Ceiling", {0, 12, 0}, {10, 1, 10});
    engine::SceneObject* b = w.runtime.createObject("BulletTarget");
    b->transform().setPosition({0, 2, 0});
    b->addComponent<engine::RigidBody>();
    b->addComponent<engine::SphereCollider>()->setRadius(0.25f);
    auto* sc = b->addComponent<BulletTargetSc>();
    engine::Ref<BulletTargetSc> alive(sc);
    w.frames(3);
    EXPECT_GT(b->getComponent<engine::RigidBody>()->velocity().y, 5.0f);
    EXPECT_NEAR(b->transform().position().x, 0.0f, 1e-4f);
    EXPECT_TRUE(w.host.runUntil([&] { return !alive; }, 120)) << "still there after hitting the ceiling";
}

// One frame per physics step, so each frame is one steering step; a kinematic body leaves the moves
// to the routine alone.
TEST(BulletTarget, SteersAtItsTargetUntilItMovesTenSidewaysThenFliesStraight) {
    GunsWorld w;
    // Replaces the world's own 60 frames a second host for this test; mixing the two would break
    // the match of one frame to one steering step.
    engine::HeadlessHost stepper(w.runtime, 0.02f);
    engine::SceneObject* target = w.runtime.createObject("Target");
    target->transform().setPosition({0, 2, 20});
    engine::SceneObject* b = w.runtime.createObject("BulletTarget");
    b->transform().setPosition({0, 2, 0});
    b->addComponent<engine::RigidBody>()->setIsKinematic(true);
    auto* sc = b->addComponent<BulletTargetSc>();
    // Set before the first frame, so the component already has its target when it starts up.
    sc->Settarget(&target->transform());
    stepper.runFrames(1);  // start-up; steering begins with the first physics step after it
    const float z0 = b->transform().position().z;
    stepper.runFrames(5);
    // Five steps cover five units, so one steering step moves the bullet by 1.
    EXPECT_NEAR(b->transform().position().z - z0, 5.0f, 1e-3f);
    EXPECT_FALSE(sc->flyingStraight());

    target->transform().setPosition({9.5f, 2, 20});
    stepper.runFrames(2);
    EXPECT_FALSE(sc->flyingStraight()) << "9.5 sideways is not yet 10";
    // Exactly 10 sideways already ends the steering, where 9.5 did not; the limit itself counts as
    // reached.
    target->transform().setPosition({10, 2, 20});
    stepper.runFrames(2);
    EXPECT_TRUE(sc->flyingStraight());
    const engine::vec3 facing = b->transform().forward();
    const engine::vec3 toTarget = glm::normalize(target->transform().position() - b->transform().position());
    // A dot product above 0.9 allows about 26 degrees between the facing and the target, so the
    // bullet must have turned towards it before flying straight.
    EXPECT_GT(glm::dot(facing, toTarget), 0.9f);
    const engine::vec3 before = b->transform().position();
    target->transform().setPosition({-30, 2, 20});
    stepper.runFrames(3);
    // Three steps at about one unit each give 3, so 2.5 proves that the bullet moves on after the
    // steering has ended.
    EXPECT_GT(glm::distance(b->transform().position(), before), 2.5f) << "no longer steered, still moving";
}
