#pragma once
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/net/EnetLibrary.h"
#include "engine/net/OfflineNetworkService.h"
#include "engine/net/Protocol.h"
#include "engine/net/ServerAddress.h"

struct _ENetHost;
struct _ENetPeer;

namespace engine::net {

class NetworkView;

// The room service's online client, over ENet to a RoomServer at the configured address
// (ServerAddress). With offline mode on, every request is the offline form's (the base class), so one
// service carries the single-player levels and the online rooms alike.
//
// Online behaviour beyond the interface's contract:
// - connectUsingSettings answers true once the connection is under way; onConnectedToMaster follows
//   the server's welcome, onDisconnected a failure ("no online service" when no address is set).
// - In a room, this client's level loads go to the room when it is the master and scene syncing is on;
//   the others load the same scene. Objects and poses that arrive while a load is pending wait for the
//   new scene, so a late joiner sees the room's objects in the level and not in the scene it leaves.
// - instantiate creates the object here at once and on the other clients of the room; the owner sends
//   its pose at `sendRate` a second; a player's objects go when the player leaves.
// - Every packet from the server is checked like the server checks the clients'; a bad one is dropped
//   with a log line.
class OnlineNetworkService : public OfflineNetworkService {
public:
    explicit OnlineNetworkService(Runtime& runtime);
    ~OnlineNetworkService() override;

    float sendRate = 15;  // pose updates a second for each object this client owns
    // A connection lost in a room is tried again this long; the server keeps the place as long.
    double rejoinSeconds = 30;
    // A server that has not welcomed this client by then counts as unreachable.
    double connectTimeoutSeconds = 4;

    bool setOfflineMode(bool on) override;
    bool connectUsingSettings() override;
    void disconnect() override;
    bool isConnected() const override;
    bool joinLobby() override;
    bool createRoom(const std::string& name, int maxPlayers) override;
    bool joinRoom(const std::string& name) override;
    bool joinRandomRoom() override;
    bool leaveRoom() override;
    bool inRoom() const override;
    std::optional<RoomInfo> currentRoom() const override;
    int playerCount() const override;
    bool isMasterClient() const override;

    bool loadLevel(const std::string& sceneName) override;
    bool loadLevel(int buildIndex) override;
    SceneObject* instantiate(const std::string& templateName, const vec3& position, const quat& rotation,
                             int group = 0) override;

    void poll() override;
    void sceneLoaded() override;

    bool sendReady() override;
    bool reportFinish(double seconds) override;

    // This client's number at the server (0 until welcomed).
    int localActor() const override { return actor_; }
    bool connecting() const { return link_ == Link::Connecting || link_ == Link::Moving; }
    // Packets from the server dropped as malformed.
    uint64_t droppedPackets() const { return dropped_; }

    // Sends raw bytes to the server on the reliable channel (tests of the server's checks).
    bool sendRawUnchecked(const std::vector<uint8_t>& bytes);
    // Drops the connection without a word to the server, as a network that goes away does (tests).
    void loseLinkUnannounced();

private:
    // Moving: on the way to the shard or server a Move named, as the same client of the game.
    enum class Link { Idle, Connecting, Moving, Welcomed };
    using ViewKey = std::pair<int, long long>;

    bool online() const { return !offlineMode(); }
    bool canRequest(const char* request) const;
    void send(protocol::Kind kind, nlohmann::json fields = nlohmann::json::object(), bool reliable = true);
    void handle(const protocol::Message& m);
    void handleObject(const protocol::Message& m);
    void enterRoom(const nlohmann::json& joined);
    void removeObjectsOf(int owner);
    void removeAllRemoteObjects();
    void sendPoses();
    void closeLink();
    // Closes the socket and nothing else; with `tellServer` the server hears that this client leaves.
    void dropSocket(bool tellServer);
    bool startRejoin();
    bool retryRejoin();
    // A socket and a connection to `to`; false with the log line and cause when there is none.
    bool openLink(const ServerAddress& to, std::string& logLine, std::string& cause);
    void moveTo(const nlohmann::json& move);
    void applyRoomChanges(const nlohmann::json& rooms);
    bool requestSceneLoad(const std::string& sceneName);

    EnetLibrary library_;
    ServerAddress address_;
    _ENetHost* host_ = nullptr;
    _ENetPeer* peer_ = nullptr;
    Link link_ = Link::Idle;
    int actor_ = 0;
    int master_ = 0;
    std::optional<RoomInfo> room_;
    long long nextNumber_ = 1;
    bool holding_ = false;
    std::vector<protocol::Message> held_;
    std::map<long long, Ref<NetworkView>> localViews_;
    std::map<ViewKey, Ref<SceneObject>> remoteObjects_;
    std::chrono::steady_clock::time_point lastPoseSend_{};
    std::chrono::steady_clock::time_point connectDeadline_{};
    uint64_t dropped_ = 0;
    bool inLobby_ = false;
    bool announced_ = false;  // onConnectedToMaster went out for this connection
    bool quietLobbyJoin_ = false;
    std::vector<RoomInfo> lobbyRooms_;
    // What to repeat at the place a Move names: the room to join and the request it answers.
    std::string movingRoom_;
    int movingOp_ = protocol::kMoveOnly;
    int movesInARow_ = 0;
    // The way back to the room after a lost connection: the token from Joined and the old number.
    std::string rejoinToken_;
    bool rejoining_ = false;
    int rejoinActor_ = 0;
    std::chrono::steady_clock::time_point rejoinUntil_{};
};

}  // namespace engine::net
