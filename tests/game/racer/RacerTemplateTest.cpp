// The shipped racer templates' speeds and forces. The move tests compute their expectations from the
// same fields, so only this file notices a tunable that is lost or set to 0.
#include <string>
#include <vector>

#include "RunnerFixture.h"
#include "engine/physics/CapsuleCollider.h"

using namespace runner_test;
using engine::vec3;

namespace {

struct Tunable {
    const char* name;
    float PlayerControl::*field;
    float shipped;
};

// Every move speed and force of PlayerControl as the racer template ships it.
const std::vector<Tunable> kRacerTunables = {
    {"speed", &PlayerControl::speed, 10},
    {"movingSpeed", &PlayerControl::movingSpeed, 6},
    {"jumpForce", &PlayerControl::jumpForce, 4},
    {"jumpOverForce", &PlayerControl::jumpOverForce, 4},
    {"climbUp", &PlayerControl::climbUp, 9},
    {"climbForceForward", &PlayerControl::climbForceForward, 2},
    {"speedSliding", &PlayerControl::speedSliding, 10},
    {"stickToWallForce", &PlayerControl::stickToWallForce, 3},
};

PlayerControl* instantiate(RunnerWorld& w, const std::string& path) {
    engine::SceneObject* o = w.runtime.instantiate(path, vec3(0, 20, 0));
    return o ? o->getComponent<PlayerControl>() : nullptr;
}

}  // namespace

TEST(RacerTemplate, MoveSpeedsAndForcesArePositiveAndAsShipped) {
    RunnerWorld w;
    PlayerControl* racer = instantiate(w, "templates/Racer");
    ASSERT_NE(racer, nullptr);
    for (const Tunable& t : kRacerTunables) {
        SCOPED_TRACE(t.name);
        EXPECT_GT(racer->*t.field, 0.0f);
        EXPECT_FLOAT_EQ(racer->*t.field, t.shipped);
    }
    // A drag of a quarter screen width steers at horMove 2.
    EXPECT_EQ(racer->swipeSpeed, 8);
    // Thrown up and back by a push; X is drawn at every push.
    EXPECT_FLOAT_EQ(racer->pushForce.y, 200.0f);
    EXPECT_FLOAT_EQ(racer->pushForce.z, -300.0f);
}

TEST(RacerTemplate, BodyAndSpeedFactorStartAsTheMovesExpect) {
    RunnerWorld w;
    PlayerControl* racer = instantiate(w, "templates/Racer");
    ASSERT_NE(racer, nullptr);
    // Impulses are divided by the mass; the capsule is the size the moves restore.
    auto* body = racer->getComponent<engine::RigidBody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->mass(), 1.0f);
    auto* capsule = racer->getComponent<engine::CapsuleCollider>();
    ASSERT_NE(capsule, nullptr);
    EXPECT_FLOAT_EQ(capsule->height(), 4.3f);
    EXPECT_EQ(capsule->center(), vec3(0, 2.2f, 0));
    auto* factor = racer->getComponent<PlayerSpeedAdjust>();
    ASSERT_NE(factor, nullptr);
    EXPECT_FLOAT_EQ(factor->speedAdjust, 1.0f);
    EXPECT_FLOAT_EQ(factor->speedInc, 0.005f);
}

// The bot and online templates are the racer template with overrides: the same moves, and a bot's
// sideways speed of its own.
TEST(RacerTemplate, BotAndOnlineRacersKeepTheMoves) {
    struct Case {
        const char* path;
        float movingSpeed;
    };
    for (Case c : {Case{"templates/Bot", 0.03f}, Case{"templates/RacerOnline", 6}}) {
        SCOPED_TRACE(c.path);
        RunnerWorld w;
        PlayerControl* racer = instantiate(w, c.path);
        ASSERT_NE(racer, nullptr);
        EXPECT_FLOAT_EQ(racer->movingSpeed, c.movingSpeed);
        for (const Tunable& t : kRacerTunables) {
            if (std::string(t.name) == "movingSpeed") continue;
            SCOPED_TRACE(t.name);
            EXPECT_FLOAT_EQ(racer->*t.field, t.shipped);
        }
    }
}
