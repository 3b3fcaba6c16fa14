#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct redisContext;

namespace engine::net {

// The room servers of one game across machines, kept in Redis: each server writes its entry (where it
// is, its shards, its rooms, its free places) under a key of its own that expires unless the next
// heartbeat renews it, so a server that dies leaves the directory by itself. Rooms never span servers;
// nothing else is shared.
//
// Blocking calls over one connection: use it from one thread (RoomServer's heartbeat thread).
class ServerDirectory {
public:
    struct Room {
        std::string version;
        std::string name;
        int players = 0;
        int maxPlayers = 0;
        uint16_t port = 0;  // the port of the shard that holds it
    };
    struct Server {
        std::string id;  // "host:port", as clients reach it
        std::string host;
        uint16_t port = 0;
        std::vector<uint16_t> shards;
        size_t freePlaces = 0;
        std::vector<Room> rooms;
    };

    // "redis://HOST:PORT" (PORT defaults to 6379); nullopt with `error` for anything else.
    static std::optional<ServerDirectory> fromUrl(const std::string& url, std::string& error);
    ServerDirectory(ServerDirectory&& other) noexcept;
    ServerDirectory& operator=(ServerDirectory&&) = delete;
    ~ServerDirectory();

    bool connect(std::string& error);
    // Writes this server's entry, to expire after `ttlSeconds` without another heartbeat.
    bool publish(const Server& self, int ttlSeconds, std::string& error);
    // Every other server's live entry; malformed entries are skipped.
    bool readOthers(const std::string& selfId, std::vector<Server>& out, std::string& error);
    void remove(const std::string& selfId);

    const std::string& host() const { return host_; }
    uint16_t port() const { return port_; }

private:
    ServerDirectory(std::string host, uint16_t port) : host_(std::move(host)), port_(port) {}
    bool ready(std::string& error);

    std::string host_;
    uint16_t port_;
    redisContext* context_ = nullptr;
};

}  // namespace engine::net
