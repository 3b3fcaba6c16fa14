#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Runtime;
class SceneObject;
}  // namespace engine

namespace engine::net {

// Who owns a networked object and which of its owner's objects it is. While the service creates an
// object (NetworkService::creatingView) the object's NetworkView takes its identity from here.
struct ViewIdentity {
    int owner = 0;          // the owning client's number in the room service; 0 offline
    long long number = 0;   // the owner's running number of the object; 0 offline
    bool mine = true;       // whether this device drives the object
    std::string ownerName;  // the owner's player name, as it came with the object
};

// One room as the lobby lists it.
struct RoomInfo {
    std::string name;
    int playerCount = 0;
    int maxPlayers = 0;
};

// Answers of the room service. A component that wants them derives from this interface and registers
// with NetworkService::addCallbackTarget. Answers are delivered on the main thread, in the network step
// of the frame (Runtime::frame, step 5), never inside the request that caused them; a handler may make new
// requests, load scenes and create or destroy objects.
class NetworkCallbacks {
public:
    virtual ~NetworkCallbacks() = default;
    virtual void onConnectedToMaster() {}
    virtual void onJoinedLobby() {}
    virtual void onRoomListUpdate(const std::vector<RoomInfo>& rooms) {}
    virtual void onCreatedRoom() {}
    virtual void onJoinedRoom() {}
    virtual void onCreateRoomFailed(short returnCode, const std::string& message) {}
    virtual void onJoinRoomFailed(short returnCode, const std::string& message) {}
    virtual void onJoinRandomFailed(short returnCode, const std::string& message) {}
    virtual void onLeftRoom() {}
    virtual void onDisconnected(const std::string& cause) {}
    // Another player came into or went out of this client's room (left, or its connection dropped).
    virtual void onPlayerEnteredRoom(int actor) {}
    virtual void onPlayerLeftRoom(int actor) {}
    // A player of the room (maybe this one) said it is ready to race.
    virtual void onPlayerReady(int actor) {}
    // Every player of the full room is ready: the race starts this many real seconds from now.
    virtual void onRaceStartAt(double secondsFromNow) {}
    // The server's order of the race so far (client numbers, first first) in a room of `players`.
    virtual void onRaceResult(const std::vector<int>& order, int players) {}
    // The server did not accept this client's finish.
    virtual void onFinishRefused(const std::string& reason) {}
};

// The room service as the game sees it: connection, lobby, rooms of a few players, level loads that the
// other clients of a room follow, and objects created on every client of a room. Implementations: the
// offline form (OfflineNetworkService, in process, no socket) and the online client
// (OnlineNetworkService, which also runs the offline form while offline mode is on). One service
// serves a runtime for its whole life (NetworkSystem), across scene loads. Main thread only.
//
// Requests answer false when they cannot even be sent (not connected, already in a room); otherwise the
// outcome arrives as a callback.
class NetworkService {
public:
    virtual ~NetworkService() = default;

    // The service of the current runtime (created on first use, offline form by default).
    static NetworkService& current();

    // ----- settings, read when connecting -----
    // Offline mode runs every request in process; it can be switched only while disconnected.
    bool offlineMode() const { return offlineMode_; }
    virtual bool setOfflineMode(bool on);
    const std::string& gameVersion() const { return gameVersion_; }
    void setGameVersion(std::string version) { gameVersion_ = std::move(version); }
    // With scene syncing on, a level load by the room's master is followed by every client of the room.
    bool automaticallySyncScene() const { return syncScene_; }
    void setAutomaticallySyncScene(bool on) { syncScene_ = on; }

    // ----- connection and rooms -----
    virtual bool connectUsingSettings() = 0;
    virtual void disconnect() = 0;
    virtual bool isConnected() const = 0;
    virtual bool joinLobby() = 0;
    virtual bool createRoom(const std::string& name, int maxPlayers) = 0;
    virtual bool joinRoom(const std::string& name) = 0;
    virtual bool joinRandomRoom() = 0;
    virtual bool leaveRoom() = 0;
    virtual bool inRoom() const = 0;
    virtual std::optional<RoomInfo> currentRoom() const = 0;
    // Players in the current room; 0 outside a room.
    virtual int playerCount() const = 0;
    virtual bool isMasterClient() const = 0;

    // ----- scenes and objects -----
    // Loads a build-list scene, replacing the current one in the next frame; the room follows when this
    // client is its master and scene syncing is on. Outside a room it is a plain local load.
    virtual bool loadLevel(const std::string& sceneName) = 0;
    virtual bool loadLevel(int buildIndex) = 0;
    // Creates a spawn template ("Racer" means "templates/Racer"; a path with '/' is used as it stands)
    // owned by this client, on every client of the room. Null when the template cannot be built.
    virtual SceneObject* instantiate(const std::string& templateName, const vec3& position,
                                     const quat& rotation, int group = 0) = 0;

    // ----- the race of a room (online only; false when nothing was sent) -----
    // This player is ready; the server names the start once the full room is.
    virtual bool sendReady() { return false; }
    // This player's racer crossed the finish line after `seconds` of race.
    virtual bool reportFinish(double seconds) { return false; }
    // This client's number in the room service (0 offline or before the welcome).
    virtual int localActor() const { return 0; }

    // The name sent with this player's objects: valid text, at most 24 bytes (cut at a character).
    const std::string& playerName() const { return playerName_; }
    void setPlayerName(const std::string& name);
    // Templates this client creates when the network asks for them; every other is refused, whatever
    // a peer sends. Bare names ("RacerOnline").
    void allowRemoteTemplate(const std::string& name);
    bool remoteTemplateAllowed(const std::string& name) const;

    // The identity of the networked object being created right now, if any (see NetworkView).
    const std::optional<ViewIdentity>& creatingView() const { return creatingView_; }

    // ----- frame hooks (NetworkSystem calls them) -----
    // Reads what arrived and sends what is due; step 5 of the frame, before dispatch.
    virtual void poll() {}
    // The scene a level load asked for now exists (step 2 of the frame).
    virtual void sceneLoaded() {}

    // ----- answers -----
    // The target is called until removed or until `liveness` reports it gone.
    void addCallbackTarget(NetworkCallbacks* target, LivenessPtr liveness = nullptr);
    void removeCallbackTarget(NetworkCallbacks* target);
    // Delivers the answers queued before this call, in order (NetworkSystem calls it each frame).
    void dispatch();
    size_t pendingAnswers() const { return answers_.size(); }

protected:
    explicit NetworkService(Runtime& runtime) : runtime_(runtime) {}
    Runtime& runtime() const { return runtime_; }
    // Queues an answer for the next dispatch.
    void post(std::function<void(NetworkCallbacks&)> answer);
    // Drops queued answers (a disconnect makes them stale).
    void dropAnswers() { answers_.clear(); }
    void setCreatingView(std::optional<ViewIdentity> identity) { creatingView_ = identity; }

private:
    struct Target {
        NetworkCallbacks* callbacks;
        std::weak_ptr<Liveness> liveness;
        bool watched;
    };

    Runtime& runtime_;
    bool offlineMode_ = false;
    bool syncScene_ = false;
    std::string gameVersion_;
    std::string playerName_;
    std::vector<std::string> allowedRemote_;
    std::optional<ViewIdentity> creatingView_;
    std::vector<Target> targets_;
    std::vector<std::function<void(NetworkCallbacks&)>> answers_;
};

// The "templates/..." content path of a template named for the service.
std::string networkTemplatePath(const std::string& templateName);

}  // namespace engine::net
