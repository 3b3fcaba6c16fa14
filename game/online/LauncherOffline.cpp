/*
 * Runs a fixed chain from scene start to level without waiting for the player. onStart connects
 * offline, onConnectedToMaster joins a random room, and onJoinedRoom loads the level. The network
 * service's callbacks carry the chain from step to step, so the registration in onCreate has to
 * precede the connection, and onDestroy removes it.
 */
#include "game/online/LauncherOffline.h"

#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "game/profile/ResourceManager.h"

namespace {
engine::net::NetworkService& service() {
    return engine::net::NetworkService::current();
}
}  // namespace

void LauncherOffline::describe(engine::Fields& f) {
    f.method("ConnectOffline", &LauncherOffline::ConnectOffline)
        .method("JoinRandom", &LauncherOffline::JoinRandom);
    f.method("StartGame", &LauncherOffline::StartGame);
}

void LauncherOffline::onCreate() {
    engine::Log::info("awake");
    service().setAutomaticallySyncScene(true);
    service().addCallbackTarget(this, liveness());
}

void LauncherOffline::onStart() {
    ConnectOffline();
}

void LauncherOffline::onDestroy() {
    service().removeCallbackTarget(this);
}

void LauncherOffline::ConnectOffline() {
    engine::Log::info("try to connect Offline...");
    // Has to be set before connecting, or the connection would use whatever mode was set earlier.
    service().setOfflineMode(true);
    service().setGameVersion(kGameVersion);
    service().connectUsingSettings();
}

void LauncherOffline::JoinRandom() {
    engine::Log::info("start joining");
    service().joinRandomRoom();
}

void LauncherOffline::onConnectedToMaster() {
    engine::Log::info("connected succefully");
    JoinRandom();
}

void LauncherOffline::onJoinedRoom() {
    engine::Log::info("join succefully");
    StartGame();
}

void LauncherOffline::StartGame() {
    engine::Log::info("game started // playerCount: " + std::to_string(service().playerCount()));
    // Keeps the current level number in step with the scene loaded next.
    if (ResourceManager* resources = ResourceManager::Instance()) resources->currentLevel = 1;
    service().loadLevel("Level_1");
}
