#pragma once
#include "engine/net/NetworkService.h"

namespace engine::net {

// The room service run in process with no socket: connecting in offline mode always succeeds, every
// room is a private room of this one client (its master), level loads are plain local scene loads and
// networked objects are plain local instances. Connecting again while connected leaves the room and
// answers as a new connection. Without offline mode there is nothing to connect to: the
// connect request fails with onDisconnected. Answers arrive at the next dispatch, as an online
// service's would.
class OfflineNetworkService : public NetworkService {
public:
    explicit OfflineNetworkService(Runtime& runtime) : NetworkService(runtime) {}

    static constexpr const char* kOfflineRoomName = "OfflineRoom";

    bool connectUsingSettings() override;
    void disconnect() override;
    bool isConnected() const override { return connected_; }
    bool joinLobby() override;
    bool createRoom(const std::string& name, int maxPlayers) override;
    bool joinRoom(const std::string& name) override;
    bool joinRandomRoom() override;
    bool leaveRoom() override;
    bool inRoom() const override { return room_.has_value(); }
    std::optional<RoomInfo> currentRoom() const override { return room_; }
    int playerCount() const override { return room_ ? room_->playerCount : 0; }
    bool isMasterClient() const override { return connected_; }

    bool loadLevel(const std::string& sceneName) override;
    bool loadLevel(int buildIndex) override;
    SceneObject* instantiate(const std::string& templateName, const vec3& position, const quat& rotation,
                             int group = 0) override;

private:
    bool enterRoom(const std::string& name, int maxPlayers, bool created);
    bool ready(const char* request) const;

    bool connected_ = false;
    std::optional<RoomInfo> room_;
};

}  // namespace engine::net
