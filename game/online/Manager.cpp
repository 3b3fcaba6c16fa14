#include "game/online/Manager.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/net/NetworkService.h"
#include "game/persistence/SaveSystem.h"

void Manager::describe(engine::Fields& f) {
    f.field("_playerPrefab", _playerPrefab).field("spawnPos1", spawnPos1).field("spawnPos2", spawnPos2);
    f.method("Spawn", &Manager::Spawn);
}

void Manager::onCreate() {
    // Only the racer template comes from the network; whatever else a peer asks for is refused.
    engine::net::NetworkService::current().allowRemoteTemplate(_playerPrefab);
}

void Manager::onStart() {
    Spawn();
}

void Manager::Spawn() {
    auto& service = engine::net::NetworkService::current();
    // By role, not by the count at this moment: a second player who joins before the first has spawned
    // would otherwise put both racers on the second place.
    engine::Transform* pose = service.isMasterClient() ? spawnPos1.get() : spawnPos2.get();
    if (!pose) {
        engine::Log::error("Manager: no spawn position for this player");
        return;
    }
    // The other player's label shows this name.
    service.setPlayerName(SaveSystem::LoadPlayerData().shownUsername());
    if (!service.instantiate(_playerPrefab, pose->position(), pose->rotation(), 0))
        engine::Log::error("Manager: cannot create the racer '" + _playerPrefab + "'");
}
