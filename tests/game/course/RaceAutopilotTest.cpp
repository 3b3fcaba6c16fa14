// The bots' rules steering a player's racer: like a bot's steering, they take the racer only once
// it runs.
#include <gtest/gtest.h>

#include "CourseFixture.h"
#include "game/course/RaceAutopilot.h"

namespace {

using course_test::CourseWorld;

// On open ground the left-forward sensor always hits, and the rules drift the command a little at
// each pass. A racer held at the start (an online racer waits seconds for its opponent) never
// answers, so without the wait the drift piles up into a throw off the course at the go.
TEST(RaceAutopilot, HoldsItsCommandUntilTheRacerRunsThenSteers) {
    CourseWorld w;
    w.box("Ground", engine::vec3(0, -0.5f, 20), engine::vec3(40, 1, 80));
    PlayerControl* racer = w.racer("templates/Racer", engine::vec3(0, 0.05f, 0), true);
    ASSERT_NE(racer, nullptr);
    ASSERT_FALSE(racer->isStart);
    auto* pilot = racer->sceneObject().addComponent<RaceAutopilot>();
    w.seconds(3);
    EXPECT_EQ(pilot->botHorMove(), 0.0f);
    EXPECT_EQ(racer->horMove, 0.0f);

    racer->isStart = true;
    w.seconds(0.5);
    EXPECT_NE(pilot->botHorMove(), 0.0f);
}

}  // namespace
