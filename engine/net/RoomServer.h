#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/EnetLibrary.h"
#include "engine/net/NetworkService.h"
#include "engine/net/RoomDirectory.h"
#include "engine/net/RoomServerOptions.h"
#include "engine/net/RoomShard.h"

namespace engine::net {

class ServerDirectory;

// The room service: its shards (RoomShard, an ENet host each) and the directory they share. Clients
// connect to port(); the first shard spreads them over the others.
//
// With a directory (RoomServerOptions::directory) a thread renews this server's entry in Redis and
// reads the other servers' rooms into the lobby, so that lists, joins by name and join-random span
// them all.
//
// Either the caller pumps every shard in turn with service() (tests, one thread), or startThreads()
// gives each shard a thread of its own until stop(). The readings below are for the pumped form.
class RoomServer {
public:
    explicit RoomServer(RoomServerOptions options = {});
    ~RoomServer();
    RoomServer(const RoomServer&) = delete;
    RoomServer& operator=(const RoomServer&) = delete;

    // Opens every shard's socket. False with `error` when one cannot.
    bool start(std::string& error);
    void stop();
    bool running() const { return !shards_.empty() && shards_.front()->running(); }
    // Where clients connect: the first shard's port.
    uint16_t port() const { return shards_.empty() ? 0 : shards_.front()->port(); }
    std::vector<uint16_t> shardPorts() const;

    // Services every shard on this thread, the first waiting up to `timeoutMs`.
    void service(uint32_t timeoutMs = 0);
    // One thread a shard, each servicing its shard until stop().
    void startThreads();

    // ----- for tests, tools and the log -----
    size_t clientCount() const { return directory_->clientCount(); }
    std::vector<RoomInfo> rooms() const;
    uint64_t droppedPackets() const;
    // The agreed order of a room's race so far (client ids); empty when no such room.
    std::vector<uint32_t> finishOrder(const std::string& room) const;

private:
    void heartbeat();
    void publishAndRead(ServerDirectory& directory);

    RoomServerOptions options_;
    EnetLibrary library_;
    std::unique_ptr<RoomDirectory> directory_;
    std::vector<std::unique_ptr<RoomShard>> shards_;
    std::vector<std::thread> threads_;
    std::thread heartbeat_;
    std::unique_ptr<ServerDirectory> servers_;
    std::atomic<bool> stopping_{false};
    std::shared_ptr<std::mutex> logMutex_ = std::make_shared<std::mutex>();
};

}  // namespace engine::net
