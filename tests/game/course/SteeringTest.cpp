// The bots' steering: one pass of the loop as a table over flags and sensor answers, the worked
// numbers, and the booster zone's sides.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "game/racer/AIMoving.h"
#include "game/racer/BoosterBotDetectionSc.h"

namespace {

using Sensor = AIMoving::Sensor;

// Sensors that hit, by letter: D forward-down, R right, r right-forward, n right-forward-near, L left,
// l left-forward, m left-forward-near.
struct Sensors {
    std::string hits;
    // Every sensor asked, in order and with repeats. Callers pass the object through std::ref; a
    // copy would keep this record to itself and leave the test's list empty.
    std::vector<Sensor> reads;
    std::optional<bool> operator()(Sensor s) {
        reads.push_back(s);
        // Indexed by the enum's value, so the letters must stand in the order of AIMoving::Sensor;
        // a reordered enum would silently make the tables test other sensors.
        static const char letters[] = "DRrnLlm";
        return hits.find(letters[static_cast<int>(s)]) != std::string::npos;
    }
};

struct Case {
    const char* name;
    AIMoving::SteeringState state;
    std::string hits;
    // 1 is the finish approach, 2 the booster zone, 3 a wall beside a gap, 4 the gentle correction
    // or no change.
    int branch;
    float horMove;
    float wait;
};

TEST(Steering, EachPassTakesOneBranchInOrder) {
    // The defaults mean right first and an unscaled target, so a row names only what it varies.
    const auto at = [](float h, int priority = 1, float factor = 1) {
        AIMoving::SteeringState s;
        s.horMove = h;
        s.priorityDirection = priority;
        s.randomHorMovSpeed = factor;
        return s;
    };
    // collect is set as well, to show that the finish approach wins over a zone.
    AIMoving::SteeringState finishing = at(120);
    finishing.directToFinish = true;
    finishing.collect = true;
    AIMoving::SteeringState zoneLeft = at(0);
    zoneLeft.collect = true;
    zoneLeft.collectDirection = -1;
    // The factor of 1.2 must not show in the result: the centre line's target is 0, and a fifth of
    // the way there from 50 is 40.
    AIMoving::SteeringState zoneCentre = at(50, 1, 1.2f);
    zoneCentre.collect = true;
    zoneCentre.collectDirection = 0;

    // Over a gap each pass goes a fifth of the way to 300 times the factor: 0 to 60, then 60 + 240
    // / 5 = 108, then 108 + 192 / 5 = 146.4; a factor of 0.5 to the left gives -150 / 5 = -30. A
    // gentle correction against the present side drops the old command: 200 ends at -0.6, just as
    // 0 does.
    const std::vector<Case> cases = {
        {"finish approach holds 0 over everything", finishing, "RrnLlm", 1, 0, 0.2f},
        {"zone ignores the sensors over a gap", zoneLeft, "RL", 2, -20, 0.2f},
        {"zone centre line eases to 0", zoneCentre, "D", 2, 40, 0.2f},
        {"gap, wall right, right first", at(0), "R", 3, 60, 0.2f},
        {"second step", at(60), "R", 3, 108, 0.2f},
        {"third step", at(108), "n", 3, 146.4f, 0.2f},
        {"gap, both pairs, right first wins", at(0), "RL", 3, 60, 0.2f},
        {"gap, both pairs, left first wins", at(0, -1), "RL", 3, -60, 0.2f},
        {"priority 0 counts as left first", at(0, 0), "nm", 3, -60, 0.2f},
        {"gap, only the other side", at(0, -1), "n", 3, 60, 0.2f},
        {"gap, factor scales the target", at(0, 1, 0.5f), "L", 3, -30, 0.2f},
        {"gap, no wall: gentle correction", at(0), "l", 4, -0.6f, 0.1f},
        {"ground, gentle right", at(0), "Dr", 4, 0.6f, 0.1f},
        {"ground, both ahead: left wins", at(0), "Dlr", 4, -0.6f, 0.1f},
        {"gentle left cancels right first", at(200), "Dl", 4, -0.6f, 0.1f},
        {"gentle right cancels left first", at(-200), "Dr", 4, 0.6f, 0.1f},
        {"gentle keeps the same side", at(100), "Dr", 4, 100.4f, 0.1f},
        {"nothing ahead: unchanged", at(42), "D", 4, 42, 0.1f},
    };
    for (const Case& c : cases) {
        Sensors sensors{c.hits, {}};
        auto step = AIMoving::steer(c.state, std::ref(sensors));
        // An empty step ends the test here, since the lines below dereference it.
        ASSERT_TRUE(step) << c.name;
        EXPECT_EQ(step->branch, c.branch) << c.name;
        EXPECT_NEAR(step->horMove, c.horMove, 1e-3) << c.name;
        EXPECT_FLOAT_EQ(step->wait, c.wait) << c.name;
        EXPECT_LE(sensors.reads.size(), 8u) << c.name;
        // Finish and zone are decided by the flags alone, before any sensor is asked.
        if (c.branch <= 2) {
            EXPECT_TRUE(sensors.reads.empty()) << c.name;
        }
    }
}

TEST(Steering, SensorsAreReadLazilyInRuleOrder) {
    // No ground ahead and a wall on the right settle the pass for a right-first state, so the left
    // side is never asked.
    Sensors sensors{"R", {}};
    AIMoving::steer(AIMoving::SteeringState{}, std::ref(sensors));
    EXPECT_EQ(sensors.reads, (std::vector<Sensor>{Sensor::ForwardDown, Sensor::Right}));

    // With no hit at all both wall pairs are tried, right before left, and then the two far
    // sensors of the gentle correction, left before right. This is the longest path here, seven
    // reads.
    Sensors none{"", {}};
    AIMoving::steer(AIMoving::SteeringState{}, std::ref(none));
    EXPECT_EQ(none.reads,
              (std::vector<Sensor>{Sensor::ForwardDown, Sensor::Right, Sensor::RightForwardNear, Sensor::Left,
                                   Sensor::LeftForwardNear, Sensor::LeftForward, Sensor::RightForward}));
}

TEST(Steering, AMissingSensorEndsThePass) {
    // ForwardDown answers false, a gap, which leads the rules on to the Right sensor that has no
    // answer.
    auto missingRight = [](Sensor s) -> std::optional<bool> {
        if (s == Sensor::Right) return std::nullopt;
        return false;
    };
    EXPECT_FALSE(AIMoving::steer(AIMoving::SteeringState{}, missingRight));
    // Not read on this path, so not missed.
    AIMoving::SteeringState zone;
    zone.collect = true;
    EXPECT_TRUE(AIMoving::steer(zone, missingRight));
}

// A misjudged meeting steers the other way: off the booster's line, away from the wall over a gap.
TEST(Steering, AMisjudgementSteersTheOtherWay) {
    std::vector<int> asked;
    // Says yes to every question, so each branch that allows a mistake makes one, and asked shows
    // which branches those are.
    const auto misjudge = [&](int branch) {
        asked.push_back(branch);
        return true;
    };
    AIMoving::SteeringState zone;
    zone.collect = true;
    zone.collectDirection = 1;
    Sensors none{"", {}};
    auto step = AIMoving::steer(zone, std::ref(none), misjudge);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->branch, 2);
    // Judged rightly, direction 1 would give +20; the mistake mirrors it.
    EXPECT_NEAR(step->horMove, -20, 1e-3);

    Sensors wallRight{"R", {}};
    step = AIMoving::steer(AIMoving::SteeringState{}, std::ref(wallRight), misjudge);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->branch, 3);
    EXPECT_NEAR(step->horMove, -60, 1e-3);

    // Plain track and the finish approach are never misjudged.
    Sensors ground{"Dr", {}};
    AIMoving::SteeringState finishing;
    finishing.directToFinish = true;
    AIMoving::steer(AIMoving::SteeringState{}, std::ref(ground), misjudge);
    AIMoving::steer(finishing, std::ref(ground), misjudge);
    // Four passes but two questions: the ground pass takes branch 4 and the finishing one branch
    // 1, and neither asks.
    EXPECT_EQ(asked, (std::vector<int>{2, 3}));
}

// Passes come every 0.2 s at a hazard: one meeting is one draw, and a misjudgement lasts its drawn
// time, a third of the longest hesitation at least.
TEST(Steering, MistakesDrawOncePerMeetingAndNothingAtRateZero) {
    // Seeding the shared generator twice gives the same first number, so a draw made inside the
    // loop would shift next and break the equality. Racers at rate 0 thus leave the random
    // sequence as it was.
    engine::Random::seed(7);
    AIMoving::Mistakes never;
    for (double t = 0; t < 5; t += 0.2) EXPECT_FALSE(never.hesitate(3, t));
    const float next = engine::Random::value();
    engine::Random::seed(7);
    EXPECT_FLOAT_EQ(engine::Random::value(), next) << "rate 0 drew a number";

    AIMoving::Mistakes always;
    // At rate 1 the meeting is sure to go wrong, and only the length of the mistake is left to
    // chance, here between 0.3 and 0.9 seconds.
    always.rate = 1;
    always.hesitation = 0.9f;
    EXPECT_TRUE(always.hesitate(3, 10.0));
    EXPECT_TRUE(always.hesitate(3, 10.2));  // inside a third of 0.9 s
    double t = 10.2;
    while (always.hesitate(3, t)) t += 0.2;
    // The last wrong pass is at 10.9 at the latest, and the next comes 0.2 later; the tiny extra
    // term absorbs the rounding of repeated additions.
    EXPECT_LE(t, 10.0 + 0.9 + 0.2 + 1e-9);
    EXPECT_FALSE(always.hesitate(3, t + 0.2)) << "the same meeting goes on right";
    // Several passes answered true, yet they count as one mistake.
    EXPECT_EQ(always.made(), 1);
    EXPECT_TRUE(always.hesitate(3, t + 2)) << "a later gap is a new meeting";
    EXPECT_TRUE(always.hesitate(2, t + 2.2)) << "a booster zone right after is another";
    EXPECT_EQ(always.made(), 2);
}

TEST(BoosterZone, SideOfTheCentreLine) {
    // The position comes first and the centre second; swapped, the signs would flip. 1.5 lies 0.5
    // beyond 1 and gives 1, and a position exactly on the line gives 0. These are the values the
    // zone cases put in collectDirection.
    EXPECT_EQ(BoosterBotDetectionSc::sideOf(1.5f, 1), 1);
    EXPECT_EQ(BoosterBotDetectionSc::sideOf(-0.2f, 1), -1);
    EXPECT_EQ(BoosterBotDetectionSc::sideOf(1, 1), 0);
}

}  // namespace
