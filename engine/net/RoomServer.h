#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/EnetLibrary.h"
#include "engine/net/NetworkService.h"
#include "engine/net/Protocol.h"

struct _ENetHost;
struct _ENetPeer;

namespace engine::net {

struct RoomServerOptions {
    std::string host = "127.0.0.1";  // the address to listen on; "0.0.0.0" for every interface
    uint16_t port = 0;               // 0: any free port (see RoomServer::port)
    size_t maxClients = 64;
    size_t maxRooms = 256;
    // Each client may send this many packets a second on average, in bursts of up to `burst`.
    double packetsPerSecond = 120;
    double burst = 240;
    // Log lines about dropped packets per client and second; the rest are only counted.
    int dropLinesPerSecond = 5;
    // A connection that has not said hello by then is closed.
    double helloTimeoutSeconds = 10;
    // The only templates a client may create on the others' devices (bare names, as clients send them).
    std::vector<std::string> allowedTemplates = {"RacerOnline"};
    // Where a racer can be: a box around the course, and how fast it can gain ground (units a second,
    // forwards and sideways). A pose outside the box or ahead of that pace is refused; a move back (a
    // revive) is not a gain and passes.
    float minX = -60, maxX = 60, minY = -80, maxY = 120, minZ = -150, maxZ = 4000;
    float maxRacerSpeed = 60;
    // Jitter allowed on top of the pace: packets bunch up on the way.
    double poseSlackSeconds = 0.35;
    // The room's start: this long after the last of a full room said ready.
    int startDelayMs = 3500;
    // Where the course's finish line lies along z; a finish from a racer that never came near it is
    // refused. 0 checks no position.
    float finishLineZ = 0;
    // No finish before this many seconds after the start; below 0 it is finishLineZ at top speed.
    double minRaceSeconds = -1;
    // Where log lines go (info, warning); standard error when empty.
    std::function<void(bool warning, const std::string& line)> log;
};

// The room service: clients say hello with their game version, see the rooms of their version in the
// lobby, create or join rooms of at most two players, and within a room load levels (the master only),
// create objects owned by themselves and move only those. Every packet is checked (protocol::decode and
// the sender's state); what a client may not say is dropped with a log line.
//
// Single-threaded: service() does all the work, on the caller's thread.
class RoomServer {
public:
    explicit RoomServer(RoomServerOptions options = {});
    ~RoomServer();
    RoomServer(const RoomServer&) = delete;
    RoomServer& operator=(const RoomServer&) = delete;

    // Opens the listening socket. False with `error` when it cannot.
    bool start(std::string& error);
    void stop();
    bool running() const { return host_ != nullptr; }
    uint16_t port() const { return port_; }

    // Handles what arrived, waiting up to `timeoutMs` for the first event, then sends what is due.
    void service(uint32_t timeoutMs = 0);

    // ----- for tests, tools and the log -----
    size_t clientCount() const { return clients_.size(); }
    std::vector<RoomInfo> rooms() const;
    uint64_t droppedPackets() const { return dropped_; }
    // The agreed order of a room's race so far (client ids); empty when no such room.
    std::vector<uint32_t> finishOrder(const std::string& room) const;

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
    };
    struct Client {
        uint32_t id;
        _ENetPeer* peer;
        Clock::time_point connectedAt;
        bool welcomed = false;
        bool inLobby = false;
        std::string version;
        Room* room = nullptr;
        double tokens = 0;
        Clock::time_point refilledAt;
        int dropsLogged = 0;
        Clock::time_point dropWindow;
    };

    static nlohmann::json spawnFields(const NetObject& object);
    void onConnect(_ENetPeer* peer);
    void onDisconnect(_ENetPeer* peer);
    void onReceive(Client& client, const uint8_t* data, size_t size);
    void handle(Client& client, const protocol::Message& m);
    void createRoom(Client& client, const std::string& name, long long maxPlayers);
    void joinRoom(Client& client, Room& room, bool created);
    void leaveRoom(Client& client, bool tellLeaver);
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
    void drop(Client& client, const std::string& reason);
    bool takeToken(Client& client);
    void send(const Client& client, protocol::Kind kind, nlohmann::json fields = nlohmann::json::object(),
              bool reliable = true);
    void sendToRoom(const Room& room, uint32_t except, protocol::Kind kind, const nlohmann::json& fields,
                    bool reliable = true);
    void sendRoomList(const Client& client);
    void flushRoomLists();
    void closeSilentClients();
    Room* findRoom(const std::string& name, const std::string& version);
    Client* clientById(uint32_t id);
    void log(bool warning, const std::string& line) const;

    RoomServerOptions options_;
    EnetLibrary library_;
    _ENetHost* host_ = nullptr;
    uint16_t port_ = 0;
    uint32_t nextClientId_ = 1;
    uint64_t nextRoomNumber_ = 1;
    uint64_t dropped_ = 0;
    bool roomListsDirty_ = false;
    std::map<uint32_t, std::unique_ptr<Client>> clients_;
    std::vector<std::unique_ptr<Room>> rooms_;  // creation order: join-random picks the oldest open room
};

}  // namespace engine::net
