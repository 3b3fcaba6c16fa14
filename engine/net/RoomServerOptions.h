#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine::net {

struct RoomServerOptions {
    std::string host = "127.0.0.1";  // the address to listen on; "0.0.0.0" for every interface
    uint16_t port = 0;               // 0: any free port (see RoomServer::port)
    size_t maxClients = 64;
    size_t maxRooms = 256;
    // ENet hosts, each on a thread of its own (RoomServer::startThreads) and a port of its own: the
    // first on `port`, the others on the ports after it (any free ones when `port` is 0). A room
    // lives whole on one shard.
    size_t shards = 1;
    // Connections at once from one address; 0 for no limit.
    size_t maxClientsPerAddress = 32;
    // Each client may send this many packets a second on average, in bursts of up to `burst`.
    double packetsPerSecond = 120;
    double burst = 240;
    // Log lines about dropped packets per client and second; the rest are only counted.
    int dropLinesPerSecond = 5;
    // A connection that has not said hello by then is closed.
    double helloTimeoutSeconds = 10;
    // A client outside a room that has asked for nothing for this long is closed: idle connections
    // must not hold the slots of players.
    double idleTimeoutSeconds = 120;
    // A player whose connection is lost (not one that leaves) keeps its place, its objects and its race
    // in the room this long, and gets them back by rejoining with its token. 0: it leaves at once.
    double rejoinSeconds = 30;
    // Lobbies hear of changed rooms at most this often; four times less often while the server is
    // overloaded (a shard busy for more than `overloadBusyShare` of a second), so that races keep
    // their pace.
    double roomListSeconds = 0.5;
    double overloadBusyShare = 0.7;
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
    // The Redis directory the servers of one game share ("redis://HOST:PORT"); empty: this server
    // runs alone. `publicHost` is where clients of the other servers reach this one.
    std::string directory;
    std::string publicHost = "127.0.0.1";
    // How often this server renews its entry and reads the others', and how long an entry outlives
    // its last renewal.
    double heartbeatSeconds = 1;
    int entrySeconds = 3;
    // Where log lines go (info, warning); standard error when empty. Called from the shards' threads,
    // one line at a time.
    std::function<void(bool warning, const std::string& line)> log;
};

}  // namespace engine::net
