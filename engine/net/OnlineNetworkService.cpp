/*
 * Talks to the room server over ENet and falls back to the offline form while offline mode is on.
 * Requests are sent as messages; poll() reads the replies, and handle() updates the room state and
 * posts answers for the next dispatch. The link goes from Idle through Connecting or Moving to
 * Welcomed, and requests need Welcomed. A lost connection in a room is reopened with a token while
 * the game keeps its room and objects. Spawns and poses that arrive during a scene load wait in
 * held_ until sceneLoaded() replays them.
 */
#include "engine/net/OnlineNetworkService.h"

#include <enet/enet.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/net/NetworkView.h"
#include "engine/net/ServerAddress.h"

namespace engine::net {

using namespace protocol;
using nlohmann::json;

namespace {
// Enough for a busy frame; the rest waits for the next one rather than stalling this frame.
constexpr int kMaxEventsPerPoll = 512;
// ENet's own time-outs, in milliseconds: give up on a silent server within a few seconds.
constexpr enet_uint32 kTimeoutLimit = 32, kTimeoutMinimum = 2000, kTimeoutMaximum = 6000;
}  // namespace

OnlineNetworkService::OnlineNetworkService(Runtime& runtime) : OfflineNetworkService(runtime) {}

OnlineNetworkService::~OnlineNetworkService() {
    closeLink();
}

// Closes the socket but keeps the room state, which a rejoin still needs. With tellServer the peer
// is told kLeaving; without it the peer is reset silently, so the server is not told that the
// player left.
void OnlineNetworkService::dropSocket(bool tellServer) {
    if (host_) {
        if (peer_ && tellServer) enet_peer_disconnect_now(peer_, kLeaving);
        if (peer_ && !tellServer) enet_peer_reset(peer_);
        enet_host_flush(host_);
        enet_host_destroy(host_);
    }
    // Cleared because poll() and send() take a null pointer as "no link".
    host_ = nullptr;
    peer_ = nullptr;
}

// Ends the link and resets the state tied to it. Scene objects and queued answers are left alone,
// so callers that end a session call removeAllRemoteObjects() first, and disconnect() also drops
// the answers.
void OnlineNetworkService::closeLink() {
    dropSocket(true);
    link_ = Link::Idle;
    rejoining_ = false;
    rejoinToken_.clear();
    actor_ = master_ = 0;
    room_.reset();
    inLobby_ = false;
    announced_ = quietLobbyJoin_ = false;
    movingRoom_.clear();
    movingOp_ = kMoveOnly;
    movesInARow_ = 0;
    holding_ = false;
    held_.clear();
    localViews_.clear();
}

bool OnlineNetworkService::setOfflineMode(bool on) {
    // The base check looks at isConnected(), which is false while the link is still being opened;
    // this one refuses the switch then too.
    if (link_ != Link::Idle && on != offlineMode()) {
        Log::warning("Network: offline mode can only change while disconnected");
        return false;
    }
    return OfflineNetworkService::setOfflineMode(on);
}

bool OnlineNetworkService::connectUsingSettings() {
    if (!online()) return OfflineNetworkService::connectUsingSettings();
    // Connecting again starts over, as the offline form does.
    closeLink();
    // Answers of the earlier connection must not reach the game as if they came from the new one.
    dropAnswers();
    auto fail = [this](const std::string& logLine, const std::string& cause) {
        Log::warning("Network: " + logLine);
        post([cause](NetworkCallbacks& c) { c.onDisconnected(cause); });
        return false;
    };
    std::string error;
    auto address = ServerAddress::fromSettings(error);
    if (!address) return fail(error + "; connect in offline mode", "no online service");
    // Checked before a socket is opened, as the version goes out with the first message.
    if (gameVersion().size() > kMaxVersionLength) return fail("game version too long", "bad game version");
    std::string logLine, cause;
    if (!openLink(*address, logLine, cause)) return fail(logLine, cause);
    link_ = Link::Connecting;
    movesInARow_ = 0;
    Log::info("Network: connecting to " + address->toString());
    return true;
}

// Opens a socket and starts a connection; true means only that the attempt began. Its outcome
// comes later in poll(), as an ENet event or through the deadline. The caller sets link_
// afterwards, because that decides which greeting is sent. On failure logLine is for the log and
// cause for the game.
bool OnlineNetworkService::openLink(const ServerAddress& address, std::string& logLine, std::string& cause) {
    cause = "no online service";
    if (!library_.ready()) {
        logLine = "the network library could not start";
        return false;
    }
    ENetAddress to{};
    if (enet_address_set_host(&to, address.host.c_str()) != 0) {
        logLine = "cannot resolve server '" + address.host + "'";
        cause = "server not found";
        return false;
    }
    to.port = address.port;
    // No address to bind and room for one peer: a pure client socket.
    host_ = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
    if (!host_) {
        logLine = "cannot open a socket";
        return false;
    }
    peer_ = enet_host_connect(host_, &to, kChannelCount, 0);
    if (!peer_) {
        closeLink();
        logLine = "cannot start a connection to " + address.toString();
        return false;
    }
    enet_peer_timeout(peer_, kTimeoutLimit, kTimeoutMinimum, kTimeoutMaximum);
    // Kept for retryRejoin(), and for a move that names no host.
    address_ = address;
    connectDeadline_ = std::chrono::steady_clock::now() +
                       std::chrono::milliseconds(static_cast<long long>(connectTimeoutSeconds * 1000));
    return true;
}

// Follows the server's order to go on to another address. The link is closed and opened anew,
// while the pending request and the lobby state are carried across, so that the Welcome there can
// repeat them without the game noticing.
void OnlineNetworkService::moveTo(const json& move) {
    // A server that keeps sending the client on is broken or hostile.
    if (++movesInARow_ > 4) {
        Log::warning("Network: moved too often; giving up");
        closeLink();
        post([](NetworkCallbacks& c) { c.onDisconnected("could not reach the server"); });
        return;
    }
    // The new address is copied out before closeLink() runs, and an empty host means the machine
    // this client is already connected to, at another port.
    ServerAddress to{move["host"].get<std::string>(), static_cast<uint16_t>(move["port"].get<int>())};
    if (to.host.empty()) to.host = address_.host;
    // closeLink() wipes these, so they are saved and put back. Without announced_ the game would
    // hear onConnectedToMaster again after each move, and without the count the limit above could
    // not be reached.
    bool lobby = inLobby_, announced = announced_;
    int moves = movesInARow_;
    closeLink();
    movingRoom_ = move["room"].get<std::string>();
    movingOp_ = move["op"].get<int>();
    inLobby_ = lobby;
    announced_ = announced;
    movesInARow_ = moves;
    std::string logLine, cause;
    if (!openLink(to, logLine, cause)) {
        Log::warning("Network: " + logLine);
        post([cause](NetworkCallbacks& c) { c.onDisconnected(cause); });
        return;
    }
    // Makes poll() greet with HelloMoved instead of Hello once the connection stands.
    link_ = Link::Moving;
    Log::info("Network: going on to " + to.toString());
}

void OnlineNetworkService::disconnect() {
    if (!online() || link_ == Link::Idle) {
        OfflineNetworkService::disconnect();
        return;
    }
    // The copies go first, then the link, then the stale answers; the disconnect answer is posted
    // last so that dropAnswers() does not take it away.
    removeAllRemoteObjects();
    closeLink();
    dropAnswers();
    post([](NetworkCallbacks& c) { c.onDisconnected("disconnected by the client"); });
}

bool OnlineNetworkService::isConnected() const {
    return online() ? link_ == Link::Welcomed : OfflineNetworkService::isConnected();
}

bool OnlineNetworkService::canRequest(const char* request) const {
    if (link_ == Link::Welcomed) return true;
    Log::warning(std::string("Network: ") + request + " needs a connection");
    return false;
}

// Encodes a message and queues it on one of two channels. Reliable messages arrive in order; the
// others are unsequenced and may be lost or overtaken, which suits poses that a newer one
// replaces. Without a peer the message is silently dropped.
void OnlineNetworkService::send(Kind kind, json fields, bool reliable) {
    if (!peer_) return;
    std::vector<uint8_t> bytes = encode(kind, std::move(fields));
    ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(),
                                       reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
    // ENet owns the packet once it is queued; after a failed send it still belongs to this code
    // and must be freed here.
    if (p && enet_peer_send(peer_, reliable ? kReliableChannel : kStateChannel, p) != 0)
        enet_packet_destroy(p);
}

// Sends the bytes as they stand, without encode(), and flushes at once instead of waiting for the
// end of poll().
bool OnlineNetworkService::sendRawUnchecked(const std::vector<uint8_t>& bytes) {
    if (!peer_ || link_ == Link::Idle) return false;
    ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    if (!p) return false;
    if (enet_peer_send(peer_, kReliableChannel, p) != 0) {
        enet_packet_destroy(p);
        return false;
    }
    enet_host_flush(host_);
    return true;
}

bool OnlineNetworkService::joinLobby() {
    if (!online()) return OfflineNetworkService::joinLobby();
    if (!canRequest("joining the lobby")) return false;
    // Remembered so that a move to another server joins the lobby there again.
    inLobby_ = true;
    send(Kind::JoinLobby);
    return true;
}

bool OnlineNetworkService::createRoom(const std::string& name, int maxPlayers) {
    if (!online()) return OfflineNetworkService::createRoom(name, maxPlayers);
    if (!canRequest("creating a room")) return false;
    if (room_) {
        post([](NetworkCallbacks& c) { c.onCreateRoomFailed(kNotAllowed, "already in a room"); });
        return false;
    }
    if (!validRoomName(name)) {
        post([](NetworkCallbacks& c) {
            c.onCreateRoomFailed(kInvalidRequest, "room name too long or not printable");
        });
        return false;
    }
    // The size is kept within 0 to 255: 300 is sent as 255 and -1 as 0.
    send(Kind::CreateRoom, {{"name", name}, {"max", std::max(0, std::min(maxPlayers, 255))}});
    return true;
}

bool OnlineNetworkService::joinRoom(const std::string& name) {
    if (!online()) return OfflineNetworkService::joinRoom(name);
    if (!canRequest("joining a room")) return false;
    if (room_) {
        post([](NetworkCallbacks& c) { c.onJoinRoomFailed(kNotAllowed, "already in a room"); });
        return false;
    }
    if (!validRoomName(name)) {
        // No room can carry such a name, so the answer is that of a missing room, given without
        // asking the server.
        post([](NetworkCallbacks& c) { c.onJoinRoomFailed(kRoomMissing, "Game does not exist"); });
        return false;
    }
    send(Kind::JoinRoom, {{"name", name}});
    return true;
}

bool OnlineNetworkService::joinRandomRoom() {
    if (!online()) return OfflineNetworkService::joinRandomRoom();
    if (!canRequest("joining a random room")) return false;
    if (room_) {
        post([](NetworkCallbacks& c) { c.onJoinRandomFailed(kNotAllowed, "already in a room"); });
        return false;
    }
    send(Kind::JoinRandom);
    return true;
}

bool OnlineNetworkService::leaveRoom() {
    if (!online()) return OfflineNetworkService::leaveRoom();
    if (!room_ || link_ != Link::Welcomed) return false;
    // The room stays set until the server answers with Left, so inRoom() is still true right after
    // this call.
    send(Kind::LeaveRoom);
    return true;
}

bool OnlineNetworkService::inRoom() const {
    return online() ? room_.has_value() : OfflineNetworkService::inRoom();
}

std::optional<RoomInfo> OnlineNetworkService::currentRoom() const {
    return online() ? room_ : OfflineNetworkService::currentRoom();
}

int OnlineNetworkService::playerCount() const {
    if (!online()) return OfflineNetworkService::playerCount();
    return room_ ? room_->playerCount : 0;
}

bool OnlineNetworkService::isMasterClient() const {
    if (!online()) return OfflineNetworkService::isMasterClient();
    // Without the test for 0 a client that has no number yet would match an unset master, since
    // both start over at 0.
    return room_ && actor_ != 0 && master_ == actor_;
}

// Starts the local load and, in a room, sets holding_. From then on handle() queues spawns and
// poses in held_, because objects built now would land in the scene about to be replaced;
// sceneLoaded() ends the wait. A load that fails to start leaves holding_ unchanged.
bool OnlineNetworkService::requestSceneLoad(const std::string& sceneName) {
    if (!runtime().loadScene(sceneName)) return false;
    // What arrives from now on belongs to the scene being loaded.
    if (room_) holding_ = true;
    return true;
}

bool OnlineNetworkService::loadLevel(const std::string& sceneName) {
    if (!online() || !room_) return OfflineNetworkService::loadLevel(sceneName);
    if (!runtime().sceneByName(sceneName)) return requestSceneLoad(sceneName);  // logs the unknown scene
    // The master tells the room and then loads by itself, without waiting for a reply. For other
    // clients the load stays local. A name that cannot be sent is logged, and the master still
    // goes there.
    if (isMasterClient() && automaticallySyncScene()) {
        if (validSceneName(sceneName))
            send(Kind::LoadLevel, {{"scene", sceneName}});
        else
            Log::warning("Network: scene name '" + sceneName + "' cannot be sent to the room");
    }
    return requestSceneLoad(sceneName);
}

bool OnlineNetworkService::loadLevel(int buildIndex) {
    if (!online() || !room_) return OfflineNetworkService::loadLevel(buildIndex);
    const auto& list = runtime().buildList();
    // An index outside the list is left to the runtime to answer, so that the list is not read out
    // of bounds below.
    if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) return runtime().loadScene(buildIndex);
    return loadLevel(list[static_cast<size_t>(buildIndex)].name);
}

// Builds the object here first, under an identity announced through creatingView(), and then sends
// the room a message from which the others build their copies. The object is returned at once; no
// reply from the server is awaited.
SceneObject* OnlineNetworkService::instantiate(const std::string& templateName, const vec3& position,
                                               const quat& rotation, int group) {
    if (!online() || !room_)
        return OfflineNetworkService::instantiate(templateName, position, rotation, group);
    if (!validTemplateName(templateName)) {
        Log::error("Network: '" + templateName + "' cannot name a networked template");
        return nullptr;
    }
    long long number = nextNumber_;
    // Has to be set before the build, because the new NetworkView reads it during creation, and
    // cleared straight after, or the next object created by other means would take the same
    // identity.
    setCreatingView(ViewIdentity{actor_, number, true, playerName()});
    SceneObject* o = runtime().instantiate(networkTemplatePath(templateName), position, rotation);
    setCreatingView(std::nullopt);
    if (!o) return nullptr;
    // A number is used up only by an object that exists; a failed build leaves it for the next.
    ++nextNumber_;
    // Only objects with a NetworkView are entered for sendPoses(); one without it is still created
    // in the room, but sends no poses.
    if (auto* view = o->getComponent<NetworkView>()) localViews_[number] = Ref<NetworkView>(view);
    Pose pose;
    // The requested pose is sent, not the one the object has now, which its components may have
    // changed during creation.
    for (int i = 0; i < 3; ++i) pose.position[i] = position[i];
    pose.rotation[0] = rotation.w;
    pose.rotation[1] = rotation.x;
    pose.rotation[2] = rotation.y;
    pose.rotation[3] = rotation.z;
    json fields = poseToJson(pose);
    fields.erase("vel");
    fields.erase("anim");
    fields["n"] = number;
    fields["tpl"] = templateName;
    fields["group"] = std::max(0, std::min(group, 255));
    fields["name"] = playerName();
    send(Kind::Instantiate, fields);
    return o;
}

bool OnlineNetworkService::sendReady() {
    if (!online() || !room_ || link_ != Link::Welcomed) return false;
    send(Kind::Ready);
    return true;
}

bool OnlineNetworkService::reportFinish(double seconds) {
    if (!online() || !room_ || link_ != Link::Welcomed) return false;
    // Whole milliseconds, cut and not rounded: 83.4567 s becomes 83456. Negative times become 0,
    // and long ones stop at kMaxRaceMs.
    double ms = std::clamp(seconds * 1000.0, 0.0, static_cast<double>(kMaxRaceMs));
    send(Kind::Finish, {{"ms", static_cast<long long>(ms)}});
    return true;
}

// One network step: give up on an overdue connection, read what arrived, then send poses and
// flush. A link that ends here posts onDisconnected, which the dispatch after this call delivers.
void OnlineNetworkService::poll() {
    if (!host_) return;
    // ENet keeps trying for much longer; a player waiting on "Connecting..." should hear sooner.
    if (connecting() && std::chrono::steady_clock::now() > connectDeadline_) {
        // While going back to a room, an overdue attempt is replaced by a new one until the time
        // for rejoining is used up.
        if (rejoining_ && retryRejoin()) return;
        Log::warning("Network: could not reach the server");
        removeAllRemoteObjects();
        closeLink();
        post([](NetworkCallbacks& c) { c.onDisconnected("could not reach the server"); });
        return;
    }
    ENetEvent event;
    // A time-out of 0 means poll() does not wait for traffic. host_ is tested again in each round
    // because handle() may close the link or, after a move, put a new socket in its place.
    for (int i = 0; i < kMaxEventsPerPoll && host_ && enet_host_service(host_, &event, 0) > 0; ++i) {
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT:
                send(link_ == Link::Moving ? Kind::HelloMoved : Kind::Hello, {{"v", gameVersion()}});
                break;
            case ENET_EVENT_TYPE_DISCONNECT: {
                // A lost connection in a room is a place kept there for a while: go back to it.
                if (room_ && !rejoinToken_.empty() && event.data != kLeaving &&
                    (rejoining_ ? retryRejoin() : startRejoin()))
                    return;
                // Must be chosen before closeLink(), which resets the link state that connecting()
                // reports.
                std::string cause = connecting() ? "could not reach the server" : "connection lost";
                Log::warning("Network: " + cause);
                removeAllRemoteObjects();
                closeLink();
                post([cause](NetworkCallbacks& c) { c.onDisconnected(cause); });
                return;
            }
            case ENET_EVENT_TYPE_RECEIVE: {
                std::string reason;
                auto m = decode(event.packet->data, event.packet->dataLength, From::Server, reason);
                // Freed before the message is handled, so the decoded message must hold its own
                // data and not point into the packet.
                enet_packet_destroy(event.packet);
                if (!m) {
                    ++dropped_;
                    Log::warning("Network: dropped a packet from the server: " + reason);
                    break;
                }
                handle(*m);
                break;
            }
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    }
    sendPoses();
    // Sends the queued messages now instead of at the next poll; the handlers above may have
    // closed the host.
    if (host_) enet_host_flush(host_);
}

// Applies one decoded server message. State changes take effect here at once, while the game's
// callbacks are posted, so by the time a handler runs the state may already include later messages
// of the same poll.
void OnlineNetworkService::handle(const Message& m) {
    const json& b = m.body;
    // Until the server has answered the greeting, only its three possible answers count: welcome,
    // refusal or a move.
    if (connecting() && m.kind != Kind::Welcome && m.kind != Kind::Refused && m.kind != Kind::Move) {
        ++dropped_;
        Log::warning(std::string("Network: dropped ") + kindName(m.kind) + " before the welcome");
        return;
    }
    switch (m.kind) {
        // Gives this client its number and then resumes what was under way: a rejoin, or the lobby
        // and room requests carried over a move. With no room request pending the chain of moves
        // is over and its count returns to 0; otherwise it runs on until the join succeeds or
        // fails.
        case Kind::Welcome: {
            if (link_ == Link::Welcomed) break;
            link_ = Link::Welcomed;
            actor_ = b["id"].get<int>();
            if (!announced_) {
                announced_ = true;
                post([](NetworkCallbacks& c) { c.onConnectedToMaster(); });
            }
            if (rejoining_) {
                // Uses the number saved by startRejoin(), as actor_ has just been overwritten with
                // the one of this new connection. Nothing else is asked for until the server
                // answers.
                send(Kind::Rejoin, {{"room", room_->name}, {"id", rejoinActor_}, {"token", rejoinToken_}});
                break;
            }
            // What the game asked for before a move; it hears the answers from here.
            if (inLobby_) {
                quietLobbyJoin_ = true;
                send(Kind::JoinLobby);
            }
            // A random room that filled on the way is no reason to fail: the new place picks again.
            if (movingOp_ == static_cast<int>(Operation::JoinRandom))
                send(Kind::JoinRandom);
            else if (!movingRoom_.empty())
                send(Kind::JoinRoom, {{"name", movingRoom_}});
            else
                movesInARow_ = 0;
            break;
        }
        case Kind::Move:
            moveTo(b);
            return;
        case Kind::Refused: {
            std::string reason = b["reason"].get<std::string>();
            Log::warning("Network: the server refused: " + reason);
            removeAllRemoteObjects();
            closeLink();
            post([reason](NetworkCallbacks& c) { c.onDisconnected(reason); });
            break;
        }
        case Kind::LobbyJoined:
            // After a move the lobby goes on; the game joined it once.
            if (quietLobbyJoin_)
                quietLobbyJoin_ = false;
            else
                post([](NetworkCallbacks& c) { c.onJoinedLobby(); });
            break;
        case Kind::RoomList:
            // A full list replaces the known rooms; RoomChanges below is applied on top of them.
            lobbyRooms_.clear();
            applyRoomChanges(b["rooms"]);
            break;
        case Kind::RoomChanges:
            applyRoomChanges(b["rooms"]);
            break;
        case Kind::Joined:
            // Back in the old room: only the numbers are refreshed. No callback is posted, because
            // the game was not told of the loss and still has its room and objects.
            if (rejoining_) {
                rejoining_ = false;
                movesInARow_ = 0;
                actor_ = b["id"].get<int>();
                master_ = b["master"].get<int>();
                room_->playerCount = b["count"].get<int>();
                Log::info("Network: back in room \"" + room_->name + "\"");
                break;
            }
            enterRoom(b);
            break;
        case Kind::RequestFailed: {
            auto code = static_cast<short>(b["code"].get<int>());
            std::string msg = b["msg"].get<std::string>();
            auto op = static_cast<Operation>(b["op"].get<int>());
            // The place in the room could not be had again, so the loss hidden from the game until
            // now is reported as a lost connection.
            if (rejoining_) {
                Log::warning("Network: the room is gone: " + msg);
                removeAllRemoteObjects();
                closeLink();
                post([](NetworkCallbacks& c) { c.onDisconnected("connection lost"); });
                break;
            }
            // A join-random sent on to another place asked there by the room's name.
            if (op == Operation::Join && movingOp_ == static_cast<int>(Operation::JoinRandom))
                op = Operation::JoinRandom;
            // The request carried over a move is settled, and a later Welcome must not repeat it.
            movingRoom_.clear();
            movingOp_ = kMoveOnly;
            movesInARow_ = 0;
            switch (op) {
                case Operation::Create:
                    post([code, msg](NetworkCallbacks& c) { c.onCreateRoomFailed(code, msg); });
                    break;
                case Operation::Join:
                    post([code, msg](NetworkCallbacks& c) { c.onJoinRoomFailed(code, msg); });
                    break;
                case Operation::JoinRandom:
                    post([code, msg](NetworkCallbacks& c) { c.onJoinRandomFailed(code, msg); });
                    break;
            }
            break;
        }
        case Kind::PlayerEntered: {
            if (!room_) break;
            room_->playerCount = b["count"].get<int>();
            int id = b["id"].get<int>();
            post([id](NetworkCallbacks& c) { c.onPlayerEnteredRoom(id); });
            break;
        }
        case Kind::PlayerLeft: {
            if (!room_) break;
            room_->playerCount = b["count"].get<int>();
            // The leaving player may have been the master, so the server names the present one
            // with each departure.
            master_ = b["master"].get<int>();
            int id = b["id"].get<int>();
            removeObjectsOf(id);
            post([id](NetworkCallbacks& c) { c.onPlayerLeftRoom(id); });
            break;
        }
        case Kind::PlayerReady: {
            if (!room_) break;
            int id = b["id"].get<int>();
            post([id](NetworkCallbacks& c) { c.onPlayerReady(id); });
            break;
        }
        case Kind::StartAt: {
            if (!room_) break;
            // The server's delay less the half round trip it took to get here.
            double seconds = b["in"].get<int>() / 1000.0 - (peer_ ? peer_->roundTripTime / 2000.0 : 0.0);
            // A delay of 3000 ms with a round trip of 80 ms gives 3.0 - 0.04 = 2.96 s. A message
            // that took longer than the delay starts the race at once.
            seconds = std::max(0.0, seconds);
            post([seconds](NetworkCallbacks& c) { c.onRaceStartAt(seconds); });
            break;
        }
        case Kind::Result: {
            if (!room_) break;
            std::vector<int> order;
            for (const json& id : b["order"]) order.push_back(id.get<int>());
            int players = b["count"].get<int>();
            post([order, players](NetworkCallbacks& c) { c.onRaceResult(order, players); });
            break;
        }
        case Kind::FinishRefused: {
            std::string reason = b["reason"].get<std::string>();
            Log::warning("Network: the server refused this finish: " + reason);
            post([reason](NetworkCallbacks& c) { c.onFinishRefused(reason); });
            break;
        }
        case Kind::Left:
            // Without the token a connection lost from here on is reported and not rejoined.
            rejoinToken_.clear();
            room_.reset();
            master_ = 0;
            removeAllRemoteObjects();
            // This client's own objects stay in the scene, but their poses are no longer sent.
            localViews_.clear();
            holding_ = false;
            held_.clear();
            post([](NetworkCallbacks& c) { c.onLeftRoom(); });
            break;
        case Kind::LevelLoad: {
            if (!room_) break;
            std::string scene = b["scene"].get<std::string>();
            // A client that does not sync scenes stays where it is, whatever the master loads.
            if (!automaticallySyncScene()) break;
            if (!runtime().sceneByName(scene)) {
                Log::warning("Network: the room loads '" + scene + "', which this build does not have");
                break;
            }
            requestSceneLoad(scene);
            break;
        }
        case Kind::Spawn:
        case Kind::RemoteState:
            if (!room_) break;
            if (holding_)
                held_.push_back(m);
            else
                handleObject(m);
            break;
        default:
            break;
    }
}

// Brings the room list up to date from entries of name, player count and largest count. A count of
// 0 removes the room, a known name is overwritten, and a new one is added while there are fewer
// than kMaxListedRooms.
void OnlineNetworkService::applyRoomChanges(const json& rooms) {
    for (const json& r : rooms) {
        RoomInfo info{r[0].get<std::string>(), r[1].get<int>(), r[2].get<int>()};
        auto at = std::find_if(lobbyRooms_.begin(), lobbyRooms_.end(),
                               [&](const RoomInfo& known) { return known.name == info.name; });
        if (info.playerCount == 0) {
            if (at != lobbyRooms_.end()) lobbyRooms_.erase(at);
        } else if (at != lobbyRooms_.end()) {
            *at = info;
        } else if (lobbyRooms_.size() < kMaxListedRooms) {
            lobbyRooms_.push_back(info);
        }
    }
    // The answer carries its own copy of the whole list, so changes read later in the same poll do
    // not alter it.
    post([rooms = lobbyRooms_](NetworkCallbacks& c) { c.onRoomListUpdate(rooms); });
}

// Begins going back to the room after a lost connection. room_, the copies and localViews_ are
// kept, because closeLink() is not called here. The end of the whole effort is fixed once, and
// retryRejoin() may open several connections before it.
bool OnlineNetworkService::startRejoin() {
    rejoining_ = true;
    rejoinActor_ = actor_;
    rejoinUntil_ = std::chrono::steady_clock::now() +
                   std::chrono::milliseconds(static_cast<long long>(rejoinSeconds * 1000));
    Log::warning("Network: connection lost; going back to room \"" + room_->name + "\"");
    return retryRejoin();
}

bool OnlineNetworkService::retryRejoin() {
    // Silent on purpose: a kLeaving would tell the server that the player gave up the place this
    // client wants back.
    dropSocket(false);
    // False tells the caller to give up, remove the copies and report the loss.
    if (std::chrono::steady_clock::now() >= rejoinUntil_) return false;
    std::string logLine, cause;
    if (!openLink(address_, logLine, cause)) return false;
    link_ = Link::Moving;
    return true;
}

// Treats a working link as if it had just been lost: the socket goes without a word to the server,
// and the client rejoins its room, or reports the loss when it has no room or token or cannot
// start over.
void OnlineNetworkService::loseLinkUnannounced() {
    if (!host_ || link_ != Link::Welcomed) return;
    if (!room_ || rejoinToken_.empty() || !startRejoin()) {
        removeAllRemoteObjects();
        closeLink();
        post([](NetworkCallbacks& c) { c.onDisconnected("connection lost"); });
    }
}

// Takes over the room the server put this client in, ends the pending request and posts
// onCreatedRoom before onJoinedRoom. A second Joined while in a room changes nothing.
void OnlineNetworkService::enterRoom(const json& b) {
    if (room_) return;
    rejoinToken_ = b["token"].get<std::string>();
    movingRoom_.clear();
    movingOp_ = kMoveOnly;
    movesInARow_ = 0;
    room_ = RoomInfo{b["room"].get<std::string>(), b["count"].get<int>(), b["max"].get<int>()};
    master_ = b["master"].get<int>();
    actor_ = b["id"].get<int>();
    // Objects made before this room are not part of it, so their poses are not sent here.
    localViews_.clear();
    if (b["created"].get<bool>()) post([](NetworkCallbacks& c) { c.onCreatedRoom(); });
    post([](NetworkCallbacks& c) { c.onJoinedRoom(); });
    // A room that already plays a level takes a newcomer there.
    std::string scene = b["scene"].get<std::string>();
    // The master is left out because it is the one who chooses the level.
    if (!scene.empty() && automaticallySyncScene() && master_ != actor_) {
        if (runtime().sceneByName(scene))
            requestSceneLoad(scene);
        else
            Log::warning("Network: the room plays '" + scene + "', which this build does not have");
    }
}

void OnlineNetworkService::handleObject(const Message& m) {
    const json& b = m.body;
    // Each owner counts its own objects, so the number alone is ambiguous: (2, 1) and (3, 1) are
    // different objects.
    ViewKey key{b["owner"].get<int>(), b["n"].get<long long>()};
    if (key.first == actor_) return;  // our own objects come back from no one
    if (m.kind == Kind::Spawn) {
        // A repeated spawn is ignored while the copy lives; if the copy is gone, for instance with
        // its scene, it is built again.
        if (auto it = remoteObjects_.find(key); it != remoteObjects_.end() && it->second) return;
        std::string tpl = b["tpl"].get<std::string>();
        // Whatever the room's master or the server says, only what this game expects is built.
        if (!validTemplateName(tpl) || !remoteTemplateAllowed(tpl)) {
            ++dropped_;
            Log::warning("Network: dropped a spawn of '" + tpl + "', which is not allowed");
            return;
        }
        Pose p = poseFromJson(b);
        // Marked as not mine before the build, so the view makes the rigid body kinematic in its
        // onCreate().
        setCreatingView(ViewIdentity{key.first, key.second, false, b["name"].get<std::string>()});
        SceneObject* o =
            runtime().instantiate(networkTemplatePath(tpl), vec3(p.position[0], p.position[1], p.position[2]),
                                  quat(p.rotation[0], p.rotation[1], p.rotation[2], p.rotation[3]));
        setCreatingView(std::nullopt);
        if (!o) {
            Log::warning("Network: cannot create '" + tpl + "' for player " + std::to_string(key.first));
            return;
        }
        remoteObjects_[key] = Ref<SceneObject>(o);
        return;
    }
    auto it = remoteObjects_.find(key);
    // A pose for an object that has no living copy here is dropped; it does not create one.
    if (it == remoteObjects_.end() || !it->second) return;
    if (auto* view = it->second->getComponent<NetworkView>()) view->applyRemotePose(poseFromJson(b));
}

void OnlineNetworkService::sceneLoaded() {
    // Objects that went with the old scene leave empty references behind; both maps are cleared of
    // them before the held messages are replayed.
    std::erase_if(localViews_, [](const auto& e) { return !e.second; });
    std::erase_if(remoteObjects_, [](const auto& e) { return !e.second; });
    if (!holding_) return;
    // Reset before the replay, since a component created there may ask for another level and set
    // it again.
    holding_ = false;
    // Moved out first because creating objects runs game code, which may call back into the
    // service and clear held_ during the walk.
    auto held = std::move(held_);
    held_.clear();
    for (const Message& m : held) handleObject(m);
}

void OnlineNetworkService::removeObjectsOf(int owner) {
    for (auto it = remoteObjects_.begin(); it != remoteObjects_.end();) {
        if (it->first.first == owner) {
            if (SceneObject* o = it->second.get()) runtime().destroy(o);
            it = remoteObjects_.erase(it);
        } else {
            ++it;
        }
    }
    // Messages still waiting for the scene go as well, or the replay would build objects for a
    // player who has left.
    std::erase_if(held_, [owner](const Message& m) { return m.body["owner"].get<int>() == owner; });
}

// Destroys the copies of other players' objects; the ones this client created are not touched.
// Messages in held_ stay, and closeLink() or the Left case clears them.
void OnlineNetworkService::removeAllRemoteObjects() {
    for (auto& [key, ref] : remoteObjects_)
        if (SceneObject* o = ref.get()) runtime().destroy(o);
    remoteObjects_.clear();
}

// Sends the poses of this client's living objects at most sendRate times a second; a rate of 0 or
// less turns it off. It pauses during a rejoin, when the server has not yet given the place back.
void OnlineNetworkService::sendPoses() {
    if (!room_ || link_ != Link::Welcomed || rejoining_ || localViews_.empty() || sendRate <= 0) return;
    auto now = std::chrono::steady_clock::now();
    // A rate of 10 means at least 0.1 s between sends. The check runs once per poll, so the real
    // gap is rounded up to whole frames.
    if (now - lastPoseSend_ < std::chrono::duration<double>(1.0 / sendRate)) return;
    lastPoseSend_ = now;
    for (auto it = localViews_.begin(); it != localViews_.end();) {
        NetworkView* view = it->second.get();
        if (!view) {
            // Views destroyed since the last send are taken out here, going on from the iterator
            // that erase returns.
            it = localViews_.erase(it);
            continue;
        }
        if (view->syncPose) {
            json fields = poseToJson(view->currentPose());
            fields["n"] = it->first;
            send(Kind::State, fields, false);
        }
        ++it;
    }
}

}  // namespace engine::net
