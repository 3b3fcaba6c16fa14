/*
 * Runs the shards of one server, which share a RoomDirectory, and optionally ties them to other
 * servers through a ServerDirectory. After start the shards are driven either by the caller
 * through service or by one thread each from startThreads. With a directory configured, a further
 * thread regularly publishes the local rooms and brings the others' rooms into the shared
 * RoomDirectory. stop ends the threads before it touches what they use, and the destructor calls
 * it too.
 */
#include "engine/net/RoomServer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "engine/net/ServerDirectory.h"

namespace engine::net {

namespace {
// Each shard's server numbers its clients in its own range (RoomShard); sixteen keep them apart.
constexpr size_t kMostShards = 16;
}  // namespace

// The shard count is clamped first (0 becomes 1, 40 becomes 16) because the RoomDirectory below
// sizes its counters by it. The given log function is copied to `sink` before options_.log is
// replaced; a wrapper reading options_.log itself would call itself without end.
RoomServer::RoomServer(RoomServerOptions options) : options_(std::move(options)) {
    options_.shards = std::clamp<size_t>(options_.shards, 1, kMostShards);
    // Shards log from their own threads: one line at a time.
    auto sink = options_.log;
    auto mutex = logMutex_;
    options_.log = [sink, mutex](bool warning, const std::string& line) {
        std::lock_guard lock(*mutex);
        if (sink)
            sink(warning, line);
        else
            std::fprintf(stderr, "%s%s\n", warning ? "warning: " : "", line.c_str());
    };
    directory_ = std::make_unique<RoomDirectory>(options_.shards, options_.maxClients, options_.maxRooms,
                                                 options_.maxClientsPerAddress);
}

RoomServer::~RoomServer() {
    stop();
}

// A failure clears the shards already started, so no half-started server stays behind. `portOf`
// looks into shards_ when called, so it can answer for a shard only once that shard has been added
// below.
bool RoomServer::start(std::string& error) {
    if (running()) return true;
    if (!library_.ready()) {
        error = "the network library could not start";
        return false;
    }
    shards_.clear();
    auto portOf = [this](size_t shard) { return shards_[shard]->port(); };
    for (size_t i = 0; i < options_.shards; ++i) {
        auto shard = std::make_unique<RoomShard>(options_, *directory_, i, portOf);
        // Shards take consecutive ports: base 7000 gives shard 2 port 7002. With 0 each shard is
        // started on port 0, so the real numbers are read back through port(). The range check
        // uses the uncast sum, as 65536 cast to 16 bits would turn into 0.
        uint16_t port = options_.port == 0 ? 0 : static_cast<uint16_t>(options_.port + i);
        if (options_.port != 0 && options_.port + i > 65535) {
            error = "no port left for shard " + std::to_string(i);
            shards_.clear();
            return false;
        }
        if (!shard->start(port, error)) {
            shards_.clear();
            return false;
        }
        shards_.push_back(std::move(shard));
    }
    if (!options_.directory.empty()) {
        auto directory = ServerDirectory::fromUrl(options_.directory, error);
        if (!directory || !directory->connect(error)) {
            shards_.clear();
            return false;
        }
        servers_ = std::make_unique<ServerDirectory>(std::move(*directory));
        // The first exchange runs here, before the heartbeat thread exists, so the ServerDirectory
        // is never used by two threads at once. If it fails, that is only logged and the start
        // goes on.
        publishAndRead(*servers_);
        heartbeat_ = std::thread([this] { heartbeat(); });
    }
    std::string ports;
    for (uint16_t p : shardPorts()) ports += (ports.empty() ? "" : ", ") + std::to_string(p);
    options_.log(false, "Server: listening on " + options_.host + ":" + std::to_string(port()) +
                            (shards_.size() > 1 ? " (shards on " + ports + ")" : ""));
    return true;
}

// The order matters: shard threads hold raw pointers into shards_, and a heartbeat still running
// could publish the entry again after its removal. The id passed to remove must be built as in
// publishAndRead. stopping_ goes back to false only after the joins, so every thread has seen it
// and a later start can run.
void RoomServer::stop() {
    stopping_ = true;
    for (std::thread& t : threads_) t.join();
    threads_.clear();
    if (heartbeat_.joinable()) heartbeat_.join();
    if (servers_) servers_->remove(options_.publicHost + ":" + std::to_string(port()));
    servers_.reset();
    stopping_ = false;
    for (auto& s : shards_) s->stop();
    shards_.clear();
}

// The deadline moves by a fixed period from the last deadline, not from now, so the time an
// exchange takes does not add up. Sleeping in 20 ms slices lets stop() get through quickly even
// with a long period.
void RoomServer::heartbeat() {
    auto next = std::chrono::steady_clock::now();
    while (!stopping_) {
        next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(options_.heartbeatSeconds));
        while (!stopping_ && std::chrono::steady_clock::now() < next)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!stopping_) publishAndRead(*servers_);
    }
}

void RoomServer::publishAndRead(ServerDirectory& directory) {
    ServerDirectory::Server self;
    self.host = options_.publicHost;
    self.port = port();
    self.id = self.host + ":" + std::to_string(self.port);
    self.shards = shardPorts();
    self.freePlaces = directory_->freePlaces();
    // Each room is published with the port of the shard that holds it, since e.shard indexes the
    // ports in shard order; a player from elsewhere can then connect to that shard directly.
    for (const RoomDirectory::Entry& e : directory_->localRooms())
        self.rooms.push_back({e.version, e.name, e.players, e.maxPlayers, self.shards[e.shard]});
    std::string error;
    std::vector<ServerDirectory::Server> others;
    if (!directory.publish(self, options_.entrySeconds, error) || !directory.readOthers(self.id, others, error)) {
        // The rooms of this server go on; the others' stay as last read until the directory is back.
        options_.log(true, "Server: the directory: " + error);
        return;
    }
    std::vector<RoomDirectory::Entry> remote;
    for (const ServerDirectory::Server& s : others)
        for (const ServerDirectory::Room& r : s.rooms) {
            RoomDirectory::Entry e;
            e.name = r.name;
            e.version = r.version;
            e.players = r.players;
            e.maxPlayers = r.maxPlayers;
            e.host = s.host;
            e.port = r.port;
            remote.push_back(std::move(e));
        }
    directory_->setRemote(std::move(remote));
}

std::vector<uint16_t> RoomServer::shardPorts() const {
    std::vector<uint16_t> ports;
    for (auto& s : shards_) ports.push_back(s->port());
    return ports;
}

// Only the first shard waits; the others are polled. Four shards with a timeout of 10 ms thus wait
// up to 10 ms per call, not 40.
void RoomServer::service(uint32_t timeoutMs) {
    for (size_t i = 0; i < shards_.size(); ++i) shards_[i]->service(i == 0 ? timeoutMs : 0);
}

// A second call does nothing while threads exist. Each thread keeps a pointer to its shard, so
// shards_ must stay as it is until stop() has joined them.
void RoomServer::startThreads() {
    if (!threads_.empty()) return;
    for (auto& s : shards_) {
        RoomShard* shard = s.get();
        threads_.emplace_back([this, shard] {
            while (!stopping_) shard->service(1);
        });
    }
}

std::vector<RoomInfo> RoomServer::rooms() const {
    std::vector<RoomInfo> out;
    for (auto& s : shards_) {
        auto r = s->rooms();
        out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

uint64_t RoomServer::droppedPackets() const {
    uint64_t n = 0;
    for (auto& s : shards_) n += s->droppedPackets();
    return n;
}

// An empty order from a shard counts as no answer and the next one is asked, so the first shard
// with finishers for the room decides.
std::vector<uint32_t> RoomServer::finishOrder(const std::string& room) const {
    for (auto& s : shards_) {
        auto order = s->finishOrder(room);
        if (!order.empty()) return order;
    }
    return {};
}

}  // namespace engine::net
