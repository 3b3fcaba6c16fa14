#pragma once
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/framework/Singleton.h"

// The standings of one level: the racers still running, sorted along the course every
// deltaOptimiseTime seconds of game time from the race start on, and the racers that have finished, in
// arrival order. Each update gives every running racer its place and, until the first arrival, puts the
// level's one crown on the leader.
class Classement : public Utility::Singleton<Classement> {
public:
    std::vector<engine::Ref<engine::SceneObject>> players;
    std::vector<engine::Ref<engine::SceneObject>> finishedPlayers;
    float deltaOptimiseTime = 0.5f;
    engine::TemplateRef crownPrefab;
    engine::Ref<engine::SceneObject> crown;

    // Appends the racer unless it is listed already.
    void addNewPlayer(engine::SceneObject* newPlayer);
    // Records an arrival at the finish line: the final place is the order of arrival (listed or not),
    // "FinishingState" follows from it, then the racer moves from `players` to `finishedPlayers`.
    void RacingFinishedForMe(engine::SceneObject* player);
    // One pass of the standings update (sort, places, crown), without the wait.
    void UpdateStandings();
    // The standings update: a pass, then deltaOptimiseTime seconds, for as long as it runs.
    engine::Routine UpdateOptimized();
    bool standingsRunning() const { return running; }

    void describe(engine::Fields& f) override;
    void onCreate() override;
    void onStart() override;

private:
    void OnRaceStart();
    void StartStandings();
    // Hands the crown to the leader (ClassementCrown.cpp).
    void GiveCrown(engine::SceneObject& leader);

    bool running = false;
};
