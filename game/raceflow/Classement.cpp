#include "game/raceflow/Classement.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/raceflow/FinishSpots.h"
#include "game/raceflow/GameManager.h"
#include "game/raceflow/HandleClassement.h"

void Classement::describe(engine::Fields& f) {
    Singleton::describe(f);
    f.field("players", players).field("finishedPlayers", finishedPlayers).field("crownPrefab", crownPrefab);
    f.field("crown", crown);
    f.property("standingsRunning", [this] { return engine::json(running); });
}

void Classement::onCreate() {
    Singleton::onCreate();
    for (engine::SceneObject* bot : runtime().findAllWithTag("Bot")) players.emplace_back(bot);
}

void Classement::onStart() {
    if (crownPrefab) crown = runtime().instantiate(crownPrefab.path);
    GameManager* game = GameManager::Instance();
    if (!game) {
        engine::Log::warning("Classement: no GameManager; the standings never start");
        return;
    }
    if (game->isGameStart)
        StartStandings();
    else
        game->OnGameStart.AddListener(this, &Classement::OnRaceStart);
}

void Classement::OnRaceStart() {
    StartStandings();
}

void Classement::StartStandings() {
    if (running) return;
    running = true;
    startRoutine("UpdateOptimized", UpdateOptimized());
}

void Classement::addNewPlayer(engine::SceneObject* newPlayer) {
    if (!newPlayer) return;
    for (const auto& p : players)
        if (p.get() == newPlayer) return;
    players.emplace_back(newPlayer);
}

void Classement::UpdateStandings() {
    bool broken = std::any_of(players.begin(), players.end(), [](const auto& p) { return !p; });
    if (broken)
        std::erase_if(players, [](const auto& p) { return !p; });
    else
        std::stable_sort(players.begin(), players.end(), [](const auto& a, const auto& b) {
            return a->transform().position().z > b->transform().position().z;
        });

    int finished = static_cast<int>(finishedPlayers.size());
    int total = static_cast<int>(players.size());
    for (int i = 0; i < total; ++i)
        if (auto* handle = players[size_t(i)]->getComponent<HandleClassement>())
            handle->setClassement(i + finished + 1, total);

    if (finishedPlayers.empty() && !players.empty()) GiveCrown(*players.front());
}

engine::Routine Classement::UpdateOptimized() {
    while (true) {
        UpdateStandings();
        co_await engine::waitSeconds(deltaOptimiseTime);
    }
}

void Classement::RacingFinishedForMe(engine::SceneObject* player) {
    if (!player) return;
    // A racer thrown back over the line (pushed off the platform, revived behind it) crosses it again;
    // counting it twice would push every later arrival's place past the number of racers.
    if (std::any_of(finishedPlayers.begin(), finishedPlayers.end(),
                    [player](const auto& p) { return p.get() == player; }))
        return;
    // Places follow the order of arrival: the standings are sorted only every half second, and two
    // racers crossing within one interval must not share a place or leave one out.
    const int place = static_cast<int>(finishedPlayers.size()) + 1;
    if (auto* handle = player->getComponent<HandleClassement>()) handle->finalPlace = place;
    // The racer's own animator, else its skin's (the first one below it).
    if (auto* animator = player->getComponentInChildren<engine::Animator>())
        animator->setInteger("FinishingState", place == 1 ? 1 : -1);
    finishedPlayers.emplace_back(player);
    auto* spots = getComponent<FinishSpots>();
    if (!spots) spots = sceneObject().addComponent<FinishSpots>();
    spots->send(*player, place);
    auto first =
        std::find_if(players.begin(), players.end(), [player](const auto& p) { return p.get() == player; });
    if (first != players.end()) players.erase(first);
}
