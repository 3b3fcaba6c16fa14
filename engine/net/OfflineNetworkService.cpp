/*
 * Plays the room service inside the process: a connected flag and one optional room are its whole
 * state. Requests check that state, change it at once and post the matching answers, which the
 * game hears at the next dispatch. Connecting must come first, then entering a room, and only then
 * can objects be created; level loads go straight to the runtime without either.
 */
#include "engine/net/OfflineNetworkService.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine::net {

namespace {
// The service's failure code for a request it cannot serve.
constexpr short kOperationNotAllowed = -3;
}  // namespace

// Guards the requests that need a connection; a refusal is logged and posts no answer.
bool OfflineNetworkService::ready(const char* request) const {
    if (connected_) return true;
    Log::warning(std::string("Network: ") + request + " needs a connection");
    return false;
}

bool OfflineNetworkService::connectUsingSettings() {
    if (!offlineMode()) {
        Log::warning("Network: no online service in this build; connect in offline mode");
        // The caller gets both the false result and, at the next dispatch, the disconnect answer.
        post([](NetworkCallbacks& c) { c.onDisconnected("no online service"); });
        return false;
    }
    // Connecting again while connected starts over: the room is left and the connection answers again.
    connected_ = true;
    room_.reset();
    post([](NetworkCallbacks& c) { c.onConnectedToMaster(); });
    return true;
}

void OfflineNetworkService::disconnect() {
    if (!connected_) return;
    connected_ = false;
    room_.reset();
    // Has to come before the post below, or the disconnect answer would be dropped with the stale
    // ones.
    dropAnswers();
    post([](NetworkCallbacks& c) { c.onDisconnected("disconnected by the client"); });
}

bool OfflineNetworkService::joinLobby() {
    if (!ready("joining the lobby")) return false;
    post([](NetworkCallbacks& c) { c.onJoinedLobby(); });
    // There are no other rooms offline, so the lobby list is answered as empty.
    post([](NetworkCallbacks& c) { c.onRoomListUpdate({}); });
    return true;
}

// Shared end of creating and joining. The room state is set here at once, so inRoom() is already
// true before onJoinedRoom arrives; onCreatedRoom is posted first to keep that order for the game.
bool OfflineNetworkService::enterRoom(const std::string& name, int maxPlayers, bool created) {
    if (!ready("entering a room")) return false;
    if (room_) {
        post([](NetworkCallbacks& c) { c.onJoinRoomFailed(kOperationNotAllowed, "already in a room"); });
        return false;
    }
    // An unnamed room gets the offline name, and this client is its one player. Joining passes 0
    // as the largest number of players.
    room_ = RoomInfo{name.empty() ? kOfflineRoomName : name, 1, maxPlayers};
    if (created) post([](NetworkCallbacks& c) { c.onCreatedRoom(); });
    post([](NetworkCallbacks& c) { c.onJoinedRoom(); });
    return true;
}

bool OfflineNetworkService::createRoom(const std::string& name, int maxPlayers) {
    return enterRoom(name, maxPlayers, true);
}

// Offline there is no other room to join: the named or random room is made for this client.
bool OfflineNetworkService::joinRoom(const std::string& name) {
    return enterRoom(name, 0, true);
}

bool OfflineNetworkService::joinRandomRoom() {
    return enterRoom(kOfflineRoomName, 0, true);
}

bool OfflineNetworkService::leaveRoom() {
    if (!room_) return false;
    room_.reset();
    post([](NetworkCallbacks& c) { c.onLeftRoom(); });
    return true;
}

bool OfflineNetworkService::loadLevel(const std::string& sceneName) {
    return runtime().loadScene(sceneName);
}

bool OfflineNetworkService::loadLevel(int buildIndex) {
    return runtime().loadScene(buildIndex);
}

SceneObject* OfflineNetworkService::instantiate(const std::string& templateName, const vec3& position,
                                                const quat& rotation, int) {
    // Keeps the rule of an online room: objects belong to a room, so the request fails with null
    // outside one.
    if (!room_) {
        Log::error("Network: objects can be created only inside a room (" + templateName + ")");
        return nullptr;
    }
    return runtime().instantiate(networkTemplatePath(templateName), position, rotation);
}

}  // namespace engine::net
