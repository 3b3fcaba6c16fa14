#pragma once
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/net/NetworkService.h"
#include "engine/net/Protocol.h"
#include "engine/net/RoomDirectory.h"
#include "engine/net/RoomServerOptions.h"

struct _ENetHost;
struct _ENetPeer;

namespace engine::net {

class StatePacket;

// One ENet host of the room service and the rooms that live on it. Clients say hello with their game
// version, see the rooms of their version (on every shard of the server) in the lobby, create or join
// rooms of at most two players, and within a room load levels (the master only), create objects owned
// by themselves and move only those. A join of a room on another shard, or on another server of the
// Redis directory, is answered with a Move there. Every packet is checked (protocol::decode, or StatePacket on the pose path, and
// the sender's state); what a client may not say is dropped with a log line.
//
// service() does all the work on the caller's thread; one thread per shard. The directory is the only
// thing shared with the other shards.
class RoomShard {
public:
    // `portOf` names the port of another shard, for Moves.
    RoomShard(const RoomServerOptions& options, RoomDirectory& directory, size_t index,
              std::function<uint16_t(size_t shard)> portOf);
    ~RoomShard();
    RoomShard(const RoomShard&) = delete;
    RoomShard& operator=(const RoomShard&) = delete;

    // Opens the listening socket on `port` (0: any free one). False with `error` when it cannot.
    bool start(uint16_t port, std::string& error);
    void stop();
    bool running() const { return host_ != nullptr; }
    uint16_t port() const { return port_; }

    // Handles what arrived, waiting up to `timeoutMs` for the first event, then sends what is due.
    void service(uint32_t timeoutMs = 0);

    size_t clientCount() const { return clients_.size(); }
    std::vector<RoomInfo> rooms() const;
    uint64_t droppedPackets() const { return dropped_; }
    std::vector<uint32_t> finishOrder(const std::string& room) const;
    bool overloaded() const { return overloaded_; }

private:
    using Clock = std::chrono::steady_clock;
    struct NetObject {
        uint32_t owner;
        long long number;
        std::string templateName;
        protocol::Pose pose;
        int group;
        std::string ownerName;
        Clock::time_point posedAt;
    };

    struct Room {
        std::string name;
        std::string version;
        int maxPlayers = protocol::kMaxPlayersPerRoom;
        std::vector<uint32_t> players;
        uint32_t master = 0;
        std::string scene;
        std::vector<NetObject> objects;
        std::vector<uint32_t> ready;
        bool racing = false;
        Clock::time_point startAt;
        std::vector<uint32_t> finishOrder;
        // Players whose connection was lost, by client number: their token and how long they may take.
        struct Away {
            std::string token;
            Clock::time_point until;
        };
        std::map<uint32_t, Away> away;
    };
    struct Client {
        uint32_t id;
        _ENetPeer* peer;
        uint32_t address = 0;
        bool admitted = false;
        Clock::time_point movedAt{};  // when it was sent on; it is to close this connection itself
        Clock::time_point connectedAt;
        Clock::time_point lastRequest;
        bool welcomed = false;
        bool inLobby = false;
        std::string version;
        Room* room = nullptr;
        std::string token;  // what proves this client when it comes back to its room
        double tokens = 0;
        Clock::time_point refilledAt;
        int dropsLogged = 0;
        Clock::time_point dropWindow;
    };
    struct Queued {
        uint32_t client;
        protocol::Message message;
    };

    static nlohmann::json spawnFields(const NetObject& object);
    static bool lobbyRequest(protocol::Kind kind);
    void onConnect(_ENetPeer* peer);
    void onDisconnect(_ENetPeer* peer, uint32_t data);
    void rejoin(Client& client, const std::string& room, uint32_t id, const std::string& token);
    void expireAway(Clock::time_point now);
    void onReceive(Client& client, const uint8_t* data, size_t size);
    void handle(Client& client, const protocol::Message& m);
    void handleLobby(Client& client, const protocol::Message& m);
    void relayState(Client& client, long long number, const protocol::Pose& pose, const StatePacket* raw);
    void createRoom(Client& client, const std::string& name, long long maxPlayers);
    void joinRoom(Client& client, Room& room, bool created);
    void sendJoined(const Client& client, const Room& room, bool created);
    void joinKnownRoom(Client& client, const RoomDirectory::Entry& room, protocol::Operation op);
    void leaveRoom(Client& client, bool tellLeaver);
    // Takes a player out of its room, whether its client is still here or its connection was lost.
    void removePlayer(Room& room, uint32_t id);
    std::string newToken();
    void onReady(Client& client);
    void onFinish(Client& client, long long reportedMs);
    void sendResult(Room& room);
    bool poseAllowed(const NetObject& object, const protocol::Pose& pose, Clock::time_point now,
                     std::string& reason) const;
    void boundPose(protocol::Pose& pose) const;
    bool templateAllowed(const std::string& name) const;
    double minRaceSeconds() const;
    void resetRace(Room& room);
    void fail(Client& client, protocol::Operation op, short code, const std::string& message);
    void refuse(Client& client, const std::string& reason);
    // Sends the client on: to `host` ("" for the one it reached) and `port`, to join `room` there.
    void moveTo(Client& client, const std::string& host, uint16_t port, const std::string& room, int op);
    void drop(Client& client, const std::string& reason);
    bool takeToken(Client& client);
    void send(const Client& client, protocol::Kind kind, nlohmann::json fields = nlohmann::json::object(),
              bool reliable = true);
    void sendToRoom(const Room& room, uint32_t except, protocol::Kind kind, const nlohmann::json& fields,
                    bool reliable = true);
    void sendRoomList(const Client& client);
    void flushRoomLists(Clock::time_point now);
    void runLobbyQueue();
    void checkSilentClients(Clock::time_point now);
    void measureLoad(Clock::time_point busyFrom, Clock::time_point now);
    void roomChanged(const Room& room);
    Room* findRoom(const std::string& name, const std::string& version);
    Client* clientById(uint32_t id);
    void log(bool warning, const std::string& line) const;

    const RoomServerOptions& options_;
    RoomDirectory& directory_;
    size_t index_;
    std::function<uint16_t(size_t)> portOf_;
    _ENetHost* host_ = nullptr;
    uint16_t port_ = 0;
    uint32_t nextClientId_;
    uint64_t nextRoomNumber_ = 1;
    uint64_t dropped_ = 0;
    std::map<uint32_t, std::unique_ptr<Client>> clients_;
    std::vector<std::unique_ptr<Room>> rooms_;  // creation order: join-random picks the oldest open room
    std::deque<Queued> lobbyQueue_;
    uint64_t listedMark_ = 0;
    Clock::time_point listedAt_{}, checkedAt_{}, loadWindow_{};
    double busySeconds_ = 0;
    bool overloaded_ = false;
    std::vector<uint8_t> relayBytes_;
    std::mt19937_64 tokenSource_;
};

}  // namespace engine::net
