#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct _ENetHost;
struct _ENetPeer;

// Many players at once through the real game protocol: K clients pair up in K/2 rooms (one creates
// the room, the other joins it by name, going wherever the server sends them), each creates its racer
// and then sends its pose `rate` times a second for `seconds`. Every pose carries a running number, so
// the opponent that receives it knows when it was sent and which ones never came.
//
// The clients are spread over `threads` threads; each thread's clients share a few ENet hosts, each
// bound to a loopback address of its own (127.1.x.y), `perAddress` clients on one, so that the server's
// cap on connections from one address holds as it would for real players.
class LoadGenerator {
public:
    struct Options {
        std::string host = "127.0.0.1";
        uint16_t port = 0;
        size_t clients = 1000;
        double seconds = 20;
        double rate = 20;
        size_t threads = 8;
        size_t perAddress = 16;
        // New connections a second while the players arrive.
        double arrivalsPerSecond = 1000;
        // How long the clients may take to connect and pair up before the poses start.
        double setupSeconds = 60;
        std::string version = "load";
    };
    struct Result {
        size_t connected = 0;
        size_t inRooms = 0;
        uint64_t sent = 0;
        uint64_t received = 0;
        uint64_t refused = 0;
        std::vector<float> latenciesMs;
        double setupSeconds = 0;
    };

    explicit LoadGenerator(Options options);
    ~LoadGenerator();

    // Connects and pairs everyone, calls `measuring` as the poses start, runs, and gathers the figures.
    Result run(const std::function<void(bool starting)>& measuring);

private:
    struct Client;
    struct Worker;
    void work(Worker& worker);

    Options options_;
    std::vector<std::unique_ptr<Worker>> workers_;
    std::atomic<size_t> ready_{0};
    std::atomic<int> phase_{0};  // 0 setting up, 1 sending, 2 draining, 3 done
    std::chrono::steady_clock::time_point sendUntil_;
};
