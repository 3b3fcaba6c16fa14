// Standings, arrivals, the crown and the race timer, on the fixture level's three racers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RaceFlowFixture.h"
#include "engine/animation/Animator.h"
#include "engine/ui/Text.h"
#include "game/raceflow/Classement.h"
#include "game/raceflow/GameManager.h"
#include "game/raceflow/HandleClassement.h"
#include "game/raceflow/UIOperations.h"

using namespace raceflow_test;

namespace {

// The fixture level with its three racers, ready but not started. The objects that the boot and
// home scenes leave behind must exist before the level loads, so bootLeftovers comes first. Tests
// place the racers, call start and then let game time pass or report arrivals. The indexes into
// racers and placeLabels stay fixed, while standings->players is sorted again by each pass.
struct Race : Game {
    Race() {
        bootLeftovers();
        load("Level_2");
        standings = Classement::Instance();
        for (const char* name : {"Player", "Bot 1", "Bot 2"}) racers.push_back(find(name));
        // Every racer shows its place on a label of its own here (the local racer's moves to the playing
        // screen at the start).
        for (engine::SceneObject* r : racers) {
            // The label is a child of its racer, so it is destroyed together with it.
            engine::SceneObject* label = rt.createObject(r->name() + " place", &r->transform());
            placeLabels.push_back(label->addComponent<engine::ui::Text>());
            r->getComponent<HandleClassement>()->setClassementTextObj(placeLabels.back());
        }
    }

    // Changes only z, the direction of the course, and keeps x and y. Values go to Player, Bot 1
    // and Bot 2 in that order, and there must not be more of them than racers.
    void placeAt(std::vector<float> zs) {
        for (size_t i = 0; i < zs.size(); ++i) {
            engine::vec3 p = racers[i]->transform().position();
            racers[i]->transform().setPosition({p.x, p.y, zs[i]});
        }
    }
    // Starts the race with the racers where they stand; the first standings pass runs at once.
    void start() { GameManager::Instance()->StartGame(); }
    // Entries can refer to a racer that has since been destroyed; those test false and appear as
    // "<gone>" instead of being dereferenced.
    std::vector<std::string> order() const {
        std::vector<std::string> out;
        for (const auto& p : standings->players) out.push_back(p ? p->name() : "<gone>");
        return out;
    }
    HandleClassement* handle(int i) const { return racers[size_t(i)]->getComponent<HandleClassement>(); }
    // Null as long as nobody wears the crown.
    engine::Transform* crownParent() const { return standings->crown->transform().parent(); }

    Classement* standings = nullptr;
    std::vector<engine::SceneObject*> racers;  // Player, Bot 1, Bot 2
    std::vector<engine::ui::Text*> placeLabels;
};

}  // namespace

TEST(Standings, TheRacersAreCollectedAndTheCrownWaitsForTheStart) {
    Race race;
    ASSERT_NE(race.standings, nullptr);
    EXPECT_EQ(race.order(), (std::vector<std::string>{"Player", "Bot 1", "Bot 2"}));
    ASSERT_TRUE(race.standings->crown);
    EXPECT_EQ(race.crownParent(), nullptr);
    EXPECT_FALSE(race.standings->standingsRunning());
}

TEST(Standings, OneUpdateSortsAlongTheCourseAndNumbersThePlaces) {
    Race race;
    // A larger z is further ahead: 30, 20 and 10 give the order Bot 1, Bot 2, Player.
    race.placeAt({10, 30, 20});
    race.start();
    EXPECT_EQ(race.order(), (std::vector<std::string>{"Bot 1", "Bot 2", "Player"}));
    EXPECT_EQ(race.placeLabels[1]->text(), "1");
    EXPECT_EQ(race.placeLabels[2]->text(), "2");
    // numInList counts from zero and currentPosition from one, so the last of three has 2 and 3.
    EXPECT_EQ(race.handle(0)->numInList, 2);
    EXPECT_EQ(race.handle(0)->currentPosition, 3);
    // The local racer's place is on the playing screen from the start on.
    EXPECT_EQ(race.handle(0)->classementText.get(), UIOperations::Instance()->playerPlace.get());
    EXPECT_EQ(UIOperations::Instance()->playerPlace->text(), "3");
    EXPECT_EQ(race.crownParent(), race.racers[1]->transform().find("CrownPosition"));

    // The next pass comes 0.5 s of game time later, not before.
    race.placeAt({40, 30, 20});
    // 0.45 s stays short of the 0.5 s interval, and the 0.1 s that follows passes it at 0.55 s.
    race.host.runSeconds(0.45);
    EXPECT_EQ(race.order()[0], "Bot 1");
    race.host.runSeconds(0.1);
    EXPECT_EQ(race.order()[0], "Player");
    EXPECT_EQ(race.crownParent()->parent(), &race.racers[0]->transform());
    // The crown must land exactly on its new anchor; an offset kept from the old parent would show
    // here.
    EXPECT_EQ(race.standings->crown->transform().localPosition(), engine::vec3(0));
}

TEST(Standings, ArrivalsGetFinalPlacesInArrivalOrder) {
    Race race;
    race.placeAt({30, 20, 10});
    race.start();  // Player, Bot 1, Bot 2
    auto* classement = race.standings;
    // The winner's animator gets 1 and the later arrivals get -1.
    auto finishing = [&](int i) {
        return race.racers[size_t(i)]->getComponent<engine::Animator>()->getInteger("FinishingState");
    };

    classement->RacingFinishedForMe(race.racers[0]);
    EXPECT_EQ(race.handle(0)->finalPlace, 1);
    EXPECT_EQ(finishing(0), 1);
    // Within the same interval the other two cross in the reverse of their sorted order.
    classement->RacingFinishedForMe(race.racers[2]);
    // Bot 1 was sorted ahead of Bot 2 but crosses after it. The final place comes from the number
    // of earlier arrivals, so Bot 2 gets 2 and Bot 1 gets 3.
    classement->RacingFinishedForMe(race.racers[1]);
    EXPECT_EQ(race.handle(2)->finalPlace, 2);
    EXPECT_EQ(race.handle(1)->finalPlace, 3);
    EXPECT_EQ(finishing(2), -1);
    EXPECT_EQ(finishing(1), -1);
    // An arrival moves a racer from players to finishedPlayers, so after the third nobody is left
    // to sort.
    EXPECT_TRUE(classement->players.empty());
    ASSERT_EQ(classement->finishedPlayers.size(), 3u);
    EXPECT_EQ(classement->finishedPlayers[1].get(), race.racers[2]);
}

TEST(Standings, ARacerCrossingTheLineAgainKeepsItsPlaceAndCountsOnce) {
    Race race;
    race.placeAt({30, 20, 10});
    race.start();  // Player, Bot 1, Bot 2
    auto* classement = race.standings;
    classement->RacingFinishedForMe(race.racers[0]);
    classement->RacingFinishedForMe(race.racers[0]);  // thrown back and revived behind the line
    // A pass between the arrivals shows that the repeated crossing did not put the racer back
    // among the running. Had it counted twice, Bot 1 would get 3 instead of 2.
    classement->UpdateStandings();
    classement->RacingFinishedForMe(race.racers[1]);
    classement->RacingFinishedForMe(race.racers[2]);
    EXPECT_EQ(race.handle(0)->finalPlace, 1);
    EXPECT_EQ(race.handle(1)->finalPlace, 2);
    EXPECT_EQ(race.handle(2)->finalPlace, 3);
    EXPECT_EQ(classement->finishedPlayers.size(), 3u);
}

TEST(Standings, PlacesRunOneToNWhateverTheLastSortSaid) {
    struct Case {
        const char* what;
        bool dropLeaderFromList;
        // Indexes into racers, in the order of crossing the line.
        std::vector<int> arrivals;
    };
    const Case cases[] = {
        {"reverse of the sorted order within one interval", false, {0, 2, 1}},
        {"the leader was never listed and arrives first", true, {0, 1, 2}},
        {"the never-listed leader arrives last", true, {2, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Race race;
        race.placeAt({30, 20, 10});
        race.start();
        // With z = 30 Player was sorted to the front, so the first entry is the leader.
        if (c.dropLeaderFromList) race.standings->players.erase(race.standings->players.begin());
        // Lets another pass number the remaining racers, so the arrivals meet places that leave
        // the leader out.
        race.host.runSeconds(0.5);
        for (int i : c.arrivals) race.standings->RacingFinishedForMe(race.racers[size_t(i)]);
        // The n-th to arrive must hold place n + 1: for {2, 1, 0} Bot 2 gets 1, Bot 1 gets 2 and
        // Player gets 3.
        for (size_t n = 0; n < c.arrivals.size(); ++n)
            EXPECT_EQ(race.handle(c.arrivals[n])->finalPlace, int(n) + 1);
        EXPECT_EQ(race.standings->finishedPlayers.size(), 3u);
    }
}

TEST(Standings, AfterTheFirstArrivalPlacesStartBehindItAndTheCrownStays) {
    Race race;
    race.placeAt({30, 20, 10});
    race.start();
    engine::Transform* crowned = race.crownParent();
    race.standings->RacingFinishedForMe(race.racers[0]);
    race.placeAt({30, 10, 50});  // Bot 2 takes the lead among those still running
    race.host.runSeconds(0.5);
    // One racer has finished, so the places still open begin at 2: Bot 2 at z = 50 takes it and
    // Bot 1 at z = 10 gets 3.
    EXPECT_EQ(race.placeLabels[2]->text(), "2");
    EXPECT_EQ(race.placeLabels[1]->text(), "3");
    // Leading the rest does not earn the crown once there is a winner.
    EXPECT_EQ(race.crownParent(), crowned);
}

TEST(Standings, ADestroyedRacerIsDroppedAtTheNextUpdate) {
    Race race;
    race.placeAt({30, 20, 10});
    race.start();
    race.rt.destroy(race.racers[1]);
    race.host.runSeconds(0.5);
    // The destroyed entry is removed, not kept as a "<gone>" gap that would take up a place.
    EXPECT_EQ(race.order(), (std::vector<std::string>{"Player", "Bot 2"}));
    race.host.runSeconds(0.5);
    EXPECT_EQ(race.placeLabels[2]->text(), "2");
}

TEST(Standings, TheTimerShowsTwoDecimalsAndStopsAtTheFinalTime) {
    Race race;
    // A host with frames of 0.25 s, a step that floats add without rounding, so the times below
    // come out exact.
    engine::HeadlessHost host(race.rt, 0.25f);
    host.runFrames(1);
    race.start();  // 0.25 now, as in the frame of the touch, and 0.25 at the end of the next frame
    HandleClassement* timer = race.handle(0);
    engine::ui::Text* label = UIOperations::Instance()->timeText.get();
    EXPECT_EQ(label->text(), "0.25s");
    host.runFrames(1);
    EXPECT_EQ(label->text(), "0.50s");
    // 0.50 + 48 * 0.25 = 12.50.
    host.runFrames(48);
    EXPECT_FLOAT_EQ(timer->time, 12.5f);
    EXPECT_EQ(label->text(), "12.50s");
    // Asking for the final time also stops the timer. The four frames after it would otherwise
    // bring it to 13.50.
    EXPECT_FLOAT_EQ(timer->getFinalTime(), 12.5f);
    host.runFrames(4);
    EXPECT_FLOAT_EQ(timer->getFinalTime(), 12.5f);

    engine::SceneObject* o = race.rt.createObject("Clock");
    auto* clock = o->addComponent<HandleClassement>();
    auto* text = o->addComponent<engine::ui::Text>();
    clock->time = 6.75f;
    // The routine runs up to its first wait inside startRoutine, so the text is there without
    // another frame: 6.75 + 0.25 = 7.00.
    clock->startRoutine(clock->calculateTime(text));
    EXPECT_EQ(text->text(), "7.00s");
}

TEST(Standings, TheFinishScreenShowsTheFinalTimeInSeconds) {
    Race race;
    race.start();
    race.handle(0)->time = 41.5f;
    // Stops the running timer, so that it adds nothing to the 41.5 set by hand.
    race.handle(0)->start = false;
    GameManager::Instance()->EndGame(true);
    EXPECT_EQ(UIOperations::Instance()->finalTimeText->text(), "41.50 Seconds");
}
