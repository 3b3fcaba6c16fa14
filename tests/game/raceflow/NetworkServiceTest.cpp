// The room service's offline form: answers on the next frame, one private room, local loads and objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RaceFlowFixture.h"
#include "engine/net/NetworkService.h"
#include "engine/net/NetworkSystem.h"
#include "engine/net/OfflineNetworkService.h"

using namespace raceflow_test;
using engine::net::NetworkService;
using engine::net::RoomInfo;

namespace {

// Turns each callback into one line of text, so a single comparison checks which callbacks came,
// in what order and with what content. Of a room list only the size is kept, and the failure code
// is dropped.
struct Recorder : engine::net::NetworkCallbacks {
    std::vector<std::string> heard;
    void onConnectedToMaster() override { heard.push_back("connected"); }
    void onJoinedLobby() override { heard.push_back("lobby"); }
    void onRoomListUpdate(const std::vector<RoomInfo>& rooms) override {
        heard.push_back("rooms " + std::to_string(rooms.size()));
    }
    void onCreatedRoom() override { heard.push_back("created"); }
    void onJoinedRoom() override { heard.push_back("joined"); }
    void onJoinRoomFailed(short, const std::string& message) override {
        heard.push_back("join failed: " + message);
    }
    void onLeftRoom() override { heard.push_back("left"); }
    void onDisconnected(const std::string& cause) override { heard.push_back("disconnected: " + cause); }
};

}  // namespace

// State and callbacks move at different times: isConnected() and playerCount() change within the
// call, while the callbacks wait for the next frame. Code that reacts to a callback may therefore
// find that the state has moved on since the request.
TEST(OfflineNetworkService, AnswersArriveInTheNextFramesInputStep) {
    Game g;
    NetworkService& net = NetworkService::current();
    Recorder r;
    net.addCallbackTarget(&r);

    // A refused call still gets an answer: it returns false at once, and the reason arrives as a
    // disconnect on the next frame.
    EXPECT_FALSE(net.connectUsingSettings());  // nothing to reach online
    g.host.runFrames(1);
    EXPECT_EQ(r.heard, std::vector<std::string>{"disconnected: no online service"});

    r.heard.clear();
    EXPECT_TRUE(net.setOfflineMode(true));
    EXPECT_TRUE(net.connectUsingSettings());
    EXPECT_TRUE(net.isConnected());
    EXPECT_FALSE(net.setOfflineMode(false));  // not while connected
    EXPECT_TRUE(r.heard.empty());
    g.host.runFrames(1);
    EXPECT_EQ(r.heard, std::vector<std::string>{"connected"});

    EXPECT_TRUE(net.joinLobby());
    EXPECT_TRUE(net.joinRandomRoom());
    // The random join has already taken the one room, though its callbacks are still waiting, so
    // this join is refused and its failure is queued behind them.
    EXPECT_FALSE(net.joinRoom("second"));
    g.host.runFrames(1);
    // One request can bring several answers: joining the lobby also sends a room list, here empty,
    // and the random join creates a room before entering it. "connected" is left over from the
    // earlier step, as heard was not cleared.
    EXPECT_EQ(r.heard, (std::vector<std::string>{"connected", "lobby", "rooms 0", "created", "joined",
                                                 "join failed: already in a room"}));
    ASSERT_TRUE(net.currentRoom());
    EXPECT_EQ(net.currentRoom()->name, engine::net::OfflineNetworkService::kOfflineRoomName);
    EXPECT_EQ(net.playerCount(), 1);
    EXPECT_TRUE(net.isMasterClient());

    r.heard.clear();
    EXPECT_TRUE(net.leaveRoom());
    EXPECT_EQ(net.playerCount(), 0);
    // Disconnecting before a frame has run drops the waiting answer to leaveRoom(), so only the
    // disconnect is heard.
    net.disconnect();
    g.host.runFrames(1);
    EXPECT_EQ(r.heard, std::vector<std::string>{
                           "disconnected: disconnected by the client"});  // the queued "left" is stale
    EXPECT_FALSE(net.isConnected());
    EXPECT_FALSE(net.isMasterClient());
}

// Without a room instantiate() returns null; inside one it creates the object at the given
// position straight away.
TEST(OfflineNetworkService, LevelLoadsAreLocalAndObjectsNeedARoom) {
    Game g;
    NetworkService& net = NetworkService::current();
    EXPECT_EQ(net.instantiate("Crown", {0, 0, 0}, {1, 0, 0, 0}), nullptr);
    net.setOfflineMode(true);
    net.connectUsingSettings();
    net.createRoom("", 2);
    g.host.runFrames(1);
    ASSERT_TRUE(net.currentRoom());
    EXPECT_EQ(net.currentRoom()->maxPlayers, 2);
    engine::SceneObject* crown = net.instantiate("Crown", {1, 2, 3}, {1, 0, 0, 0});
    ASSERT_NE(crown, nullptr);
    EXPECT_EQ(crown->transform().position(), engine::vec3(1, 2, 3));

    EXPECT_TRUE(net.loadLevel("New Level 1"));
    // An unknown scene is refused by the return value, and the refusal does not cancel the load
    // accepted just before it, which takes effect on the next frame.
    EXPECT_FALSE(net.loadLevel("No Such Scene"));
    g.host.runFrames(1);
    EXPECT_EQ(g.rt.activeScene().name, "New Level 1");
    EXPECT_TRUE(net.inRoom());  // the room outlasts scene loads
}

// The target goes dead after the answer is queued but before it is delivered, so liveness has to
// be checked at delivery and not only when the target is added or the request is made.
TEST(OfflineNetworkService, AGoneTargetHearsNothing) {
    Game g;
    NetworkService& net = NetworkService::current();
    Recorder kept, gone;
    auto liveness = std::make_shared<engine::Liveness>();
    net.addCallbackTarget(&kept);
    net.addCallbackTarget(&gone, liveness);
    net.setOfflineMode(true);
    net.connectUsingSettings();
    liveness->alive = false;
    g.host.runFrames(1);
    EXPECT_EQ(kept.heard, std::vector<std::string>{"connected"});
    EXPECT_TRUE(gone.heard.empty());
    // Removed before the join, so the room callbacks of the next frame pass it by and its count
    // stays at the one "connected".
    net.removeCallbackTarget(&kept);
    net.joinRandomRoom();
    g.host.runFrames(1);
    EXPECT_EQ(kept.heard.size(), 1u);
}
