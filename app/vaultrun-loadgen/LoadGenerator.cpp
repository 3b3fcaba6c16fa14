/*
 * Puts load on a game server with many simulated players and measures how long a pose takes to
 * reach the opponent. The constructor forms pairs, spreads them over the workers and binds their
 * ENet hosts; run() starts one thread per worker, steers them all through the atomic phase_ and
 * adds up their figures after joining them. In its thread, work() takes each client from
 * connecting to a spawned racer as server messages come in, then sends numbered poses. A receiver
 * looks the number up in its opponent's table of send times, which needs no lock because both
 * belong to one worker. An object serves one run, as phase_ and ready_ are never reset.
 */
#include "LoadGenerator.h"

#include <enet/enet.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

#include "engine/net/Protocol.h"

namespace protocol = engine::net::protocol;
using nlohmann::json;
using protocol::Kind;
using Clock = std::chrono::steady_clock;

namespace {
// Running numbers ride in two animator values the server passes on (0..31 and 0..255).
constexpr uint32_t kSequenceSpan = 32 * 256;
// How fast the racers walk forwards: well inside what the server lets a racer gain.
constexpr float kWalkSpeed = 3;

// The State a client sends, written straight as MessagePack (the load generator's own cost must stay
// small beside the server's): position, rotation, velocity and animator values in that order.
void writeState(const float (&pose)[14], std::vector<uint8_t>& out) {
    // Reuses the caller's buffer, so after the first pose there is normally no new allocation. The
    // 14 floats are position (0..2), rotation (3..6), velocity (7..9) and animator values
    // (10..13).
    out.clear();
    auto key = [&](const char* k) {
        size_t n = std::strlen(k);
        // A short MessagePack string carries its length in the low five bits of the first byte, so
        // keys must stay under 32 characters. The array header in `floats` has four bits, for at
        // most 15 entries.
        out.push_back(static_cast<uint8_t>(0xa0 | n));
        out.insert(out.end(), k, k + n);
    };
    auto floats = [&](int from, int count) {
        out.push_back(static_cast<uint8_t>(0x90 | count));
        for (int i = from; i < from + count; ++i) {
            uint32_t bits;
            std::memcpy(&bits, &pose[i], 4);
            out.push_back(0xca);
            // MessagePack wants the highest byte first. Shifting the value gives that order
            // whatever the byte order of the machine.
            for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(bits >> shift));
        }
    };
    // A map of six entries: t, n, pos, rot, vel and anim. The number has to change with any key
    // added or removed below.
    out.push_back(0x86);
    key("t");
    out.push_back(static_cast<uint8_t>(Kind::State));
    key("n");
    // The same number the client gives its racer in the Instantiate message, so the pose refers to
    // that object.
    out.push_back(1);
    key("pos");
    floats(0, 3);
    key("rot");
    floats(3, 4);
    key("vel");
    floats(7, 3);
    key("anim");
    floats(10, 4);
}

// The running number of a relayed pose: the server writes "anim" last, as four 32-bit floats.
bool readSequence(const uint8_t* data, size_t size, uint32_t& seq) {
    // 26 bytes in all. Reading at a fixed distance from the end avoids a full decode for each
    // relayed pose, but holds only while "anim" is the last key and its floats are 32 bits wide.
    constexpr size_t kTail = 1 + 4 + 1 + 4 * 5;  // key, array header, four floats
    // The first byte must announce a map of seq entries, here seven, one more than writeState()
    // sends. Anything else returns false, and the caller decodes it as an ordinary message.
    if (size < kTail + 1 || data[0] != 0x87) return false;
    const uint8_t* p = data + size - kTail;
    if (std::memcmp(p, "\xa4" "anim\x94", 6) != 0) return false;
    float v[4];
    for (int i = 0; i < 4; ++i) {
        const uint8_t* f = p + 6 + 5 * i;
        if (f[0] != 0xca) return false;
        uint32_t bits = (uint32_t(f[1]) << 24) | (uint32_t(f[2]) << 16) | (uint32_t(f[3]) << 8) | f[4];
        std::memcpy(&v[i], &bits, 4);
    }
    // Puts the number together again from the first and last animator values: 100 was sent as 4
    // and 3, and 4 + 32 * 3 = 100.
    seq = static_cast<uint32_t>(v[0]) + 32 * static_cast<uint32_t>(v[3]);
    return true;
}

}  // namespace

// One simulated player. It and its opponent belong to the same worker and are touched by that
// worker's thread while it runs; run() reads the counters only after the join.
struct LoadGenerator::Client {
    size_t index = 0;
    bool creator = false;
    Client* opponent = nullptr;
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    // The usual path is Connecting, Welcomed, Asked, InRoom, Spawned. A client that fails stays in
    // Failed, unless a later message from the server moves it on.
    enum class State { Connecting, Welcomed, Asked, InRoom, Spawned, Failed } state = State::Connecting;
    bool moving = false;
    std::string moveRoom;
    Clock::time_point nextSend{};
    uint32_t sequence = 0;
    // Send time by running number, in clock ticks, with 0 for a number not yet used. The table
    // wraps after 8192 poses, about 410 seconds at 20 a second, and a pose must arrive before its
    // slot is written again.
    std::vector<int64_t> sentAt = std::vector<int64_t>(kSequenceSpan, 0);
    uint64_t sent = 0, received = 0;

    // Both players of a pair get the creator's index, so clients 6 and 7 both say "L6".
    std::string roomName() const { return "L" + std::to_string(creator ? index : opponent->index); }
    void send(Kind kind, json fields, bool reliable = true) {
        std::vector<uint8_t> bytes = protocol::encode(kind, std::move(fields));
        ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(),
                                           reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
        // ENet takes over the packet only when the send succeeds; after a failure it still belongs
        // to the caller and must be destroyed here.
        if (p && enet_peer_send(peer, reliable ? protocol::kReliableChannel : protocol::kStateChannel, p) != 0)
            enet_packet_destroy(p);
    }
};

// What one thread owns. Latencies and refusals are gathered per worker without locks and merged by
// run() after the join.
struct LoadGenerator::Worker {
    std::vector<ENetHost*> hosts;
    std::vector<std::unique_ptr<Client>> clients;
    std::vector<float> latenciesMs;
    uint64_t refused = 0;
    std::thread thread;
};

LoadGenerator::LoadGenerator(Options options) : options_(std::move(options)) {
    // Clearing the lowest bit rounds down to an even number, so 7 clients become 6 and nobody
    // lacks an opponent.
    options_.clients &= ~size_t{1};
    // No more threads than pairs: 8 threads for 4 clients become 2. At least one is left even
    // without clients.
    options_.threads = std::clamp<size_t>(options_.threads, 1, std::max<size_t>(1, options_.clients / 2));
    options_.perAddress = std::max<size_t>(1, options_.perAddress);
    for (size_t t = 0; t < options_.threads; ++t) workers_.push_back(std::make_unique<Worker>());
    // Pairs go round the workers, so that both players of a room live on one thread.
    size_t hostNumber = 0;
    for (size_t pair = 0; pair < options_.clients / 2; ++pair) {
        Worker& w = *workers_[pair % workers_.size()];
        for (int k = 0; k < 2; ++k) {
            auto c = std::make_unique<Client>();
            c->index = pair * 2 + static_cast<size_t>(k);
            c->creator = k == 0;
            w.clients.push_back(std::move(c));
        }
        Client& a = *w.clients[w.clients.size() - 2];
        Client& b = *w.clients.back();
        a.opponent = &b;
        b.opponent = &a;
    }
    // Creators and joiners sit on hosts of their own: the two of a room never share a source address
    // and port, as two real players never do.
    for (auto& w : workers_) {
        // Two passes, creators first and joiners second. Each pass starts its count at 0 and so
        // opens a new host, which keeps the two groups apart.
        for (int creators = 1; creators >= 0; --creators) {
            size_t onHost = 0;
            for (auto& c : w->clients) {
                if (c->creator != (creators == 1)) continue;
                if (onHost++ % options_.perAddress == 0) {
                    ENetAddress bind{};
                    std::string ip = "127.1." + std::to_string(hostNumber / 200) + "." +
                                     std::to_string(hostNumber % 200 + 1);
                    ++hostNumber;
                    enet_address_set_host_ip(&bind, ip.c_str());
                    // Spare peers for the connections a Move opens while the old ones close.
                    ENetHost* host = enet_host_create(&bind, options_.perAddress * 2, protocol::kChannelCount, 0, 0);
                    if (host) enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, 1 << 20);
                    // A host that could not be made is stored as null too; run() looks for these
                    // before it starts a thread.
                    w->hosts.push_back(host);
                }
                c->host = w->hosts.back();
            }
        }
    }
}

LoadGenerator::~LoadGenerator() {
    for (auto& w : workers_) {
        if (w->thread.joinable()) w->thread.join();
        for (ENetHost* h : w->hosts)
            if (h) enet_host_destroy(h);
    }
}

LoadGenerator::Result LoadGenerator::run(const std::function<void(bool)>& measuring) {
    Result result;
    // One missing host gives back an empty result, with no thread started and `measuring` not
    // called.
    for (auto& w : workers_)
        for (ENetHost* h : w->hosts)
            if (!h) return result;
    auto began = Clock::now();
    for (auto& w : workers_) w->thread = std::thread([this, &w] { work(*w); });
    auto setupEnd = began + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options_.setupSeconds));
    // Ends as soon as every client has spawned, or at the deadline with however many are ready.
    // One failed client therefore makes the setup last its full time.
    while (ready_ < options_.clients && Clock::now() < setupEnd)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    result.setupSeconds = std::chrono::duration<double>(Clock::now() - began).count();
    measuring(true);
    // Must be set before phase_ becomes 1: the workers read sendUntil_ only after they see that
    // phase, and the atomic store makes the new value visible to them.
    sendUntil_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options_.seconds));
    phase_ = 1;
    std::this_thread::sleep_until(sendUntil_);
    measuring(false);
    phase_ = 2;
    // Stragglers still on the way count as arrived, not as lost.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    phase_ = 3;
    for (auto& w : workers_) {
        // Counters and states are read only after the join, when the worker can no longer change
        // them.
        w->thread.join();
        result.refused += w->refused;
        result.latenciesMs.insert(result.latenciesMs.end(), w->latenciesMs.begin(), w->latenciesMs.end());
        for (auto& c : w->clients) {
            if (c->state != Client::State::Connecting && c->state != Client::State::Failed) ++result.connected;
            if (c->state == Client::State::Spawned) ++result.inRooms;
            result.sent += c->sent;
            result.received += c->received;
        }
    }
    return result;
}

void LoadGenerator::work(Worker& w) {
    ENetAddress server{};
    enet_address_set_host(&server, options_.host.c_str());
    server.port = options_.port;
    auto connect = [&](Client& c, const ENetAddress& to) {
        c.peer = enet_host_connect(c.host, &to, protocol::kChannelCount, 0);
        if (!c.peer) {
            c.state = Client::State::Failed;
            return;
        }
        // Lets the event loop find the client again from the peer alone.
        c.peer->data = &c;
    };
    // Players arrive over a few seconds, not all in one millisecond.
    auto began = Clock::now();
    size_t arrived = 0;
    auto arrive = [&](Clock::time_point now) {
        while (arrived < w.clients.size()) {
            Client& c = *w.clients[arrived];
            // The time follows from the index over all workers, so together they keep one arrival
            // rate: at 1000 a second client 500 is due after half a second. Indices rise within a
            // worker, so the first one not yet due ends the loop.
            auto due = began + std::chrono::duration_cast<Clock::duration>(
                                   std::chrono::duration<double>(static_cast<double>(c.index) / options_.arrivalsPerSecond));
            if (now < due) break;
            connect(c, server);
            ++arrived;
        }
    };
    auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / options_.rate));

    std::vector<uint8_t> stateBytes;
    auto onPacket = [&](Client& c, const uint8_t* data, size_t size) {
        // Poses are by far the most frequent message while sending, so they are tried first and
        // skip the JSON decoder.
        if (uint32_t seq; readSequence(data, size, seq)) {
            if (phase_ == 0) return;
            // The relayed pose comes from the opponent, so its send time stands in the opponent's
            // table.
            int64_t at = c.opponent->sentAt[seq % kSequenceSpan];
            if (at == 0) return;
            ++c.received;
            int64_t now = Clock::now().time_since_epoch().count();
            w.latenciesMs.push_back(static_cast<float>(
                std::chrono::duration<double, std::milli>(Clock::duration(now - at)).count()));
            return;
        }
        std::string reason;
        auto m = protocol::decode(data, size, protocol::From::Server, reason);
        if (!m) return;
        const json& b = m->body;
        switch (m->kind) {
            case Kind::Welcome:
                c.state = Client::State::Welcomed;
                // After a Move the client goes straight to the room it was sent to. Otherwise a
                // creator asks for its room at once, while a joiner stays Welcomed until the main
                // loop sees the opponent's room.
                if (c.moving && !c.moveRoom.empty()) {
                    c.send(Kind::JoinRoom, {{"name", c.moveRoom}});
                    c.state = Client::State::Asked;
                } else if (c.creator) {
                    c.send(Kind::CreateRoom, {{"name", c.roomName()}, {"max", 2}});
                    c.state = Client::State::Asked;
                }
                break;
            case Kind::Move: {
                // Starts from the first server's address, so an empty host in the message means
                // the same machine on another port.
                ENetAddress to = server;
                std::string host = b["host"].get<std::string>();
                if (!host.empty()) enet_address_set_host(&to, host.c_str());
                to.port = static_cast<uint16_t>(b["port"].get<int>());
                c.moving = true;
                c.moveRoom = b["room"].get<std::string>();
                ENetPeer* old = c.peer;
                // Cutting the link to the client first keeps a late event on the old peer from
                // being taken for one on the new connection.
                old->data = nullptr;
                enet_peer_disconnect_now(old, 0);
                connect(c, to);
                break;
            }
            case Kind::Joined:
                c.state = Client::State::InRoom;
                c.send(Kind::Instantiate, {{"n", 1},
                                           {"tpl", "RacerOnline"},
                                           {"pos", {c.creator ? -2 : 2, 0, 0}},
                                           {"rot", {1, 0, 0, 0}},
                                           {"group", 0},
                                           {"name", "load"}});
                c.state = Client::State::Spawned;
                // run() waits for this count to reach the number of clients.
                ++ready_;
                break;
            case Kind::RequestFailed:
            case Kind::Refused:
                if (m->kind == Kind::Refused) ++w.refused;
                c.state = Client::State::Failed;
                break;
            default:
                break;
        }
    };

    // Each pass connects whoever is due, handles network events, sends due poses and flushes.
    // Draining (phase 2) still receives, but the check below stops new poses.
    while (phase_ < 3) {
        bool busy = false;
        arrive(Clock::now());
        for (ENetHost* h : w.hosts) {
            ENetEvent e;
            // A timeout of 0 returns at once, so one quiet host does not hold up the others of
            // this thread.
            if (enet_host_service(h, &e, 0) <= 0) continue;
            busy = true;
            do {
                auto* c = static_cast<Client*>(e.peer->data);
                if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                    if (c) onPacket(*c, e.packet->data, e.packet->dataLength);
                    // A received packet belongs to the receiver, and is released even when its
                    // peer no longer has a client.
                    enet_packet_destroy(e.packet);
                } else if (e.type == ENET_EVENT_TYPE_CONNECT && c) {
                    c->send(c->moving ? Kind::HelloMoved : Kind::Hello, {{"v", options_.version}});
                } else if (e.type == ENET_EVENT_TYPE_DISCONNECT && c && c->state != Client::State::Spawned) {
                    c->state = Client::State::Failed;
                }
            } while (enet_host_check_events(h, &e) > 0);
        }
        auto now = Clock::now();
        for (auto& cp : w.clients) {
            Client& c = *cp;
            // A joiner asks once its opponent's room exists.
            if (!c.creator && c.state == Client::State::Welcomed &&
                (c.opponent->state == Client::State::InRoom || c.opponent->state == Client::State::Spawned)) {
                c.send(Kind::JoinRoom, {{"name", c.roomName()}});
                c.state = Client::State::Asked;
                busy = true;
            }
            if (phase_ != 1 || now >= sendUntil_ || c.state != Client::State::Spawned ||
                c.opponent->state != Client::State::Spawned)
                continue;
            // Spreads the first sends over one period, to avoid a burst from all clients at once.
            // At 20 a second the period is 50 ms, and index 32 starts 25 ms late.
            if (c.nextSend == Clock::time_point{})
                c.nextSend = now + period * static_cast<long>(c.index % 64) / 64;  // spread over the period
            if (now < c.nextSend) continue;
            // Adds to the planned time and not to `now`, so small delays do not lower the rate; a
            // client that fell behind catches up by one pose a pass.
            c.nextSend += period;
            uint32_t seq = c.sequence++ % kSequenceSpan;
            float z = kWalkSpeed * static_cast<float>(c.sequence) / static_cast<float>(options_.rate);
            c.sentAt[seq] = now.time_since_epoch().count();
            ++c.sent;
            // The running number is split over the first and last animator values: 100 gives 100 %
            // 32 = 4 and 100 / 32 = 3, which readSequence() joins again.
            const float pose[14] = {c.creator ? -2.0f : 2.0f, 0, z, 1, 0, 0, 0, 0, 0, kWalkSpeed,
                                    static_cast<float>(seq % 32), kWalkSpeed, 1, static_cast<float>(seq / 32)};
            writeState(pose, stateBytes);
            ENetPacket* p = enet_packet_create(stateBytes.data(), stateBytes.size(), ENET_PACKET_FLAG_UNSEQUENCED);
            if (p && enet_peer_send(c.peer, protocol::kStateChannel, p) != 0) enet_packet_destroy(p);
            busy = true;
        }
        for (ENetHost* h : w.hosts) enet_host_flush(h);
        // A short sleep only after a pass without work, so that idle threads do not take the
        // processor from the server and a waiting packet is still noticed quickly.
        if (!busy) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    for (auto& c : w.clients)
        if (c->peer) enet_peer_disconnect_now(c->peer, 0);
    for (ENetHost* h : w.hosts) enet_host_flush(h);
}
