// What a server does when it cannot or will not serve a client: every refusal is an answer the game
// hears at once, and nothing idle holds a slot for good.
#include <gtest/gtest.h>

#include "NetFixture.h"
#include "engine/net/Protocol.h"

using namespace net_test;
namespace protocol = engine::net::protocol;

TEST_F(NetTest, AClientBeyondALimitHearsWhyAtOnce) {
    struct Case {
        const char* what;
        size_t maxClients;
        size_t perAddress;
        std::string cause;
    };
    const std::vector<Case> cases = {
        {"a full server", 2, 0, protocol::kRefusedFull},
        {"too many from one address", 10, 2, protocol::kRefusedAddress},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clients.clear();
        auto options = baseOptions();
        options.maxClients = c.maxClients;
        options.maxClientsPerAddress = c.perAddress;
        startServer(options);
        connectedClient();
        connectedClient();
        Client& late = addClient();
        ASSERT_TRUE(late.service->connectUsingSettings());
        auto asked = std::chrono::steady_clock::now();
        ASSERT_TRUE(pumpUntil([&] { return late.recorder.has("disconnected: " + c.cause); }));
        // Long before any time-out would have said "could not reach the server".
        EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(1));
        EXPECT_FALSE(late.recorder.has("connected"));
        EXPECT_EQ(server->clientCount(), 2u);
        // A slot that frees is a slot again.
        clients.front()->service->disconnect();
        ASSERT_TRUE(pumpUntil([&] { return server->clientCount() == 1; }));
        late.recorder.heard.clear();
        ASSERT_TRUE(late.service->connectUsingSettings());
        ASSERT_TRUE(pumpUntil([&] { return late.recorder.has("connected"); }));
    }
}

TEST_F(NetTest, ClientsThatSayHelloAndThenNothingAreClosedAndFreeTheirSlots) {
    auto options = baseOptions();
    options.maxClients = 3;
    options.idleTimeoutSeconds = 1;
    startServer(options);
    Client& idle = connectedClient();
    Client& player = connectedClient();
    ASSERT_TRUE(player.service->createRoom("Busy", 2));
    ASSERT_TRUE(pumpUntil([&] { return player.recorder.has("joined"); }));
    ASSERT_TRUE(pumpUntil([&] { return idle.recorder.has(std::string("disconnected: ") + protocol::kRefusedIdle); },
                          4));
    EXPECT_TRUE(serverLogged("asked for nothing for too long"));
    // A player in a room is never idle, however quiet.
    pumpFor(1.5);
    EXPECT_TRUE(player.service->inRoom());
    EXPECT_FALSE(player.recorder.has(std::string("disconnected: ") + protocol::kRefusedIdle));
    ASSERT_TRUE(pumpUntil([&] { return server->clientCount() == 1; }));
}

TEST_F(NetTest, AnOverloadedServerSlowsItsLobbyButStillAnswersIt) {
    auto options = baseOptions();
    options.overloadBusyShare = -1;  // overloaded from the first second on
    startServer(options);
    Client& a = connectedClient();
    pumpFor(1.2);
    Client& b = connectedClient();
    ASSERT_TRUE(b.service->joinLobby());
    ASSERT_TRUE(a.service->createRoom("Slow", 2));
    ASSERT_TRUE(pumpUntil([&] { return a.recorder.has("joined"); }));
    ASSERT_TRUE(pumpUntil([&] { return b.recorder.lastRooms.size() == 1; }, 5));
    EXPECT_TRUE(serverLogged("overloaded; the lobby slows"));
}
