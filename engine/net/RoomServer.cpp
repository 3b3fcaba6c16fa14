#include "engine/net/RoomServer.h"

#include <enet/enet.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine::net {

using namespace protocol;
using nlohmann::json;

namespace {
uint32_t peerClientId(ENetPeer* peer) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(peer->data));
}

// Bare names as clients send them: "Racer" and "templates/Racer" are one template.
std::string bareTemplate(const std::string& name) {
    return name.rfind("templates/", 0) == 0 ? name.substr(10) : name;
}
}  // namespace

json RoomServer::spawnFields(const NetObject& o) {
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

RoomServer::RoomServer(RoomServerOptions options) : options_(std::move(options)) {}

RoomServer::~RoomServer() {
    stop();
}

void RoomServer::log(bool warning, const std::string& line) const {
    if (options_.log)
        options_.log(warning, line);
    else
        std::fprintf(stderr, "%s%s\n", warning ? "warning: " : "", line.c_str());
}

bool RoomServer::start(std::string& error) {
    if (host_) return true;
    if (!library_.ready()) {
        error = "the network library could not start";
        return false;
    }
    ENetAddress address{};
    if (enet_address_set_host(&address, options_.host.c_str()) != 0) {
        error = "cannot resolve listen address '" + options_.host + "'";
        return false;
    }
    address.port = options_.port;
    host_ = enet_host_create(&address, options_.maxClients, kChannelCount, 0, 0);
    if (!host_) {
        error = "cannot listen on " + options_.host + ":" + std::to_string(options_.port) +
                " (address in use or not available)";
        return false;
    }
    ENetAddress bound{};
    if (enet_socket_get_address(host_->socket, &bound) == 0)
        port_ = bound.port;
    else
        port_ = options_.port;
    log(false, "Server: listening on " + options_.host + ":" + std::to_string(port_));
    return true;
}

void RoomServer::stop() {
    if (!host_) return;
    for (auto& [id, c] : clients_) enet_peer_disconnect_now(c->peer, 0);
    enet_host_flush(host_);
    enet_host_destroy(host_);
    host_ = nullptr;
    clients_.clear();
    rooms_.clear();
}

void RoomServer::service(uint32_t timeoutMs) {
    if (!host_) return;
    ENetEvent event;
    uint32_t wait = timeoutMs;
    while (host_ && enet_host_service(host_, &event, wait) > 0) {
        wait = 0;
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT:
                onConnect(event.peer);
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                onDisconnect(event.peer);
                break;
            case ENET_EVENT_TYPE_RECEIVE: {
                Client* c = clientById(peerClientId(event.peer));
                if (c) onReceive(*c, event.packet->data, event.packet->dataLength);
                enet_packet_destroy(event.packet);
                break;
            }
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    }
    closeSilentClients();
    flushRoomLists();
    if (host_) enet_host_flush(host_);
}

void RoomServer::onConnect(ENetPeer* peer) {
    auto c = std::make_unique<Client>();
    c->id = nextClientId_++;
    c->peer = peer;
    c->connectedAt = c->refilledAt = c->dropWindow = Clock::now();
    c->tokens = options_.burst;
    peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(c->id));
    char ip[64] = "?";
    enet_address_get_host_ip(&peer->address, ip, sizeof ip);
    log(false, "Server: client " + std::to_string(c->id) + " connected from " + ip);
    clients_[c->id] = std::move(c);
}

void RoomServer::onDisconnect(ENetPeer* peer) {
    uint32_t id = peerClientId(peer);
    Client* c = clientById(id);
    peer->data = nullptr;
    if (!c) return;
    if (c->room) leaveRoom(*c, false);
    if (c->inLobby) roomListsDirty_ = true;
    log(false, "Server: client " + std::to_string(id) + " disconnected");
    clients_.erase(id);
}

void RoomServer::closeSilentClients() {
    auto now = Clock::now();
    for (auto& [id, c] : clients_)
        if (!c->welcomed &&
            std::chrono::duration<double>(now - c->connectedAt).count() > options_.helloTimeoutSeconds) {
            log(true, "Server: client " + std::to_string(id) + " never said hello; closing");
            enet_peer_disconnect(c->peer, 0);
            c->connectedAt = now;  // once per time-out, until the disconnect completes
        }
}

bool RoomServer::takeToken(Client& c) {
    auto now = Clock::now();
    double elapsed = std::chrono::duration<double>(now - c.refilledAt).count();
    c.refilledAt = now;
    c.tokens = std::min(options_.burst, c.tokens + elapsed * options_.packetsPerSecond);
    if (c.tokens < 1) return false;
    c.tokens -= 1;
    return true;
}

void RoomServer::drop(Client& c, const std::string& reason) {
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

void RoomServer::onReceive(Client& c, const uint8_t* data, size_t size) {
    if (!takeToken(c)) {
        drop(c, "over the packet rate");
        return;
    }
    std::string reason;
    auto m = decode(data, size, From::Client, reason);
    if (!m) {
        drop(c, reason);
        return;
    }
    if (!c.welcomed && m->kind != Kind::Hello) {
        drop(c, std::string(kindName(m->kind)) + " before hello");
        return;
    }
    handle(c, *m);
}

void RoomServer::handle(Client& c, const Message& m) {
    const json& b = m.body;
    switch (m.kind) {
        case Kind::Hello:
            if (c.welcomed) return drop(c, "a second hello");
            c.version = b["v"].get<std::string>();
            c.welcomed = true;
            send(c, Kind::Welcome, {{"id", c.id}});
            return;
        case Kind::JoinLobby:
            c.inLobby = true;
            send(c, Kind::LobbyJoined);
            if (!c.room) sendRoomList(c);
            return;
        case Kind::CreateRoom:
            return createRoom(c, b["name"].get<std::string>(), b["max"].get<long long>());
        case Kind::JoinRoom: {
            if (c.room) return fail(c, Operation::Join, kNotAllowed, "already in a room");
            Room* r = findRoom(b["name"].get<std::string>(), c.version);
            if (!r) return fail(c, Operation::Join, kRoomMissing, "Game does not exist");
            if (static_cast<int>(r->players.size()) >= r->maxPlayers)
                return fail(c, Operation::Join, kRoomFull, "Game full");
            return joinRoom(c, *r, false);
        }
        case Kind::JoinRandom: {
            if (c.room) return fail(c, Operation::JoinRandom, kNotAllowed, "already in a room");
            for (auto& r : rooms_)
                if (r->version == c.version && static_cast<int>(r->players.size()) < r->maxPlayers)
                    return joinRoom(c, *r, false);
            return fail(c, Operation::JoinRandom, kNoRoomFound, "No match found");
        }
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
            sendToRoom(*c.room, c.id, Kind::LevelLoad, {{"scene", scene}});
            return;
        }
        case Kind::Instantiate: {
            if (!c.room) return drop(c, "object outside a room");
            std::string tpl = b["tpl"].get<std::string>();
            if (!validTemplateName(tpl)) return drop(c, "bad template name");
            if (!templateAllowed(tpl)) return drop(c, "template '" + tpl + "' is not allowed");
            long long n = b["n"].get<long long>();
            int owned = 0;
            for (const NetObject& o : c.room->objects)
                if (o.owner == c.id) {
                    if (o.number == n) return drop(c, "object number " + std::to_string(n) + " in use");
                    ++owned;
                }
            if (owned >= kMaxObjectsPerPlayer) return drop(c, "too many objects");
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
        case Kind::State: {
            if (!c.room) return drop(c, "state outside a room");
            long long n = b["n"].get<long long>();
            // The sender names only a number; the owner is the sender itself, so it can move nothing else.
            auto it = std::find_if(c.room->objects.begin(), c.room->objects.end(),
                                   [&](const NetObject& o) { return o.owner == c.id && o.number == n; });
            if (it == c.room->objects.end())
                return drop(c, "state for object " + std::to_string(n) + " it does not own");
            Pose pose = poseFromJson(b);
            auto now = Clock::now();
            std::string why;
            if (!poseAllowed(*it, pose, now, why))
                return drop(c, "pose of object " + std::to_string(n) + " " + why);
            boundPose(pose);
            it->pose = pose;
            it->posedAt = now;
            json state = poseToJson(it->pose);
            state["owner"] = c.id;
            state["n"] = n;
            sendToRoom(*c.room, c.id, Kind::RemoteState, state, false);
            return;
        }
        default:
            return drop(c, std::string("server-only kind ") + kindName(m.kind));
    }
}

void RoomServer::createRoom(Client& c, const std::string& requested, long long maxPlayers) {
    if (c.room) return fail(c, Operation::Create, kNotAllowed, "already in a room");
    if (maxPlayers == 0) maxPlayers = kMaxPlayersPerRoom;
    if (maxPlayers < 1 || maxPlayers > kMaxPlayersPerRoom)
        return fail(c, Operation::Create, kInvalidRequest,
                    "rooms hold at most " + std::to_string(kMaxPlayersPerRoom) + " players");
    if (rooms_.size() >= options_.maxRooms)
        return fail(c, Operation::Create, kServerFull, "no room for more rooms");
    std::string name = requested;
    if (name.empty()) {
        do name = "Room " + std::to_string(nextRoomNumber_++);
        while (findRoom(name, c.version));
    } else if (findRoom(name, c.version)) {
        return fail(c, Operation::Create, kRoomNameTaken, "A room with that name already exists");
    }
    auto room = std::make_unique<Room>();
    room->name = name;
    room->version = c.version;
    room->maxPlayers = static_cast<int>(maxPlayers);
    Room& r = *room;
    rooms_.push_back(std::move(room));
    log(false, "Server: client " + std::to_string(c.id) + " created room \"" + name + "\"");
    joinRoom(c, r, true);
}

void RoomServer::joinRoom(Client& c, Room& r, bool created) {
    r.players.push_back(c.id);
    if (r.master == 0) r.master = c.id;
    c.room = &r;
    roomListsDirty_ = true;
    int count = static_cast<int>(r.players.size());
    send(c, Kind::Joined,
         {{"room", r.name},
          {"count", count},
          {"max", r.maxPlayers},
          {"master", r.master},
          {"id", c.id},
          {"created", created},
          {"scene", r.scene}});
    // Objects made before this client came, so its copy of the room is whole.
    for (const NetObject& o : r.objects) send(c, Kind::Spawn, spawnFields(o));
    sendToRoom(r, c.id, Kind::PlayerEntered, {{"id", c.id}, {"count", count}});
    if (!created) log(false, "Server: client " + std::to_string(c.id) + " joined room \"" + r.name + "\"");
}

void RoomServer::leaveRoom(Client& c, bool tellLeaver) {
    Room* r = c.room;
    if (!r) return;
    c.room = nullptr;
    std::erase(r->players, c.id);
    std::erase_if(r->objects, [&](const NetObject& o) { return o.owner == c.id; });
    roomListsDirty_ = true;
    if (tellLeaver) send(c, Kind::Left);
    if (r->players.empty()) {
        log(false, "Server: room \"" + r->name + "\" closed");
        std::erase_if(rooms_, [r](const std::unique_ptr<Room>& p) { return p.get() == r; });
        return;
    }
    if (r->master == c.id) r->master = r->players.front();
    std::erase(r->ready, c.id);
    sendToRoom(*r, 0, Kind::PlayerLeft,
               {{"id", c.id}, {"master", r->master}, {"count", static_cast<int>(r->players.size())}});
    // The one left may now be the last to finish.
    if (r->racing && !r->finishOrder.empty()) sendResult(*r);
}

bool RoomServer::templateAllowed(const std::string& name) const {
    std::string bare = bareTemplate(name);
    return std::any_of(options_.allowedTemplates.begin(), options_.allowedTemplates.end(),
                       [&](const std::string& a) { return bareTemplate(a) == bare; });
}

bool RoomServer::poseAllowed(const NetObject& o, const Pose& p, Clock::time_point now,
                             std::string& reason) const {
    const float* at = p.position;
    if (at[0] < options_.minX || at[0] > options_.maxX || at[1] < options_.minY || at[1] > options_.maxY ||
        at[2] < options_.minZ || at[2] > options_.maxZ) {
        reason = "is off the course";
        return false;
    }
    double dt = std::chrono::duration<double>(now - o.posedAt).count() + options_.poseSlackSeconds;
    double reach = options_.maxRacerSpeed * dt + 1.0;
    double forward = at[2] - o.pose.position[2];
    double sideways = std::fabs(at[0] - o.pose.position[0]);
    // Only gains are bounded: a revive moves a racer back, and back gains nothing.
    if (forward > reach || (forward > 0 && sideways > reach)) {
        reason = "moves faster than a racer can";
        return false;
    }
    return true;
}

void RoomServer::boundPose(Pose& p) const {
    double speed = std::sqrt(double(p.velocity[0]) * p.velocity[0] + double(p.velocity[1]) * p.velocity[1] +
                             double(p.velocity[2]) * p.velocity[2]);
    if (speed > options_.maxRacerSpeed)
        for (float& v : p.velocity) v = static_cast<float>(v * options_.maxRacerSpeed / speed);
    p.anim[0] = std::clamp(std::round(p.anim[0]), 0.0f, 31.0f);
    p.anim[1] = std::clamp(p.anim[1], 0.0f, options_.maxRacerSpeed);
    p.anim[2] = p.anim[2] != 0 ? 1.0f : 0.0f;
    p.anim[3] = std::clamp(std::round(p.anim[3]), 0.0f, 255.0f);
}

double RoomServer::minRaceSeconds() const {
    if (options_.minRaceSeconds >= 0) return options_.minRaceSeconds;
    return options_.maxRacerSpeed > 0 ? std::max(0.0f, options_.finishLineZ) / options_.maxRacerSpeed : 0.0;
}

void RoomServer::resetRace(Room& r) {
    r.ready.clear();
    r.racing = false;
    r.finishOrder.clear();
}

void RoomServer::onReady(Client& c) {
    Room& r = *c.room;
    if (r.racing) return drop(c, "ready while racing");
    if (std::find(r.ready.begin(), r.ready.end(), c.id) != r.ready.end()) return;
    r.ready.push_back(c.id);
    sendToRoom(r, 0, Kind::PlayerReady, {{"id", c.id}});
    // A race needs a full room: one player alone waits for an opponent.
    if (static_cast<int>(r.players.size()) < r.maxPlayers || r.ready.size() < r.players.size()) return;
    r.racing = true;
    r.startAt = Clock::now() + std::chrono::milliseconds(options_.startDelayMs);
    log(false, "Server: room \"" + r.name + "\" starts in " + std::to_string(options_.startDelayMs) + " ms");
    sendToRoom(r, 0, Kind::StartAt, {{"in", options_.startDelayMs}});
}

void RoomServer::onFinish(Client& c, long long reportedMs) {
    Room& r = *c.room;
    auto refuse = [&](const std::string& why) {
        log(true, "Server: refused the finish of client " + std::to_string(c.id) + ": " + why);
        send(c, Kind::FinishRefused, {{"reason", why}});
    };
    if (!r.racing) return refuse("the race has not started");
    if (std::find(r.finishOrder.begin(), r.finishOrder.end(), c.id) != r.finishOrder.end())
        return refuse("already finished");
    double elapsed = std::chrono::duration<double>(Clock::now() - r.startAt).count();
    double least = minRaceSeconds();
    // The server's own clock decides; the reported time only has to agree with the course too.
    if (elapsed + options_.poseSlackSeconds < least ||
        reportedMs / 1000.0 + options_.poseSlackSeconds < least)
        return refuse("faster than the course allows");
    if (options_.finishLineZ > 0) {
        auto it = std::find_if(r.objects.begin(), r.objects.end(),
                               [&](const NetObject& o) { return o.owner == c.id; });
        if (it == r.objects.end() || it->pose.position[2] < options_.finishLineZ - 10)
            return refuse("the racer is not at the finish line");
    }
    r.finishOrder.push_back(c.id);
    log(false, "Server: client " + std::to_string(c.id) + " finished " +
                   std::to_string(r.finishOrder.size()) + " in room \"" + r.name + "\"");
    sendResult(r);
}

void RoomServer::sendResult(Room& r) {
    json order = json::array();
    for (uint32_t id : r.finishOrder) order.push_back(id);
    sendToRoom(r, 0, Kind::Result,
               {{"order", order}, {"count", std::max<int>(1, static_cast<int>(r.players.size()))}});
}

std::vector<uint32_t> RoomServer::finishOrder(const std::string& room) const {
    for (auto& r : rooms_)
        if (r->name == room) return r->finishOrder;
    return {};
}

void RoomServer::fail(Client& c, Operation op, short code, const std::string& message) {
    send(c, Kind::RequestFailed, {{"op", static_cast<int>(op)}, {"code", code}, {"msg", message}});
}

void RoomServer::send(const Client& c, Kind kind, json fields, bool reliable) {
    std::vector<uint8_t> bytes = encode(kind, std::move(fields));
    ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(),
                                       reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
    if (p && enet_peer_send(c.peer, reliable ? kReliableChannel : kStateChannel, p) != 0)
        enet_packet_destroy(p);
}

void RoomServer::sendToRoom(const Room& r, uint32_t except, Kind kind, const json& fields, bool reliable) {
    for (uint32_t id : r.players)
        if (id != except)
            if (Client* other = clientById(id)) send(*other, kind, fields, reliable);
}

void RoomServer::sendRoomList(const Client& c) {
    json list = json::array();
    for (auto& r : rooms_) {
        if (r->version != c.version) continue;
        if (list.size() >= kMaxListedRooms) break;
        list.push_back(json::array({r->name, static_cast<int>(r->players.size()), r->maxPlayers}));
    }
    send(c, Kind::RoomList, {{"rooms", list}});
}

void RoomServer::flushRoomLists() {
    if (!roomListsDirty_) return;
    roomListsDirty_ = false;
    for (auto& [id, c] : clients_)
        if (c->inLobby && !c->room) sendRoomList(*c);
}

RoomServer::Room* RoomServer::findRoom(const std::string& name, const std::string& version) {
    for (auto& r : rooms_)
        if (r->name == name && r->version == version) return r.get();
    return nullptr;
}

RoomServer::Client* RoomServer::clientById(uint32_t id) {
    auto it = clients_.find(id);
    return it == clients_.end() ? nullptr : it->second.get();
}

std::vector<RoomInfo> RoomServer::rooms() const {
    std::vector<RoomInfo> out;
    for (auto& r : rooms_) out.push_back({r->name, static_cast<int>(r->players.size()), r->maxPlayers});
    return out;
}

}  // namespace engine::net
