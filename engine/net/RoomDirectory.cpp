/*
 * Keeps two sets of rooms under one mutex: the server's own, in a map ordered by creation number
 * with a name index into it, and those of other servers, in a vector with an index of its own that
 * is replaced whole. Both feed one numbered change log, which changesSince replays from a number
 * the caller took earlier with mark(). The mutex is not recursive, so the public methods must not
 * call one another; key and logChange take no lock and leave that to their caller. Client counts
 * for the server, the shard and the address move together in admit and release.
 */
#include "engine/net/RoomDirectory.h"

#include <algorithm>
#include <unordered_set>

namespace engine::net {

namespace {
// Enough for every lobby to catch up between two of its room-list rounds on a busy server.
constexpr size_t kKeptChanges = 8192;
}  // namespace

RoomDirectory::RoomDirectory(size_t shards, size_t maxClients, size_t maxRooms, size_t maxPerAddress)
    : maxClients_(maxClients),
      maxRooms_(maxRooms),
      maxPerAddress_(maxPerAddress),
      shardClients_(std::max<size_t>(1, shards), 0) {}

// The zero byte keeps the two parts apart: version "1" with name "0a" and version "10" with name
// "a" would otherwise share the key "10a". It is pushed as a character because appending the
// literal "\0" would add nothing.
RoomDirectory::Key RoomDirectory::key(const std::string& version, const std::string& name) {
    Key k = version;
    k.push_back('\0');
    k += name;
    return k;
}

// Checks and counts under one lock, so two shards admitting at once cannot both take the last
// place. Only an Admitted result changes the counts, so only that one may be paired with release.
// A maxPerAddress_ of 0 means no limit per address.
RoomDirectory::Admission RoomDirectory::admit(uint32_t address, size_t shard) {
    std::lock_guard lock(mutex_);
    if (clients_ >= maxClients_) return Admission::Full;
    size_t& fromAddress = perAddress_[address];
    if (maxPerAddress_ > 0 && fromAddress >= maxPerAddress_) {
        if (fromAddress == 0) perAddress_.erase(address);
        return Admission::AddressFull;
    }
    ++fromAddress;
    ++clients_;
    ++shardClients_[shard];
    return Admission::Admitted;
}

// Takes the same address and shard that were admitted. An address whose count reaches 0 is erased,
// so the map holds no entry for addresses that have left.
void RoomDirectory::release(uint32_t address, size_t shard) {
    std::lock_guard lock(mutex_);
    if (clients_ > 0) --clients_;
    if (shardClients_[shard] > 0) --shardClients_[shard];
    auto it = perAddress_.find(address);
    if (it != perAddress_.end() && --it->second == 0) perAddress_.erase(it);
}

size_t RoomDirectory::clientCount() const {
    std::lock_guard lock(mutex_);
    return clients_;
}

size_t RoomDirectory::quietestShard() const {
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(std::min_element(shardClients_.begin(), shardClients_.end()) -
                               shardClients_.begin());
}

// The caller holds the mutex. Marks rise by one with each entry and old entries leave from the
// front, so the log is an unbroken run of numbers; changesSince relies on that to see whether
// something is lost.
void RoomDirectory::logChange(const Entry& room, int players) {
    changes_.push_back({++mark_, room.version, RoomInfo{room.name, players, room.maxPlayers}});
    while (changes_.size() > kKeptChanges) changes_.pop_front();
}

// A name is also taken when another server's room of the same version has it, as of the last
// setRemote. The name is checked before the room limit, so a taken name on a full server reports
// `full` false.
bool RoomDirectory::add(const Entry& room, bool& full) {
    std::lock_guard lock(mutex_);
    full = false;
    Key k = key(room.version, room.name);
    if (byName_.count(k) || remoteByName_.count(k)) return false;
    if (byAge_.size() >= maxRooms_) {
        full = true;
        return false;
    }
    // Numbers are never reused, so walking byAge_ goes from the oldest room to the newest even
    // after removals.
    uint64_t order = nextOrder_++;
    byAge_[order] = room;
    byName_[k] = order;
    logChange(room, room.players);
    return true;
}

void RoomDirectory::update(const std::string& version, const std::string& name, int players) {
    std::lock_guard lock(mutex_);
    auto it = byName_.find(key(version, name));
    if (it == byName_.end()) return;
    Entry& e = byAge_[it->second];
    e.players = players;
    logChange(e, players);
}

// The change is logged before the erase because logChange reads the version and the maximum from
// the entry.
void RoomDirectory::remove(const std::string& version, const std::string& name) {
    std::lock_guard lock(mutex_);
    auto it = byName_.find(key(version, name));
    if (it == byName_.end()) return;
    logChange(byAge_[it->second], 0);
    byAge_.erase(it->second);
    byName_.erase(it);
}

std::optional<RoomDirectory::Entry> RoomDirectory::find(const std::string& version,
                                                        const std::string& name) const {
    std::lock_guard lock(mutex_);
    auto it = byName_.find(key(version, name));
    if (it != byName_.end()) return byAge_.at(it->second);
    auto far = remoteByName_.find(key(version, name));
    if (far != remoteByName_.end()) return remote_[far->second];
    return std::nullopt;
}

std::optional<RoomDirectory::Entry> RoomDirectory::findOpen(const std::string& version,
                                                            size_t preferred) const {
    std::lock_guard lock(mutex_);
    const Entry* elsewhere = nullptr;
    // Oldest first: a room on the preferred shard ends the search at once, while the first open
    // room on another shard is only remembered. The pointer to it stays valid because the lock is
    // held until the copy is returned.
    for (const auto& [order, e] : byAge_) {
        if (e.version != version || e.players >= e.maxPlayers) continue;
        if (e.shard == preferred) return e;
        if (!elsewhere) elsewhere = &e;
    }
    if (elsewhere) return *elsewhere;
    // Another server's room only when this one has none: moving costs the player a new connection.
    for (const Entry& e : remote_)
        if (e.version == version && e.players < e.maxPlayers) return e;
    return std::nullopt;
}

size_t RoomDirectory::roomCount() const {
    std::lock_guard lock(mutex_);
    return byAge_.size();
}

std::vector<RoomInfo> RoomDirectory::list(const std::string& version, size_t limit) const {
    std::lock_guard lock(mutex_);
    std::vector<RoomInfo> out;
    for (const auto& [order, e] : byAge_) {
        if (out.size() >= limit) break;
        if (e.version == version) out.push_back({e.name, e.players, e.maxPlayers});
    }
    for (const Entry& e : remote_) {
        if (out.size() >= limit) break;
        if (e.version == version) out.push_back({e.name, e.players, e.maxPlayers});
    }
    return out;
}

// Works out the differences against the old remote rooms before replacing them. A room that is new
// or has another player count is logged, one that is gone is logged with 0 players, and an
// unchanged one adds nothing to the log.
void RoomDirectory::setRemote(std::vector<Entry> rooms) {
    std::lock_guard lock(mutex_);
    std::unordered_map<Key, size_t> byName;
    std::vector<Entry> kept;
    for (Entry& e : rooms) {
        Key k = key(e.version, e.name);
        // A name this server holds stays this server's; two others with one name: the first is listed.
        if (byName_.count(k) || byName.count(k)) continue;
        // The index is the place the entry is about to take in `kept`; it stays right because the
        // vector is later moved whole into remote_.
        byName[k] = kept.size();
        kept.push_back(std::move(e));
    }
    for (const Entry& e : kept) {
        auto old = remoteByName_.find(key(e.version, e.name));
        if (old == remoteByName_.end() || remote_[old->second].players != e.players) logChange(e, e.players);
    }
    for (const Entry& e : remote_)
        if (!byName.count(key(e.version, e.name))) logChange(e, 0);
    remote_ = std::move(kept);
    remoteByName_ = std::move(byName);
}

std::vector<RoomDirectory::Entry> RoomDirectory::localRooms() const {
    std::lock_guard lock(mutex_);
    std::vector<Entry> out;
    for (const auto& [order, e] : byAge_) out.push_back(e);
    return out;
}

// The comparison comes first because the counts are unsigned: a plain subtraction below zero would
// wrap to a huge number.
size_t RoomDirectory::freePlaces() const {
    std::lock_guard lock(mutex_);
    return maxClients_ > clients_ ? maxClients_ - clients_ : 0;
}

uint64_t RoomDirectory::mark() const {
    std::lock_guard lock(mutex_);
    return mark_;
}

// With `since` at 10 the first change needed is 11: a log starting at 11 still serves, one
// starting at 12 has lost a change and gives false. For changes A, B, A the backward walk keeps
// the last A and then B, and the reversal hands out B, A, in the order of their last change.
bool RoomDirectory::changesSince(uint64_t since, const std::string& version,
                                 std::vector<RoomInfo>& out) const {
    std::lock_guard lock(mutex_);
    out.clear();
    if (since >= mark_) return true;
    if (changes_.empty() || changes_.front().mark > since + 1) return false;
    // Newest first, so each room is told its last state once.
    std::unordered_set<std::string> told;
    for (auto it = changes_.rbegin(); it != changes_.rend() && it->mark > since; ++it)
        if (it->version == version && told.insert(it->room.name).second) out.push_back(it->room);
    std::reverse(out.begin(), out.end());
    return true;
}

}  // namespace engine::net
