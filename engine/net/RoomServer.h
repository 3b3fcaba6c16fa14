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

private:
    using Clock = std::chrono::steady_clock;
    struct NetObject {
        uint32_t owner;
        long long number;
        std::string templateName;
        protocol::Pose pose;
        int group;
    };
    struct Room {
        std::string name;
        std::string version;
        int maxPlayers = protocol::kMaxPlayersPerRoom;
        std::vector<uint32_t> players;
        uint32_t master = 0;
        std::string scene;
        std::vector<NetObject> objects;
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

    void onConnect(_ENetPeer* peer);
    void onDisconnect(_ENetPeer* peer);
    void onReceive(Client& client, const uint8_t* data, size_t size);
    void handle(Client& client, const protocol::Message& m);
    void createRoom(Client& client, const std::string& name, long long maxPlayers);
    void joinRoom(Client& client, Room& room, bool created);
    void leaveRoom(Client& client, bool tellLeaver);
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
