#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/net/NetworkService.h"

namespace engine::ui {
class Text;
}

// The multiplayer menu: connects to the room service online, keeps the room list on screen, creates a
// room named by the typed text, joins a listed or a random room, and loads "New Level Multi" when it is
// the first player in a room (a second player follows the room's scene).
class Launcher : public engine::Component, public engine::net::NetworkCallbacks {
public:
    static constexpr const char* kGameVersion = "0.1";
    static constexpr int kMaxPlayers = 2;
    static constexpr const char* kMultiplayerLevel = "New Level Multi";

    engine::Ref<engine::SceneObject> content;
    engine::TemplateRef roomItemPrefab;
    engine::Ref<engine::ui::Text> roomNameInput;
    engine::Ref<engine::SceneObject> menu;
    engine::Ref<engine::SceneObject> tryingText;
    // Shown while the room list is empty.
    engine::Ref<engine::SceneObject> emptyHint;

    void Connect();
    void ConnectOffline();
    void Create();
    void JoinRandom();
    // Joins the room named by the text of the entry's child "Name".
    void JoinRoom(engine::Transform* button);
    void ClearAllRoomList();
    void DisplayEssentialGO();
    void StartGame();
    void ReturnToHome();

    void onConnectedToMaster() override;
    void onRoomListUpdate(const std::vector<engine::net::RoomInfo>& rooms) override;
    void onJoinRandomFailed(short returnCode, const std::string& message) override;
    void onJoinedRoom() override;
    void onDisconnected(const std::string& cause) override;

    void describe(engine::Fields& f) override;
    void onCreate() override;
    void onStart() override;
    void onDestroy() override;
};
