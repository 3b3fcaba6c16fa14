#include "engine/net/RoomServer.h"

#include <algorithm>
#include <cstdio>

namespace engine::net {

namespace {
// Each shard's server numbers its clients in its own range (RoomShard); sixteen keep them apart.
constexpr size_t kMostShards = 16;
}  // namespace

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
    std::string ports;
    for (uint16_t p : shardPorts()) ports += (ports.empty() ? "" : ", ") + std::to_string(p);
    options_.log(false, "Server: listening on " + options_.host + ":" + std::to_string(port()) +
                            (shards_.size() > 1 ? " (shards on " + ports + ")" : ""));
    return true;
}

void RoomServer::stop() {
    stopping_ = true;
    for (std::thread& t : threads_) t.join();
    threads_.clear();
    stopping_ = false;
    for (auto& s : shards_) s->stop();
    shards_.clear();
}

std::vector<uint16_t> RoomServer::shardPorts() const {
    std::vector<uint16_t> ports;
    for (auto& s : shards_) ports.push_back(s->port());
    return ports;
}

void RoomServer::service(uint32_t timeoutMs) {
    for (size_t i = 0; i < shards_.size(); ++i) shards_[i]->service(i == 0 ? timeoutMs : 0);
}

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

std::vector<uint32_t> RoomServer::finishOrder(const std::string& room) const {
    for (auto& s : shards_) {
        auto order = s->finishOrder(room);
        if (!order.empty()) return order;
    }
    return {};
}

}  // namespace engine::net
