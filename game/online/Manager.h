#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// In the multiplayer level: creates this player's racer through the room service, so every client of
// the room shows it. The first player of the room starts at spawnPos1, any later one at spawnPos2. The
// racer carries the player's saved name, and `_playerPrefab` is the one template this client builds
// when the network asks.
class Manager : public engine::Component {
public:
    std::string _playerPrefab;
    engine::Ref<engine::Transform> spawnPos1;
    engine::Ref<engine::Transform> spawnPos2;

    void Spawn();

    void describe(engine::Fields& f) override;
    void onCreate() override;
    void onStart() override;
};
