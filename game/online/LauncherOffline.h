#pragma once
#include "engine/core/Component.h"
#include "engine/net/NetworkService.h"

// Enters the single-player levels through the room service's offline mode: it connects offline when it
// starts, joins an offline room at once and then loads "Level_1" (whatever level was saved last).
class LauncherOffline : public engine::Component, public engine::net::NetworkCallbacks {
public:
    static constexpr const char* kGameVersion = "0.1";

    void ConnectOffline();
    void JoinRandom();
    void StartGame();

    void onConnectedToMaster() override;
    void onJoinedRoom() override;

    void describe(engine::Fields& f) override;
    void onCreate() override;
    void onStart() override;
    void onDestroy() override;
};
