/*
 * Runs one ENet host and the rooms that live on it. Packets enter through service(), pass the rate
 * limit and decoding in onReceive(), and reach handle(), which acts at once or queues lobby
 * requests for runLobbyQueue(). Rooms, objects and ENet peers refer to a client by its number,
 * looked up with clientById(), while a Client points straight at its Room. The RoomDirectory is
 * shared with the other shards, so admissions, new and closed rooms and changed player counts are
 * all reported to it. Time-outs, room lists and the load measurement advance only inside
 * service(), so it has to be called again and again.
 */
#include "engine/net/RoomShard.h"

#include <enet/enet.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "engine/net/StatePacket.h"

namespace engine::net {

using namespace protocol;
using nlohmann::json;

namespace {
// ENet refuses nothing itself once its peers are all taken; a few spare ones let the shard say "full".
constexpr size_t kSparePeers = 32;
// ENet numbers peers in 12 bits and enet_host_create() fails when asked for more than this, so
// start() caps its request here.
constexpr size_t kMostPeersPerHost = 4095;
constexpr int kSocketBufferBytes = 4 * 1024 * 1024;
// For enet_peer_timeout(): an unacknowledged reliable packet ends the connection after 8 s at the
// latest, or from 2 s on once its resend back-off has reached the limit. ENet's own pings are
// reliable, so a silent peer is noticed too.
constexpr enet_uint32 kTimeoutLimit = 32, kTimeoutMinimumMs = 2000, kTimeoutMaximumMs = 8000;
// While overloaded, lobby requests wait and this many are answered a round.
constexpr size_t kLobbyRequestsPerRound = 16;
// Bounds the memory that waiting requests can take; beyond it handle() turns new ones away.
constexpr size_t kMostQueuedLobbyRequests = 4096;
// Client numbers of each shard start this far apart, so that they stay unique on the server.
constexpr uint32_t kIdsPerShard = 1u << 26;
constexpr double kMovedSeconds = 5;

// The number itself sits in ENet's user pointer, so there is nothing to free and nothing that can
// dangle. A null pointer reads as 0, where no shard's numbering starts, and clientById() then
// finds nobody.
uint32_t peerClientId(ENetPeer* peer) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(peer->data));
}

// Bare names as clients send them: "Racer" and "templates/Racer" are one template.
std::string bareTemplate(const std::string& name) {
    // rfind() from position 0 tests the prefix alone, and 10 is the length of "templates/":
    // "templates/Racer" gives "Racer", while "a/templates/Racer" stays as it is.
    return name.rfind("templates/", 0) == 0 ? name.substr(10) : name;
}
}  // namespace

// Built from the object's current pose, which relayState() keeps up to date, so a client that
// joins late sees the object where it is now and not where it was created. Velocity and animation
// are left out.
json RoomShard::spawnFields(const NetObject& o) {
    json spawn = poseToJson(o.pose);
    spawn.erase("vel");
    spawn.erase("anim");
    spawn["owner"] = o.owner;
    spawn["n"] = o.number;
    spawn["tpl"] = o.templateName;
    spawn["group"] = o.group;
    spawn["name"] = o.ownerName;
    return spawn;
}

// Shard 0 numbers its clients from 1, shard 1 from 67108865. The number 0 stays free to mean
// "nobody", as a new room's master and as the `except` of sendToRoom().
RoomShard::RoomShard(const RoomServerOptions& options, RoomDirectory& directory, size_t index,
                     std::function<uint16_t(size_t)> portOf)
    : options_(options),
      directory_(directory),
      index_(index),
      portOf_(std::move(portOf)),
      nextClientId_(static_cast<uint32_t>(index) * kIdsPerShard + 1),
      tokenSource_(std::random_device{}()) {}

RoomShard::~RoomShard() {
    stop();
}

// A log callback gets the severity as a flag; only the standard error form carries it as a text
// prefix.
void RoomShard::log(bool warning, const std::string& line) const {
    if (options_.log)
        options_.log(warning, line);
    else
        std::fprintf(stderr, "%s%s\n", warning ? "warning: " : "", line.c_str());
}

// Does nothing when the shard is already open. On failure host_ stays null, so service() and
// stop() do nothing and start() can be tried again.
bool RoomShard::start(uint16_t port, std::string& error) {
    if (host_) return true;
    ENetAddress address{};
    if (enet_address_set_host(&address, options_.host.c_str()) != 0) {
        error = "cannot resolve listen address '" + options_.host + "'";
        return false;
    }
    address.port = port;
    // At least 1, because the share below divides by it.
    size_t shards = std::max<size_t>(1, options_.shards);
    // Joins gather the two of a room on one shard, so a shard may hold more than its even share.
    size_t share = (options_.maxClients + shards - 1) / shards;
    // With 64 clients on 4 shards the share is 16 and the host gets 16 + 8 + 32 = 56 peers; a
    // single shard gets 64 + 32 = 96.
    size_t peers = std::min(kMostPeersPerHost, shards > 1 ? share + share / 2 + kSparePeers : share + kSparePeers);
    // Every newcomer arrives at the first shard before it is spread: a burst of them needs room there.
    if (index_ == 0 && shards > 1) peers = std::min(kMostPeersPerHost, options_.maxClients + kSparePeers);
    // The last two zeros leave the incoming and outgoing bandwidth unlimited.
    host_ = enet_host_create(&address, peers, kChannelCount, 0, 0);
    if (!host_) {
        error = "cannot listen on " + options_.host + ":" + std::to_string(port) +
                " (address in use or not available)";
        return false;
    }
    // A burst of arrivals or a round of relays must not overflow the socket while a round runs; the
    // kernel caps this at its own most (net.core.rmem_max, wmem_max).
    enet_socket_set_option(host_->socket, ENET_SOCKOPT_RCVBUF, kSocketBufferBytes);
    enet_socket_set_option(host_->socket, ENET_SOCKOPT_SNDBUF, kSocketBufferBytes);
    ENetAddress bound{};
    // With port 0 the system picks the port, so the real one is read back from the socket; the
    // requested one is only the fallback.
    port_ = enet_socket_get_address(host_->socket, &bound) == 0 ? bound.port : port;
    // Starts from the directory's present state, so the first flushRoomLists() does not announce
    // changes from before this shard opened.
    listedMark_ = directory_.mark();
    return true;
}

// The peers belong to the host, so clients are disconnected before it is destroyed. A second call
// finds host_ null and returns.
void RoomShard::stop() {
    if (!host_) return;
    for (auto& [id, c] : clients_) {
        enet_peer_disconnect_now(c->peer, kLeaving);  // the rooms go with the server: no way back
        // enet_peer_disconnect_now() raises no event on this side, so onDisconnect() will not run
        // for these clients and their slots are given back here. A client that was not admitted
        // holds none.
        if (c->admitted) directory_.release(c->address, index_);
    }
    enet_host_flush(host_);
    enet_host_destroy(host_);
    host_ = nullptr;
    for (auto& r : rooms_) directory_.remove(r->version, r->name);
    clients_.clear();
    rooms_.clear();
    lobbyQueue_.clear();
}

// Only the first read may wait. The rounds are limited to 64 so that steady traffic cannot hold
// off the lobby queue, the time-outs and the room lists that follow.
void RoomShard::service(uint32_t timeoutMs) {
    if (!host_) return;
    ENetEvent event;
    uint32_t wait = timeoutMs;
    Clock::time_point busyFrom{};
    // One read of the socket takes many datagrams; the events they make are drained without another
    // pass over every peer.
    for (int round = 0; round < 64 && host_; ++round) {
        int got = enet_host_service(host_, &event, wait);
        // Taken after the first read, which may have waited, so that idle time does not count as
        // load.
        if (round == 0) busyFrom = Clock::now();
        wait = 0;
        // 0 means nothing more to read and a negative result a failure; both end the reading, and
        // the work after the loop still runs.
        if (got <= 0) break;
        do {
            switch (event.type) {
                case ENET_EVENT_TYPE_CONNECT:
                    onConnect(event.peer);
                    break;
                case ENET_EVENT_TYPE_DISCONNECT:
                    onDisconnect(event.peer, event.data);
                    break;
                case ENET_EVENT_TYPE_RECEIVE: {
                    // The number can be out of date, for instance after rejoin() replaced a
                    // connection. The packet is destroyed either way, because ENet hands a
                    // received packet over to its receiver.
                    Client* c = clientById(peerClientId(event.peer));
                    if (c) onReceive(*c, event.packet->data, event.packet->dataLength);
                    enet_packet_destroy(event.packet);
                    break;
                }
                case ENET_EVENT_TYPE_NONE:
                    break;
            }
        } while (host_ && enet_host_check_events(host_, &event) > 0);
    }
    if (!host_) return;
    auto now = Clock::now();
    // The queue runs before the lists, so rooms it opens or fills can go out in the same call. The
    // flush then sends what all these steps produced without waiting for the next service().
    runLobbyQueue();
    checkSilentClients(now);
    flushRoomLists(now);
    enet_host_flush(host_);
    measureLoad(busyFrom, Clock::now());
}

// Compares busy time with wall time over windows of at least a second. With a limit of 0.7, 0.8 s
// of work in a 1.1 s window gives 0.73 and sets overloaded_. The result holds until the next
// window ends, and only a change is logged.
void RoomShard::measureLoad(Clock::time_point busyFrom, Clock::time_point now) {
    busySeconds_ += std::chrono::duration<double>(now - busyFrom).count();
    double window = std::chrono::duration<double>(now - loadWindow_).count();
    if (window < 1.0) return;
    bool was = overloaded_;
    overloaded_ = busySeconds_ / window > options_.overloadBusyShare;
    if (overloaded_ != was)
        log(overloaded_, overloaded_ ? "Server: shard " + std::to_string(index_) + " overloaded; the lobby slows"
                                     : "Server: shard " + std::to_string(index_) + " keeps up again");
    busySeconds_ = 0;
    loadWindow_ = now;
}

// The client is registered before the directory is asked, since a refusal must still be sent to it
// and its disconnect must find it. `admitted` marks who holds a slot, and so who has to give one
// back.
void RoomShard::onConnect(ENetPeer* peer) {
    auto c = std::make_unique<Client>();
    c->id = nextClientId_++;
    c->peer = peer;
    c->address = peer->address.host;
    c->connectedAt = c->lastRequest = c->refilledAt = c->dropWindow = Clock::now();
    // A newcomer starts with a full allowance, so the packets of its first moments are not
    // dropped.
    c->tokens = options_.burst;
    peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(c->id));
    // A peer silent for a few seconds is gone; its place in a room waits for it (rejoinSeconds).
    enet_peer_timeout(peer, kTimeoutLimit, kTimeoutMinimumMs, kTimeoutMaximumMs);
    char ip[64] = "?";
    enet_address_get_host_ip(&peer->address, ip, sizeof ip);
    Client& client = *c;
    clients_[c->id] = std::move(c);
    switch (directory_.admit(client.address, index_)) {
        case RoomDirectory::Admission::Admitted:
            client.admitted = true;
            log(false, "Server: client " + std::to_string(client.id) + " connected from " + ip);
            return;
        case RoomDirectory::Admission::Full:
            log(true, "Server: refused a client from " + std::string(ip) + ": the server is full");
            return refuse(client, kRefusedFull);
        case RoomDirectory::Admission::AddressFull:
            log(true, "Server: refused a client from " + std::string(ip) + ": too many from there");
            return refuse(client, kRefusedAddress);
    }
}

void RoomShard::refuse(Client& c, const std::string& reason) {
    send(c, Kind::Refused, {{"reason", reason}});
    // The refusal goes out first; the connection closes once it is acknowledged.
    enet_peer_disconnect_later(c.peer, 0);
    // An idle client is still admitted when it is refused. Clearing `welcomed` ends its idle check
    // and puts it under the hello time-out, so checkSilentClients() closes it if the
    // acknowledgement does not come.
    c.welcomed = false;
    c.connectedAt = Clock::now();
}

// `data` is the reason the other side gave: kLeaving for a deliberate goodbye, 0 when ENet timed
// the peer out. A lost connection inside a room keeps its place; in the other cases the client
// leaves the room as well.
void RoomShard::onDisconnect(ENetPeer* peer, uint32_t data) {
    uint32_t id = peerClientId(peer);
    Client* c = clientById(id);
    // ENet reuses its peers for later connections, so the old number must not stay on this one.
    peer->data = nullptr;
    if (!c) return;
    // The slot is freed even when the place in the room is kept, because the connection that comes
    // back goes through admission on its own.
    if (c->admitted) directory_.release(c->address, index_);
    if (c->room && data != kLeaving && options_.rejoinSeconds > 0) {
        // The place stays taken: the room's race goes on and the player may come back to it.
        c->room->away[id] = {c->token, Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                         std::chrono::duration<double>(options_.rejoinSeconds))};
        log(false, "Server: client " + std::to_string(id) + " lost its connection; its place in room \"" +
                       c->room->name + "\" is kept");
        // The number stays in the room's players although no Client has it now. The room still
        // counts as full, and whatever sends to its players has to skip numbers that clientById()
        // does not find.
        clients_.erase(id);
        return;
    }
    if (c->room) leaveRoom(*c, false);
    if (c->admitted) log(false, "Server: client " + std::to_string(id) + " disconnected");
    clients_.erase(id);
}

// Collects first and removes afterwards, because removePlayer() erases from `away` and may erase
// the room itself, which would break the loops over both.
void RoomShard::expireAway(Clock::time_point now) {
    std::vector<std::pair<Room*, uint32_t>> gone;
    for (auto& r : rooms_)
        for (auto& [id, away] : r->away)
            if (now >= away.until) gone.push_back({r.get(), id});
    // The Room pointers hold until their last use: a room closes only when its players are all
    // gone, and an away player stays among them until its own turn here.
    for (auto [room, id] : gone) {
        room->away.erase(id);
        log(false, "Server: client " + std::to_string(id) + " did not come back to room \"" + room->name + "\"");
        removePlayer(*room, id);
    }
}

// Gives a place back in two cases: the player is marked away, or its old connection is still open
// in that room. Both need the token from joining, and findRoom() also requires the same game
// version.
void RoomShard::rejoin(Client& c, const std::string& roomName, uint32_t id, const std::string& token) {
    Room* r = findRoom(roomName, c.version);
    auto refuse = [&] { fail(c, Operation::Join, kRoomMissing, "no place to come back to"); };
    if (c.room || !r || std::find(r->players.begin(), r->players.end(), id) == r->players.end()) return refuse();
    if (auto away = r->away.find(id); away != r->away.end()) {
        if (away->second.token != token) return refuse();
        r->away.erase(away);
    } else if (Client* old = clientById(id); old && old->room == r && old->token == token && old != &c) {
        // Back before the server noticed the old connection go: the old one is closed without a word.
        old->peer->data = nullptr;
        // enet_peer_reset() raises no event here, so the slot and the entry are cleared by hand.
        // leaveRoom() is not called, since the place is about to be taken over.
        enet_peer_reset(old->peer);
        if (old->admitted) directory_.release(old->address, index_);
        clients_.erase(id);
    } else {
        return refuse();
    }
    // The new connection takes the old number, so its objects, readiness and finish stay its own.
    std::unique_ptr<Client> self = std::move(clients_[c.id]);
    // Only the emptied map entry goes. The Client itself lives on in `self`, so `c` still refers
    // to it, now about to get the old number.
    clients_.erase(c.id);
    self->id = id;
    // Without this the next packet would be looked up under the number just erased, and lost.
    self->peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
    self->room = r;
    // The token stays the same, so it serves for a later rejoin too.
    self->token = token;
    Client& back = *self;
    clients_[id] = std::move(self);
    // The player count never changed while the place was kept, so the others get no PlayerEntered.
    // The returning client gets the room's state and the other players' objects, but not its own.
    sendJoined(back, *r, false);
    for (const NetObject& o : r->objects)
        if (o.owner != id) send(back, Kind::Spawn, spawnFields(o));
    log(false, "Server: client " + std::to_string(id) + " came back to room \"" + r->name + "\"");
}

// Runs at most once a second, so the time-outs are exact to about that much. Nothing in the loop
// erases from clients_; entries go later, when ENet reports the disconnect.
void RoomShard::checkSilentClients(Clock::time_point now) {
    if (now - checkedAt_ < std::chrono::seconds(1)) return;
    checkedAt_ = now;
    expireAway(now);
    auto since = [now](Clock::time_point t) { return std::chrono::duration<double>(now - t).count(); };
    for (auto& [id, c] : clients_) {
        // The default time point means "not moved". It is put back after the disconnect so that
        // this is asked for once.
        if (c->movedAt != Clock::time_point{} && since(c->movedAt) > kMovedSeconds) {
            enet_peer_disconnect(c->peer, 0);
            c->movedAt = {};
        }
        // Refused and moved clients hold no slot and are already on their way out, so the checks
        // below do not concern them.
        if (!c->admitted) continue;
        if (!c->welcomed && since(c->connectedAt) > options_.helloTimeoutSeconds) {
            log(true, "Server: client " + std::to_string(id) + " never said hello; closing");
            enet_peer_disconnect(c->peer, 0);
            c->connectedAt = now;  // once per time-out, until the disconnect completes
        } else if (c->welcomed && !c->room && since(c->lastRequest) > options_.idleTimeoutSeconds) {
            log(true, "Server: client " + std::to_string(id) + " asked for nothing for too long; closing");
            refuse(*c, kRefusedIdle);
        }
    }
}

// A token bucket: time refills it up to `burst`, and each packet takes 1. At 120 a second, 5 ms
// after running empty there are 0.6 tokens and the packet is refused; another 5 ms later there are
// 1.2, so it passes and 0.2 stay.
bool RoomShard::takeToken(Client& c) {
    auto now = Clock::now();
    double elapsed = std::chrono::duration<double>(now - c.refilledAt).count();
    c.refilledAt = now;
    c.tokens = std::min(options_.burst, c.tokens + elapsed * options_.packetsPerSecond);
    if (c.tokens < 1) return false;
    c.tokens -= 1;
    return true;
}

// The client stays connected and the packet is simply ignored. Each drop is counted, but with 5
// lines a second the sixth within the window is not logged.
void RoomShard::drop(Client& c, const std::string& reason) {
    ++dropped_;
    auto now = Clock::now();
    if (now - c.dropWindow > std::chrono::seconds(1)) {
        c.dropWindow = now;
        c.dropsLogged = 0;
    }
    // A flood of bad packets must not flood the log as well.
    if (c.dropsLogged++ < options_.dropLinesPerSecond)
        log(true, "Server: dropped a packet from client " + std::to_string(c.id) + ": " + reason);
}

void RoomShard::onReceive(Client& c, const uint8_t* data, size_t size) {
    if (!c.admitted) return;  // refused: only the disconnect is still to come
    // Taken before any parsing, so a packet over the rate costs no decoding, and a malformed one
    // uses up the allowance like any other.
    if (!takeToken(c)) {
        drop(c, "over the packet rate");
        return;
    }
    // Poses are the bulk of a race's traffic, so the compact form is tried first and skips JSON.
    // Whatever read() does not accept goes on to decode().
    if (c.welcomed && c.room) {
        StatePacket state;
        if (state.read(data, size)) return relayState(c, state.number(), state.pose(), &state);
    }
    std::string reason;
    auto m = decode(data, size, From::Client, reason);
    if (!m) {
        drop(c, reason);
        return;
    }
    if (!c.welcomed && m->kind != Kind::Hello && m->kind != Kind::HelloMoved) {
        drop(c, std::string(kindName(m->kind)) + " before hello");
        return;
    }
    // A pose is not a request: a client outside a room that sends nothing else still counts as
    // idle.
    if (m->kind != Kind::State) c.lastRequest = Clock::now();
    handle(c, *m);
}

// These are the kinds that may be put off under load. The list must match the cases of
// handleLobby(), which ignores any other kind.
bool RoomShard::lobbyRequest(Kind kind) {
    return kind == Kind::JoinLobby || kind == Kind::CreateRoom || kind == Kind::JoinRoom ||
           kind == Kind::JoinRandom;
}

void RoomShard::handle(Client& c, const Message& m) {
    const json& b = m.body;
    if (lobbyRequest(m.kind)) {
        // Once requests wait, later ones wait behind them, so that each client's stay in order.
        if (overloaded_ || !lobbyQueue_.empty()) {
            if (lobbyQueue_.size() >= kMostQueuedLobbyRequests) {
                auto op = m.kind == Kind::CreateRoom ? Operation::Create
                          : m.kind == Kind::JoinRoom ? Operation::Join
                                                     : Operation::JoinRandom;
                // JoinLobby has no Operation of its own and would be reported as JoinRandom by the
                // choice above, so it is let go without an answer.
                if (m.kind != Kind::JoinLobby) fail(c, op, kServerBusy, "the server is busy; try again");
                return;
            }
            // The queue holds the client's number and not a pointer, because the client may be
            // gone when its turn comes.
            lobbyQueue_.push_back({c.id, m});
            return;
        }
        return handleLobby(c, m);
    }
    switch (m.kind) {
        case Kind::Hello:
        case Kind::HelloMoved: {
            if (c.welcomed) return drop(c, "a second hello");
            // Rooms are found, joined and listed by this version, so clients of different versions
            // do not meet.
            c.version = b["v"].get<std::string>();
            // The first shard spreads newcomers over the others; a client moved once stays put.
            if (m.kind == Kind::Hello && index_ == 0) {
                // 0 is this shard itself, so the client stays and is welcomed. Otherwise it gets a
                // Move to the other shard's port and no Welcome here.
                size_t quietest = directory_.quietestShard();
                if (quietest != 0) return moveTo(c, "", portOf_(quietest), "", kMoveOnly);
            }
            c.welcomed = true;
            send(c, Kind::Welcome, {{"id", c.id}});
            return;
        }
        case Kind::Rejoin:
            return rejoin(c, b["room"].get<std::string>(), b["id"].get<uint32_t>(), b["token"].get<std::string>());
        case Kind::LeaveRoom:
            if (!c.room) return drop(c, "leave outside a room");
            return leaveRoom(c, true);
        case Kind::LoadLevel: {
            if (!c.room) return drop(c, "level load outside a room");
            if (c.room->master != c.id) return drop(c, "level load by a client that is not the master");
            std::string scene = b["scene"].get<std::string>();
            if (!validSceneName(scene)) return drop(c, "bad scene name");
            c.room->scene = scene;
            // The objects belonged to the scene being left; a new level is a new race.
            c.room->objects.clear();
            resetRace(*c.room);
            // The master asked for the level, so only the others are told.
            sendToRoom(*c.room, c.id, Kind::LevelLoad, {{"scene", scene}});
            return;
        }
        case Kind::Instantiate: {
            if (!c.room) return drop(c, "object outside a room");
            std::string tpl = b["tpl"].get<std::string>();
            if (!validTemplateName(tpl)) return drop(c, "bad template name");
            if (!templateAllowed(tpl)) return drop(c, "template '" + tpl + "' is not allowed");
            long long n = b["n"].get<long long>();
            // One pass both refuses a number in use and counts what the client owns. relayState()
            // finds an object by owner and number, so that pair must be unique in the room.
            int owned = 0;
            for (const NetObject& o : c.room->objects)
                if (o.owner == c.id) {
                    if (o.number == n) return drop(c, "object number " + std::to_string(n) + " in use");
                    ++owned;
                }
            if (owned >= kMaxObjectsPerPlayer) return drop(c, "too many objects");
            // This first pose is where poseAllowed() starts measuring the pace, so it has to lie
            // inside the box like the later ones.
            Pose pose = poseFromJson(b);
            if (pose.position[0] < options_.minX || pose.position[0] > options_.maxX ||
                pose.position[1] < options_.minY || pose.position[1] > options_.maxY ||
                pose.position[2] < options_.minZ || pose.position[2] > options_.maxZ)
                return drop(c, "object created off the course");
            NetObject o{c.id,        n, tpl, pose, b["group"].get<int>(), b["name"].get<std::string>(),
                        Clock::now()};
            c.room->objects.push_back(o);
            sendToRoom(*c.room, c.id, Kind::Spawn, spawnFields(o));
            return;
        }
        case Kind::Ready:
            if (!c.room) return drop(c, "ready outside a room");
            return onReady(c);
        case Kind::Finish:
            if (!c.room) return drop(c, "finish outside a room");
            return onFinish(c, b["ms"].get<long long>());
        case Kind::State:
            if (!c.room) return drop(c, "state outside a room");
            // A pose in the general message form; the null tells relayState() that there are no
            // compact bytes to rewrite.
            return relayState(c, b["n"].get<long long>(), poseFromJson(b), nullptr);
        default:
            return drop(c, std::string("server-only kind ") + kindName(m.kind));
    }
}

// Called straight from handle() or later from the queue. Whether the client is already in a room
// is therefore checked here, as it may have joined one while the request waited.
void RoomShard::handleLobby(Client& c, const Message& m) {
    const json& b = m.body;
    switch (m.kind) {
        case Kind::JoinLobby:
            // Stays set when the client enters a room; flushRoomLists() passes over it for as long
            // as it is in one.
            c.inLobby = true;
            send(c, Kind::LobbyJoined);
            if (!c.room) sendRoomList(c);
            return;
        case Kind::CreateRoom:
            return createRoom(c, b["name"].get<std::string>(), b["max"].get<long long>());
        case Kind::JoinRoom: {
            if (c.room) return fail(c, Operation::Join, kNotAllowed, "already in a room");
            auto entry = directory_.find(c.version, b["name"].get<std::string>());
            if (!entry) return fail(c, Operation::Join, kRoomMissing, "Game does not exist");
            return joinKnownRoom(c, *entry, Operation::Join);
        }
        case Kind::JoinRandom: {
            if (c.room) return fail(c, Operation::JoinRandom, kNotAllowed, "already in a room");
            auto entry = directory_.findOpen(c.version, index_);
            if (!entry) return fail(c, Operation::JoinRandom, kNoRoomFound, "No match found");
            return joinKnownRoom(c, *entry, Operation::JoinRandom);
        }
        default:
            return;
    }
}

// The directory says where the room lives: a host means another server, a different shard means
// another port of this one, and both are answered with a Move. A failed join by name says what was
// wrong, while a random one only says that nothing matched.
void RoomShard::joinKnownRoom(Client& c, const RoomDirectory::Entry& entry, Operation op) {
    if (!entry.host.empty()) return moveTo(c, entry.host, entry.port, entry.name, static_cast<int>(op));
    if (entry.shard != index_) return moveTo(c, "", portOf_(entry.shard), entry.name, static_cast<int>(op));
    // The entry is a snapshot, so the room is looked up again and its places are counted again.
    // Players who are away still take theirs.
    Room* r = findRoom(entry.name, c.version);
    if (!r) return fail(c, op, op == Operation::Join ? kRoomMissing : kNoRoomFound,
                        op == Operation::Join ? "Game does not exist" : "No match found");
    if (static_cast<int>(r->players.size()) >= r->maxPlayers)
        return fail(c, op, op == Operation::Join ? kRoomFull : kNoRoomFound,
                    op == Operation::Join ? "Game full" : "No match found");
    joinRoom(c, *r, false);
}

void RoomShard::moveTo(Client& c, const std::string& host, uint16_t port, const std::string& room, int op) {
    send(c, Kind::Move, {{"host", host}, {"port", port}, {"room", room}, {"op", op}});
    // The client closes this connection itself once it has read the Move: a disconnect from here could
    // reach it first, and ENet drops what a closing peer has not yet handed over. One that stays is
    // closed after kMovedSeconds.
    c.movedAt = Clock::now();
    // The slot goes with the client at once: its next connection must not find it still taken here.
    if (c.room) leaveRoom(c, false);
    if (c.admitted) directory_.release(c.address, index_);
    // From here on onReceive() ignores the client's packets, and onDisconnect() does not release
    // the slot a second time.
    c.admitted = false;
}

// With 100 requests waiting, an overloaded shard answers 16 and keeps 84; otherwise it answers all
// of them. The number is fixed before the loop begins.
void RoomShard::runLobbyQueue() {
    size_t budget = overloaded_ ? kLobbyRequestsPerRound : lobbyQueue_.size();
    while (budget-- > 0 && !lobbyQueue_.empty()) {
        Queued q = std::move(lobbyQueue_.front());
        lobbyQueue_.pop_front();
        if (Client* c = clientById(q.client)) handleLobby(*c, q.message);
    }
}

// Checks a pose, stores it as the object's latest, and passes it to the other players. It requires
// that the client is in a room.
void RoomShard::relayState(Client& c, long long n, const Pose& received, const StatePacket* raw) {
    // The sender names only a number; the owner is the sender itself, so it can move nothing else.
    auto it = std::find_if(c.room->objects.begin(), c.room->objects.end(),
                           [&](const NetObject& o) { return o.owner == c.id && o.number == n; });
    if (it == c.room->objects.end()) return drop(c, "state for object " + std::to_string(n) + " it does not own");
    auto now = Clock::now();
    std::string why;
    // A refused pose changes nothing stored, so the time since the last accepted one keeps
    // growing. The allowed distance grows with it, and a racer held up for a while is accepted
    // again.
    if (!poseAllowed(*it, received, now, why)) return drop(c, "pose of object " + std::to_string(n) + " " + why);
    Pose pose = received;
    boundPose(pose);
    it->pose = pose;
    it->posedAt = now;
    // Both branches fill the one buffer kept for relays, which can be reused at once because
    // enet_packet_create() copies the bytes. The others get the bounded pose, not the one
    // received.
    if (raw) {
        raw->writeRemote(c.id, pose, relayBytes_);
    } else {
        json state = poseToJson(pose);
        state["owner"] = c.id;
        state["n"] = n;
        relayBytes_ = encode(Kind::RemoteState, std::move(state));
    }
    // One packet for every other player of the room: ENet counts its users and frees it after the last.
    ENetPacket* p = enet_packet_create(relayBytes_.data(), relayBytes_.size(), ENET_PACKET_FLAG_UNSEQUENCED);
    if (!p) return;
    for (uint32_t id : c.room->players)
        if (id != c.id)
            if (Client* other = clientById(id)) enet_peer_send(other->peer, kStateChannel, p);
    // When nobody took the packet, because the player is alone, the others are away or each send
    // failed, ENet holds no reference to it and it must be freed here.
    if (p->referenceCount == 0) enet_packet_destroy(p);
}

void RoomShard::createRoom(Client& c, const std::string& requested, long long maxPlayers) {
    if (c.room) return fail(c, Operation::Create, kNotAllowed, "already in a room");
    // 0 asks for the largest room.
    if (maxPlayers == 0) maxPlayers = kMaxPlayersPerRoom;
    if (maxPlayers < 1 || maxPlayers > kMaxPlayersPerRoom)
        return fail(c, Operation::Create, kInvalidRequest,
                    "rooms hold at most " + std::to_string(kMaxPlayersPerRoom) + " players");
    RoomDirectory::Entry entry;
    entry.name = requested;
    entry.version = c.version;
    entry.shard = index_;
    entry.maxPlayers = static_cast<int>(maxPlayers);
    // add() claims the name in the shared directory before the Room exists, so two shards cannot
    // both open it. `full` tells a directory without space from a name that is taken.
    bool added = false, full = false;
    if (requested.empty()) {
        // Names the server chooses carry the shard's number, so shards never pick the same one.
        do {
            // Shard 0 at number 3 makes "Room 1-3". A client may have picked that very name, so
            // the loop tries the next number until one is free or the directory is full.
            entry.name = "Room " + std::to_string(index_ + 1) + "-" + std::to_string(nextRoomNumber_++);
            added = directory_.add(entry, full);
        } while (!added && !full);
    } else {
        added = directory_.add(entry, full);
    }
    if (full) return fail(c, Operation::Create, kServerFull, "no room for more rooms");
    if (!added) return fail(c, Operation::Create, kRoomNameTaken, "A room with that name already exists");
    auto room = std::make_unique<Room>();
    room->name = entry.name;
    room->version = c.version;
    room->maxPlayers = static_cast<int>(maxPlayers);
    // rooms_ holds pointers, so this reference, like each Client's `room`, stays good when the
    // vector grows or other rooms close.
    Room& r = *room;
    rooms_.push_back(std::move(room));
    log(false, "Server: client " + std::to_string(c.id) + " created room \"" + r.name + "\"");
    joinRoom(c, r, true);
}

void RoomShard::roomChanged(const Room& r) {
    directory_.update(r.version, r.name, static_cast<int>(r.players.size()));
}

// The caller has checked that there is a place and that the client is in no room. Player list,
// master and token are set first because sendJoined() reads them.
void RoomShard::joinRoom(Client& c, Room& r, bool created) {
    r.players.push_back(c.id);
    // 0 means that nobody is in the room yet, so its creator becomes master.
    if (r.master == 0) r.master = c.id;
    c.room = &r;
    // Each join gets a new token, and rejoin() accepts no other for this place.
    c.token = newToken();
    roomChanged(r);
    int count = static_cast<int>(r.players.size());
    sendJoined(c, r, created);
    // Objects made before this client came, so its copy of the room is whole.
    for (const NetObject& o : r.objects) send(c, Kind::Spawn, spawnFields(o));
    // The newcomer is left out, having learned the count from its Joined.
    sendToRoom(r, c.id, Kind::PlayerEntered, {{"id", c.id}, {"count", count}});
    if (!created) log(false, "Server: client " + std::to_string(c.id) + " joined room \"" + r.name + "\"");
}

// `id` is sent although Welcome gave one already, because after rejoin() the client has its old
// number again.
void RoomShard::sendJoined(const Client& c, const Room& r, bool created) {
    send(c, Kind::Joined,
         {{"room", r.name},
          {"count", static_cast<int>(r.players.size())},
          {"max", r.maxPlayers},
          {"master", r.master},
          {"id", c.id},
          {"created", created},
          {"scene", r.scene},
          {"token", c.token}});
}

// Takes 16 hex digits from each of two draws, lowest four bits first, so the token has 32
// characters; a draw ending in 2f adds "f", then "2".
std::string RoomShard::newToken() {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string token;
    for (int half = 0; half < 2; ++half) {
        uint64_t bits = tokenSource_();
        for (int i = 0; i < 16; ++i, bits >>= 4) token.push_back(kHex[bits & 15]);
    }
    return token;
}

void RoomShard::leaveRoom(Client& c, bool tellLeaver) {
    Room* r = c.room;
    if (!r) return;
    // Cleared before removePlayer(), which may destroy the room. Without a token the place cannot
    // be claimed again.
    c.room = nullptr;
    c.token.clear();
    if (tellLeaver) send(c, Kind::Left);
    removePlayer(*r, c.id);
}

// Works from the number alone, because a player whose time to come back ran out has no Client any
// more.
void RoomShard::removePlayer(Room& room, uint32_t id) {
    Room* r = &room;
    std::erase(r->players, id);
    r->away.erase(id);
    std::erase_if(r->objects, [&](const NetObject& o) { return o.owner == id; });
    if (r->players.empty()) {
        log(false, "Server: room \"" + r->name + "\" closed");
        // The name is needed here, so this comes before the erase, which destroys the room and
        // leaves `r` unusable; hence the return.
        directory_.remove(r->version, r->name);
        std::erase_if(rooms_, [r](const std::unique_ptr<Room>& p) { return p.get() == r; });
        return;
    }
    roomChanged(*r);
    // Players stand in the order they joined, so the one who has been in the room longest takes
    // over.
    if (r->master == id) r->master = r->players.front();
    // onReady() compares the number of ready players with the number in the room. If one of two
    // says ready, leaves and is replaced, its stale entry plus the newcomer's would make two and
    // start the race without the other.
    std::erase(r->ready, id);
    sendToRoom(*r, 0, Kind::PlayerLeft,
               {{"id", id}, {"master", r->master}, {"count", static_cast<int>(r->players.size())}});
    // The one left may now be the last to finish.
    if (r->racing && !r->finishOrder.empty()) sendResult(*r);
}

bool RoomShard::templateAllowed(const std::string& name) const {
    // Both sides are reduced to bare names, so the option may list either form. An empty list
    // allows nothing.
    std::string bare = bareTemplate(name);
    return std::any_of(options_.allowedTemplates.begin(), options_.allowedTemplates.end(),
                       [&](const std::string& a) { return bareTemplate(a) == bare; });
}

bool RoomShard::poseAllowed(const NetObject& o, const Pose& p, Clock::time_point now,
                             std::string& reason) const {
    const float* at = p.position;
    if (at[0] < options_.minX || at[0] > options_.maxX || at[1] < options_.minY || at[1] > options_.maxY ||
        at[2] < options_.minZ || at[2] > options_.maxZ) {
        char where[96];
        std::snprintf(where, sizeof where, "is off the course (%.1f, %.1f, %.1f)", at[0], at[1], at[2]);
        reason = where;
        return false;
    }
    // 0.1 s after the last accepted pose, with a slack of 0.35 s and a top speed of 60, the reach
    // is 60 * 0.45 + 1 = 28 units.
    double dt = std::chrono::duration<double>(now - o.posedAt).count() + options_.poseSlackSeconds;
    double reach = options_.maxRacerSpeed * dt + 1.0;
    double forward = at[2] - o.pose.position[2];
    // Sideways movement counts only together with a gain forwards: with a reach of 28, going 5
    // back and 40 aside passes, but 5 ahead and 40 aside does not. Height is held to the box
    // alone.
    double sideways = std::fabs(at[0] - o.pose.position[0]);
    // Only gains are bounded: a revive moves a racer back, and back gains nothing.
    if (forward > reach || (forward > 0 && sideways > reach)) {
        reason = "moves faster than a racer can";
        return false;
    }
    return true;
}

// Pulls values into range where poseAllowed() would refuse them. Too high a velocity is scaled as
// a whole, which keeps its direction: at a limit of 60, (60, 0, 80) has speed 100 and becomes (36,
// 0, 48).
void RoomShard::boundPose(Pose& p) const {
    double speed = std::sqrt(double(p.velocity[0]) * p.velocity[0] + double(p.velocity[1]) * p.velocity[1] +
                             double(p.velocity[2]) * p.velocity[2]);
    if (speed > options_.maxRacerSpeed)
        for (float& v : p.velocity) v = static_cast<float>(v * options_.maxRacerSpeed / speed);
    // Each animation value has its own range: an anim[0] of 40.2 becomes 31, and an anim[2] of 0.3
    // becomes 1.
    p.anim[0] = std::clamp(std::round(p.anim[0]), 0.0f, 31.0f);
    p.anim[1] = std::clamp(p.anim[1], 0.0f, options_.maxRacerSpeed);
    p.anim[2] = p.anim[2] != 0 ? 1.0f : 0.0f;
    p.anim[3] = std::clamp(std::round(p.anim[3]), 0.0f, 255.0f);
}

double RoomShard::minRaceSeconds() const {
    if (options_.minRaceSeconds >= 0) return options_.minRaceSeconds;
    // A line at 3000 with a top speed of 60 gives 50 s. A line at or below 0 gives 0, and so does
    // a top speed of 0, which would otherwise be divided by.
    return options_.maxRacerSpeed > 0 ? std::max(0.0f, options_.finishLineZ) / options_.maxRacerSpeed : 0.0;
}

// Loading a level is what brings a room here; until then it stays in its race even when everyone
// has finished. startAt can keep its old value, as it is read only while racing.
void RoomShard::resetRace(Room& r) {
    r.ready.clear();
    r.racing = false;
    r.finishOrder.clear();
}

void RoomShard::onReady(Client& c) {
    Room& r = *c.room;
    if (r.racing) return drop(c, "ready while racing");
    // Saying ready twice is harmless: it is not counted or announced again.
    if (std::find(r.ready.begin(), r.ready.end(), c.id) != r.ready.end()) return;
    r.ready.push_back(c.id);
    sendToRoom(r, 0, Kind::PlayerReady, {{"id", c.id}});
    // A race needs a full room: one player alone waits for an opponent.
    if (static_cast<int>(r.players.size()) < r.maxPlayers || r.ready.size() < r.players.size()) return;
    // Set as soon as the start is agreed, not when it comes, so a further ready is dropped during
    // the countdown.
    r.racing = true;
    r.startAt = Clock::now() + std::chrono::milliseconds(options_.startDelayMs);
    log(false, "Server: room \"" + r.name + "\" starts in " + std::to_string(options_.startDelayMs) + " ms");
    // The message carries a delay and not a time of day, so it means the same whatever a client's
    // clock shows.
    sendToRoom(r, 0, Kind::StartAt, {{"in", options_.startDelayMs}});
}

// The order of finishing is the order in which this server accepts the finishes. A refusal is
// answered with its reason and not just dropped.
void RoomShard::onFinish(Client& c, long long reportedMs) {
    Room& r = *c.room;
    auto refuse = [&](const std::string& why) {
        log(true, "Server: refused the finish of client " + std::to_string(c.id) + ": " + why);
        send(c, Kind::FinishRefused, {{"reason", why}});
    };
    if (!r.racing) return refuse("the race has not started");
    if (std::find(r.finishOrder.begin(), r.finishOrder.end(), c.id) != r.finishOrder.end())
        return refuse("already finished");
    // Negative during the countdown: 1.5 s before the start it is -1.5, and with 0.35 s of slack
    // still below a least time of 0, so the finish is refused.
    double elapsed = std::chrono::duration<double>(Clock::now() - r.startAt).count();
    double least = minRaceSeconds();
    // The server's own clock decides; the reported time only has to agree with the course too.
    if (elapsed + options_.poseSlackSeconds < least ||
        reportedMs / 1000.0 + options_.poseSlackSeconds < least)
        return refuse("faster than the course allows");
    if (options_.finishLineZ > 0) {
        auto it = std::find_if(r.objects.begin(), r.objects.end(),
                               [&](const NetObject& o) { return o.owner == c.id; });
        // Judged by the last accepted pose of the client's first object, with 10 units to spare:
        // for a line at 3000, 2990 passes and 2989 does not.
        if (it == r.objects.end() || it->pose.position[2] < options_.finishLineZ - 10)
            return refuse("the racer is not at the finish line");
    }
    r.finishOrder.push_back(c.id);
    log(false, "Server: client " + std::to_string(c.id) + " finished " +
                   std::to_string(r.finishOrder.size()) + " in room \"" + r.name + "\"");
    sendResult(r);
}

// Each Result carries the whole order so far and so replaces the one before. Finishers who have
// left stay in the order, while the count is of those who still have a place.
void RoomShard::sendResult(Room& r) {
    json order = json::array();
    for (uint32_t id : r.finishOrder) order.push_back(id);
    sendToRoom(r, 0, Kind::Result,
               {{"order", order}, {"count", std::max<int>(1, static_cast<int>(r.players.size()))}});
}

// Goes by name alone, so the first room of that name answers, whatever its version.
std::vector<uint32_t> RoomShard::finishOrder(const std::string& room) const {
    for (auto& r : rooms_)
        if (r->name == room) return r->finishOrder;
    return {};
}

void RoomShard::fail(Client& c, Operation op, short code, const std::string& message) {
    send(c, Kind::RequestFailed, {{"op", static_cast<int>(op)}, {"code", code}, {"msg", message}});
}

void RoomShard::send(const Client& c, Kind kind, json fields, bool reliable) {
    std::vector<uint8_t> bytes = encode(kind, std::move(fields));
    ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(),
                                       reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
    // On success ENet owns the packet and frees it. When the peer cannot take it, for instance
    // because it is closing, it is still ours to free; the caller is not told.
    if (p && enet_peer_send(c.peer, reliable ? kReliableChannel : kStateChannel, p) != 0)
        enet_packet_destroy(p);
}

// Numbers without a Client, those of players who are away, are skipped. An `except` of 0 reaches
// everyone. Each player gets a packet of its own, unlike in relayState(), which shares one.
void RoomShard::sendToRoom(const Room& r, uint32_t except, Kind kind, const json& fields, bool reliable) {
    for (uint32_t id : r.players)
        if (id != except)
            if (Client* other = clientById(id)) send(*other, kind, fields, reliable);
}

namespace {
// Each room is a short array whose positions carry the meaning, such as ["Room 1-3", 1, 2] for one
// player of two.
json roomsField(const std::vector<RoomInfo>& rooms) {
    json list = json::array();
    for (const RoomInfo& r : rooms) list.push_back(json::array({r.name, r.playerCount, r.maxPlayers}));
    return list;
}
}  // namespace

void RoomShard::sendRoomList(const Client& c) {
    send(c, Kind::RoomList, {{"rooms", roomsField(directory_.list(c.version, kMaxListedRooms))}});
}

void RoomShard::flushRoomLists(Clock::time_point now) {
    // With 0.5 s between lists an overloaded shard waits 2 s.
    double every = options_.roomListSeconds * (overloaded_ ? 4 : 1);
    if (std::chrono::duration<double>(now - listedAt_).count() < every) return;
    // Read before the changes are gathered: what another shard changes in between comes after this
    // mark and is picked up by the next round.
    uint64_t mark = directory_.mark();
    // listedAt_ is left alone here, so the first change after a quiet time goes out without a
    // further wait.
    if (mark == listedMark_) return;
    listedAt_ = now;
    // What changed, once for each game version the lobby holds; a whole list for a lobby that fell
    // too far behind or has too much to hear at once.
    std::map<std::string, std::optional<json>> changes;
    for (auto& [id, c] : clients_) {
        if (!c->inLobby || c->room) continue;
        // The first client of a version works out its changes and the others reuse them. No value
        // means that the whole list is needed, while an empty array means nothing to tell this
        // version.
        auto [it, fresh] = changes.try_emplace(c->version);
        if (fresh) {
            std::vector<RoomInfo> changed;
            if (directory_.changesSince(listedMark_, c->version, changed) && changed.size() <= kMaxListedRooms)
                it->second = roomsField(changed);
        }
        if (!it->second)
            sendRoomList(*c);
        else if (!it->second->empty())
            send(*c, Kind::RoomChanges, {{"rooms", *it->second}});
    }
    listedMark_ = mark;
}

// The pointer holds until the room closes, which removePlayer() does when the last player goes.
RoomShard::Room* RoomShard::findRoom(const std::string& name, const std::string& version) {
    for (auto& r : rooms_)
        if (r->name == name && r->version == version) return r.get();
    return nullptr;
}

// Null for 0, for a player who is away and for a client that is gone. The senders and the queue
// rely on this instead of keeping pointers.
RoomShard::Client* RoomShard::clientById(uint32_t id) {
    auto it = clients_.find(id);
    return it == clients_.end() ? nullptr : it->second.get();
}

// This shard's rooms alone, with players who are away counted in.
std::vector<RoomInfo> RoomShard::rooms() const {
    std::vector<RoomInfo> out;
    for (auto& r : rooms_) out.push_back({r->name, static_cast<int>(r->players.size()), r->maxPlayers});
    return out;
}

}  // namespace engine::net
