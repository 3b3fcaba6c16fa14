#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/net/NetworkService.h"

namespace engine::net {

// What the shards of one server share: which shard holds each room and how full it is, how many
// clients each shard and each address has, and the log of room changes the lobbies hear of. Thread-safe;
// every call takes one lock, and none is on the pose path (rooms change only as players come and go).
class RoomDirectory {
public:
    struct Entry {
        std::string name;
        std::string version;
        size_t shard = 0;
        int players = 0;
        int maxPlayers = 0;
        // A room of another server (from the Redis directory): where its shard listens. Empty for a
        // room of this server.
        std::string host;
        uint16_t port = 0;
    };
    enum class Admission { Admitted, Full, AddressFull };

    RoomDirectory(size_t shards, size_t maxClients, size_t maxRooms, size_t maxPerAddress);

    // ----- connections -----
    Admission admit(uint32_t address, size_t shard);
    void release(uint32_t address, size_t shard);
    size_t clientCount() const;
    // The shard with the fewest clients (the lowest index among equals).
    size_t quietestShard() const;

    // ----- rooms -----
    // False when the name is taken (`full` false) or the server holds its most rooms (`full` true).
    bool add(const Entry& room, bool& full);
    void update(const std::string& version, const std::string& name, int players);
    void remove(const std::string& version, const std::string& name);
    std::optional<Entry> find(const std::string& version, const std::string& name) const;
    // The oldest room of `version` with a free place, on `preferred` shard if it has one.
    std::optional<Entry> findOpen(const std::string& version, size_t preferred) const;
    size_t roomCount() const;
    // The first `limit` rooms of `version`, oldest first.
    std::vector<RoomInfo> list(const std::string& version, size_t limit) const;

    // ----- other servers -----
    // The rooms of the other servers now, replacing the last ones; lobbies hear what changed.
    void setRemote(std::vector<Entry> rooms);
    // This server's own rooms, and how many more clients it takes.
    std::vector<Entry> localRooms() const;
    size_t freePlaces() const;

    // ----- what changed -----
    // A mark of the change log now.
    uint64_t mark() const;
    // Rooms of `version` changed after `since` (closed ones with 0 players), last state of each; false
    // when the log no longer reaches back that far (send a whole list instead).
    bool changesSince(uint64_t since, const std::string& version, std::vector<RoomInfo>& out) const;

private:
    struct Change {
        uint64_t mark;
        std::string version;
        RoomInfo room;
    };
    using Key = std::string;  // version, a zero byte, name
    static Key key(const std::string& version, const std::string& name);
    void logChange(const Entry& room, int players);

    mutable std::mutex mutex_;
    size_t maxClients_, maxRooms_, maxPerAddress_;
    std::vector<size_t> shardClients_;
    size_t clients_ = 0;
    std::unordered_map<uint32_t, size_t> perAddress_;
    uint64_t nextOrder_ = 1;
    std::map<uint64_t, Entry> byAge_;
    std::unordered_map<Key, uint64_t> byName_;
    std::vector<Entry> remote_;
    std::unordered_map<Key, size_t> remoteByName_;
    uint64_t mark_ = 0;
    std::deque<Change> changes_;
};

}  // namespace engine::net
