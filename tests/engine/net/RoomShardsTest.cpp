// A server of several shards is one service to its players: the lobby lists every shard's rooms, and
// a join of a room on another shard takes the client there.
#include <gtest/gtest.h>

#include <set>

#include "NetFixture.h"
#include "engine/net/NetworkView.h"

using namespace net_test;

namespace {
size_t copies(Client& c) {
    c.runtime.makeCurrent();
    size_t n = 0;
    for (auto* v : c.runtime.findObjectsOfType<engine::net::NetworkView>()) n += v->isMine() ? 0 : 1;
    return n;
}
}  // namespace

class RoomShardsTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        auto options = baseOptions();
        options.shards = 3;
        startServer(options);
    }
};

TEST_F(RoomShardsTest, NewcomersSpreadOverTheShardsAndMeetInOneRoom) {
    ASSERT_EQ(server->shardPorts().size(), 3u);
    std::vector<Client*> players;
    for (int i = 0; i < 6; ++i) players.push_back(&connectedClient());
    // Each shard numbers its own clients, so the numbers say which shard holds whom.
    std::set<int> shards;
    for (Client* c : players) shards.insert(c->service->localActor() >> 26);
    EXPECT_EQ(shards.size(), 3u);

    Client& lobby = *players[5];
    ASSERT_TRUE(lobby.service->joinLobby());
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(players[i]->service->createRoom("R" + std::to_string(i), 2));
    ASSERT_TRUE(pumpUntil([&] { return lobby.recorder.lastRooms.size() == 3; }));

    // Joins by name and at random, wherever the room lives.
    ASSERT_TRUE(players[3]->service->joinRoom("R1"));
    ASSERT_TRUE(pumpUntil([&] { return players[3]->recorder.has("joined") && players[1]->service->playerCount() == 2; }))
        << testing::PrintToString(players[3]->recorder.heard) << testing::PrintToString(serverLog);
    ASSERT_TRUE(players[4]->service->joinRandomRoom());
    ASSERT_TRUE(pumpUntil([&] { return players[4]->recorder.has("joined"); }));
    EXPECT_EQ(players[3]->service->currentRoom()->name, "R1");
    EXPECT_EQ(players[3]->service->localActor() >> 26, players[1]->service->localActor() >> 26);
    EXPECT_EQ(players[3]->recorder.heard, (std::vector<std::string>{"connected", "joined"}));
    EXPECT_EQ(players[4]->recorder.heard, (std::vector<std::string>{"connected", "joined"}));

    // The two of a room race as on a server of one shard.
    players[1]->runtime.makeCurrent();
    ASSERT_TRUE(players[1]->service->instantiate("NetBox", {0, 0, 3}, {1, 0, 0, 0}));
    ASSERT_TRUE(pumpUntil([&] { return copies(*players[3]) == 1; }));

    // A full room is full on every shard; a closed one leaves every lobby.
    ASSERT_TRUE(lobby.service->joinRoom("R1"));
    ASSERT_TRUE(pumpUntil([&] { return lobby.recorder.has("join failed: Game full"); }));
    Client& alone = players[4]->service->currentRoom()->name == "R0" ? *players[2] : *players[0];
    std::string closing = alone.service->currentRoom()->name;
    ASSERT_TRUE(alone.service->leaveRoom());
    ASSERT_TRUE(pumpUntil([&] {
        for (const auto& r : lobby.recorder.lastRooms)
            if (r.name == closing) return false;
        return lobby.recorder.lastRooms.size() == 2;
    }));
    EXPECT_TRUE(lobby.service->isConnected());
}
