// The online room service end to end: a RoomServer and online clients on loopback.
#include <gtest/gtest.h>

#include "NetFixture.h"
#include "engine/net/NetworkView.h"
#include "engine/net/Protocol.h"

using namespace net_test;
using engine::net::NetworkView;
namespace protocol = engine::net::protocol;

namespace {

// Passes null through, so one ASSERT_TRUE(viewOf(...)) covers both a failed spawn and an object
// without a view.
NetworkView* viewOf(engine::SceneObject* o) {
    return o ? o->getComponent<NetworkView>() : nullptr;
}

// The copies of networked boxes a client holds, mine or not.
std::vector<NetworkView*> boxes(Client& c, bool mine) {
    // Switches to c's runtime and leaves it current. Tests that spawn or move something after a
    // call to this must make the right runtime current again.
    std::vector<NetworkView*> out;
    c.runtime.makeCurrent();
    for (NetworkView* v : c.runtime.findObjectsOfType<NetworkView>())
        if (v->isMine() == mine) out.push_back(v);
    return out;
}

}  // namespace

TEST_F(NetTest, TwoPlayersShareARoomAndAThirdIsRefused) {
    Client& a = connectedClient();
    Client& b = connectedClient();
    Client& c = connectedClient();
    ASSERT_TRUE(b.service->joinLobby());
    // B is in the lobby and has heard an empty list before A creates the room, so the list of one
    // that follows must be an update.
    ASSERT_TRUE(pumpUntil([&] { return b.recorder.has("rooms 0"); }));

    ASSERT_TRUE(a.service->createRoom("A", 2));
    ASSERT_TRUE(pumpUntil([&] { return a.recorder.has("joined") && b.recorder.lastRooms.size() == 1; }));
    // Compares the whole list: "created" comes before "joined", and A, which did not join the
    // lobby, hears no room lists.
    EXPECT_EQ(a.recorder.heard, (std::vector<std::string>{"connected", "created", "joined"}));
    EXPECT_TRUE(a.service->isMasterClient());
    EXPECT_EQ(a.service->playerCount(), 1);
    EXPECT_EQ(b.recorder.lastRooms[0].name, "A");
    EXPECT_EQ(b.recorder.lastRooms[0].playerCount, 1);
    EXPECT_EQ(b.recorder.lastRooms[0].maxPlayers, 2);

    ASSERT_TRUE(b.service->joinRoom("A"));
    ASSERT_TRUE(pumpUntil([&] { return b.recorder.has("joined") && a.service->playerCount() == 2; }));
    // Only the creator hears "created"; a joiner hears just "joined".
    EXPECT_FALSE(b.recorder.has("created"));
    EXPECT_EQ(b.service->playerCount(), 2);
    EXPECT_FALSE(b.service->isMasterClient());

    // C waits for each answer before it asks the next thing, so every failure text belongs to its
    // own request.
    ASSERT_TRUE(c.service->joinRoom("A"));
    ASSERT_TRUE(pumpUntil([&] { return c.recorder.has("join failed: Game full"); }));
    // The only room is full, so a random join finds nothing, although a room does exist.
    ASSERT_TRUE(c.service->joinRandomRoom());
    ASSERT_TRUE(pumpUntil([&] { return c.recorder.has("random failed: No match found"); }));
    ASSERT_TRUE(c.service->createRoom("A", 2));
    ASSERT_TRUE(
        pumpUntil([&] { return c.recorder.has("create failed: A room with that name already exists"); }));
    ASSERT_TRUE(c.service->joinRoom("nowhere"));
    ASSERT_TRUE(pumpUntil([&] { return c.recorder.has("join failed: Game does not exist"); }));
    EXPECT_FALSE(c.service->inRoom());
    // None of the four failed attempts may have changed the room or added a second one.
    EXPECT_EQ(a.service->playerCount(), 2);
    ASSERT_EQ(server->rooms().size(), 1u);
    EXPECT_EQ(server->rooms()[0].playerCount, 2);
}

TEST_F(NetTest, RoomsHoldAtMostTwoAndAnEmptyNameIsChosenByTheServer) {
    Client& a = connectedClient();
    // Too large a room is refused with an answer and not cut down to two. A stays connected and
    // can ask again right away.
    ASSERT_TRUE(a.service->createRoom("big", 4));
    ASSERT_TRUE(pumpUntil([&] { return a.recorder.has("create failed: rooms hold at most 2 players"); }));
    ASSERT_TRUE(a.service->createRoom("", 2));
    ASSERT_TRUE(pumpUntil([&] { return a.recorder.has("joined"); }));
    // currentRoom() can be empty, so it is tested before the name is read through it.
    ASSERT_TRUE(a.service->currentRoom());
    EXPECT_FALSE(a.service->currentRoom()->name.empty());
}

TEST_F(NetTest, LevelLoadReachesTheRoomAndObjectsAppearOnBothSides) {
    Client& a = connectedClient();
    Client& b = connectedClient();
    ASSERT_TRUE(a.service->createRoom("A", 2));
    ASSERT_TRUE(pumpUntil([&] { return a.recorder.has("joined"); }));
    ASSERT_TRUE(a.service->loadLevel("NetLevel"));
    // The box has to be spawned after the level is there, or it would belong to the lobby scene.
    ASSERT_TRUE(pumpUntil([&] { return a.find("Level Marker") != nullptr; }));
    a.runtime.makeCurrent();
    engine::SceneObject* boxA = a.service->instantiate("NetBox", {1, 0, 2}, {1, 0, 0, 0});
    ASSERT_TRUE(viewOf(boxA));
    EXPECT_TRUE(viewOf(boxA)->isMine());

    // B comes later: it follows the room into the level and finds A's box there, not in the lobby.
    ASSERT_TRUE(b.service->joinRandomRoom());
    // Both conditions together: the marker shows that B has loaded the level, the copy that A's
    // earlier spawn reached a player who was not in the room at the time.
    ASSERT_TRUE(pumpUntil([&] { return b.find("Level Marker") && boxes(b, false).size() == 1; }));
    EXPECT_EQ(b.runtime.activeScene().name, "NetLevel");
    // The copy carries the actor id of the client that spawned it, not of the one that holds it.
    EXPECT_EQ(boxes(b, false)[0]->ownerActor(), a.service->localActor());

    // boxes() was last called for B, but the switch is spelled out, so this step does not depend
    // on which helper ran before. The spawn then tests the other direction, towards a player
    // already in the level.
    b.runtime.makeCurrent();
    ASSERT_TRUE(b.service->instantiate("NetBox", {-1, 0, 2}, {1, 0, 0, 0}));
    ASSERT_TRUE(pumpUntil([&] { return boxes(a, false).size() == 1; }));
    EXPECT_EQ(boxes(a, false)[0]->ownerActor(), b.service->localActor());

    // The owner moves its box; the copy follows.
    a.runtime.makeCurrent();
    boxA->transform().setPosition({1, 0, 30});
    // The box goes from z = 2 to z = 30, so passing 29.5 needs nearly the whole way and leaves
    // room for a copy that glides there. The list is read anew on each try.
    ASSERT_TRUE(pumpUntil([&] {
        auto copies = boxes(b, false);
        return copies.size() == 1 && copies[0]->transform().position().z > 29.5f;
    }));
}

TEST_F(NetTest, APeerMovesOnlyItsOwnObjects) {
    Client& a = connectedClient();
    Client& b = connectedClient();
    ASSERT_TRUE(a.service->createRoom("A", 2));
    ASSERT_TRUE(pumpUntil([&] { return a.recorder.has("joined"); }));
    ASSERT_TRUE(b.service->joinRoom("A"));
    ASSERT_TRUE(pumpUntil([&] { return b.recorder.has("joined"); }));
    a.runtime.makeCurrent();
    ASSERT_TRUE(a.service->instantiate("NetBox", {0, 0, 5}, {1, 0, 0, 0}));
    ASSERT_TRUE(pumpUntil([&] { return boxes(b, false).size() == 1; }));
    // Read from B's copy: a peer knows the numbers of the others' objects, so knowing one must not
    // be enough to move it.
    long long number = boxes(b, false)[0]->viewNumber();

    // B claims A's box by its number, and also tries to name A as the owner.
    uint64_t before = server->droppedPackets();
    // A default pose has valid values; with the number added it passes the checks on form, and
    // only the ownership check is left to refuse it.
    nlohmann::json pose = protocol::poseToJson({});
    pose["n"] = number;
    ASSERT_TRUE(b.service->sendRawUnchecked(protocol::encode(protocol::Kind::State, pose)));
    // The extra field fails earlier, on the field count. A state message has no place for an
    // owner, so a peer cannot name one.
    pose["owner"] = a.service->localActor();
    ASSERT_TRUE(b.service->sendRawUnchecked(protocol::encode(protocol::Kind::State, pose)));
    // Two packets were sent, so two drops are expected; the log lines then tell that each fell to
    // a different check.
    ASSERT_TRUE(pumpUntil([&] { return server->droppedPackets() == before + 2; }));
    EXPECT_TRUE(serverLogged("state for object " + std::to_string(number) + " it does not own"));
    EXPECT_TRUE(serverLogged("wrong number of fields"));

    // Only the master may move the room to another level.
    ASSERT_TRUE(
        b.service->sendRawUnchecked(protocol::encode(protocol::Kind::LoadLevel, {{"scene", "NetLevel"}})));
    ASSERT_TRUE(pumpUntil([&] { return serverLogged("not the master"); }));
    // The server's log comes first; this gives a level change that was passed on by mistake time
    // to reach A.
    pumpFor(0.2);
    EXPECT_EQ(a.runtime.activeScene().name, "NetLobby");
}

TEST_F(NetTest, MalformedPacketsAreDroppedAndTheServerCarriesOn) {
    Client& a = connectedClient();
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* logged;
    };
    using protocol::Kind;
    // One byte over the limit. The expected log is about size, so the length must be checked
    // before the content is read as MessagePack.
    std::vector<uint8_t> oversize(protocol::kMaxClientPacket + 1, 0xc0);
    // 600 lists of one element around a nil make a complete value. It has to be refused as not
    // being a map, without the depth doing harm on the way.
    std::vector<uint8_t> nested(600, 0x91);  // a list in a list in a list...
    nested.push_back(0xc0);
    // The log text pins down which check refused the packet. A kind that only the server sends is
    // answered like an unknown number, and the template case is caught by the room check first,
    // because A is not in a room yet.
    const std::vector<Case> cases = {
        {"not MessagePack", {0xc1, 0xc1, 0xc1}, "not a MessagePack value"},
        {"a bare number", nlohmann::json::to_msgpack(7), "not a map"},
        {"no kind", nlohmann::json::to_msgpack({{"name", "x"}}), "no message kind"},
        {"unknown kind", protocol::encode(static_cast<Kind>(99)), "unknown message kind 99"},
        {"a server-only kind", protocol::encode(Kind::Welcome, {{"id", 1}}), "unknown message kind 20"},
        {"missing field", protocol::encode(Kind::CreateRoom, {{"name", "x"}}), "wrong number of fields"},
        {"wrong type", protocol::encode(Kind::CreateRoom, {{"name", 5}, {"max", 2}}), "is not a string"},
        {"name too long", protocol::encode(Kind::JoinRoom, {{"name", std::string(200, 'x')}}), "is too long"},
        {"control characters", protocol::encode(Kind::JoinRoom, {{"name", "a\nb"}}), "control characters"},
        {"count out of range", protocol::encode(Kind::CreateRoom, {{"name", "x"}, {"max", -1}}),
         "out of range"},
        {"too few floats",
         protocol::encode(
             Kind::State,
             {{"n", 1}, {"pos", {1, 2}}, {"rot", {1, 0, 0, 0}}, {"vel", {0, 0, 0}}, {"anim", {0, 0, 0, 0}}}),
         "wrong count"},
        {"a coordinate out of range",
         protocol::encode(Kind::State, {{"n", 1},
                                        {"pos", {1e30, 0, 0}},
                                        {"rot", {1, 0, 0, 0}},
                                        {"vel", {0, 0, 0}},
                                        {"anim", {0, 0, 0, 0}}}),
         "value out of range"},
        {"a template outside templates",
         protocol::encode(Kind::Instantiate, {{"n", 1},
                                              {"tpl", "../scenes/NetLevel"},
                                              {"pos", {0, 0, 0}},
                                              {"rot", {1, 0, 0, 0}},
                                              {"group", 0},
                                              {"name", "x"}}),
         "object outside a room"},
        {"deep nesting", nested, "not a map"},
        {"oversize", oversize, "exceeds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uint64_t before = server->droppedPackets();
        serverLog.clear();
        // All cases go over the same connection, so each one also shows that the packets before it
        // did not cost the client its link.
        ASSERT_TRUE(a.service->sendRawUnchecked(c.bytes));
        ASSERT_TRUE(pumpUntil([&] { return server->droppedPackets() == before + 1; }));
        EXPECT_TRUE(serverLogged(c.logged)) << (serverLog.empty() ? "" : serverLog.back());
    }
    // Still connected and served.
    ASSERT_TRUE(a.service->createRoom("after", 2));
    ASSERT_TRUE(pumpUntil([&] { return a.recorder.has("joined"); }));
    // Inside a room a template name must stay in the templates folder.
    serverLog.clear();
    // The same message as in the table, but now A is in a room, so it gets past the room check and
    // the name itself is judged.
    ASSERT_TRUE(
        a.service->sendRawUnchecked(protocol::encode(Kind::Instantiate, {{"n", 1},
                                                                         {"tpl", "../scenes/NetLevel"},
                                                                         {"pos", {0, 0, 0}},
                                                                         {"rot", {1, 0, 0, 0}},
                                                                         {"group", 0},
                                                                         {"name", "x"}})));
    ASSERT_TRUE(pumpUntil([&] { return serverLogged("bad template name"); }));
}

TEST_F(NetTest, APlayerWhoLeavesTakesItsObjectsAndHandsOverTheRoom) {
    Client& a = connectedClient();
    Client& b = connectedClient();
    ASSERT_TRUE(a.service->createRoom("A", 2));
    ASSERT_TRUE(pumpUntil([&] { return a.recorder.has("joined"); }));
    ASSERT_TRUE(b.service->joinRoom("A"));
    ASSERT_TRUE(pumpUntil([&] { return b.recorder.has("joined"); }));
    b.runtime.makeCurrent();
    ASSERT_TRUE(b.service->instantiate("NetBox", {0, 0, 1}, {1, 0, 0, 0}));
    a.runtime.makeCurrent();
    ASSERT_TRUE(a.service->instantiate("NetBox", {0, 0, 2}, {1, 0, 0, 0}));
    // Both boxes must have crossed over before anyone leaves, or an empty list later would prove
    // nothing.
    ASSERT_TRUE(pumpUntil([&] { return boxes(a, false).size() == 1 && boxes(b, false).size() == 1; }));

    // B drops its connection mid-room: its box goes from A's scene, A stays master of a room of one.
    b.service->disconnect();
    ASSERT_TRUE(pumpUntil([&] { return a.service->playerCount() == 1 && boxes(a, false).empty(); }));
    EXPECT_TRUE(a.service->isMasterClient());
    EXPECT_TRUE(b.recorder.has("disconnected: disconnected by the client"));
    // Leaving also clears the others' objects from the leaver's own scene.
    EXPECT_TRUE(boxes(b, false).empty());

    // B comes back; now the master A leaves and B takes the room over.
    b.recorder.heard.clear();
    ASSERT_TRUE(b.service->connectUsingSettings());
    ASSERT_TRUE(pumpUntil([&] { return b.recorder.has("connected"); }));
    ASSERT_TRUE(b.service->joinRoom("A"));
    // A's box was spawned before B came back, so B gets it anew as a late joiner.
    ASSERT_TRUE(pumpUntil([&] { return b.recorder.has("joined") && boxes(b, false).size() == 1; }));
    // Coming back does not take the room over; A has stayed master throughout.
    EXPECT_FALSE(b.service->isMasterClient());
    ASSERT_TRUE(a.service->leaveRoom());
    // The new master is known only once the server has told B, so it is waited for along with A's
    // own "left".
    ASSERT_TRUE(pumpUntil([&] { return a.recorder.has("left") && b.service->isMasterClient(); }));
    EXPECT_EQ(b.service->playerCount(), 1);
    EXPECT_TRUE(boxes(b, false).empty());
    // The server closes the room when the last player goes.
    ASSERT_TRUE(b.service->leaveRoom());
    ASSERT_TRUE(pumpUntil([&] { return server->rooms().empty(); }));
}

TEST_F(NetTest, WithoutAnAddressOrAServerTheConnectionFails) {
    // The address can come from the configured value or from the environment, so both are cleared
    // to leave none.
    engine::net::ServerAddress::setConfigured(std::nullopt);
    ::unsetenv(engine::net::ServerAddress::kEnvironmentVariable);
    Client& a = addClient();
    // With no address the call returns false at once, yet the game still hears a "disconnected" on
    // a later pump. In the second half the call returns true, because an attempt does begin, and
    // the failure comes through the same event.
    EXPECT_FALSE(a.service->connectUsingSettings());
    ASSERT_TRUE(pumpUntil([&] { return a.recorder.has("disconnected: no online service"); }));

    // An address where nothing listens: the attempt times out as a failed connection.
    uint16_t port = server->port();
    server.reset();
    // Fills the pointer again with a server that this test does not start.
    server = std::make_unique<engine::net::RoomServer>();
    engine::net::ServerAddress::setConfigured(engine::net::ServerAddress{"127.0.0.1", port});
    a.recorder.heard.clear();
    EXPECT_TRUE(a.service->connectUsingSettings());
    // The time-out has to run its course, so the wait is given 8 seconds.
    ASSERT_TRUE(pumpUntil([&] { return a.recorder.has("disconnected: could not reach the server"); }, 8));
    EXPECT_FALSE(a.service->isConnected());
}

TEST_F(NetTest, OfflineModeStillServesTheSinglePlayerRoom) {
    Client& a = addClient();
    // Set before connecting, so the same calls as online are served without a server.
    ASSERT_TRUE(a.service->setOfflineMode(true));
    ASSERT_TRUE(a.service->connectUsingSettings());
    ASSERT_TRUE(pumpUntil([&] { return a.recorder.has("connected"); }));
    ASSERT_TRUE(a.service->joinRandomRoom());
    ASSERT_TRUE(pumpUntil([&] { return a.recorder.has("joined"); }));
    EXPECT_EQ(a.service->playerCount(), 1);
    EXPECT_TRUE(a.service->isMasterClient());
    // The fixture's server is running and would have counted a client, so zero shows that nothing
    // went over the network.
    EXPECT_EQ(server->clientCount(), 0u);
    // With the offline room still open, the switch back to online is refused.
    EXPECT_FALSE(a.service->setOfflineMode(false));
}

// A plain TEST without the fixture: parsing needs neither a server nor clients.
TEST(ServerAddress, ParsesHostAndPort) {
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        int port;
    };
    // Without a port the default 7777 is used, and the brackets around an IPv6 address are taken
    // off the host. A colon promises a port, so "host:" fails instead of falling back to the
    // default; 70000 is above 65535, and "12a" must not be read as 12.
    const Case cases[] = {
        {"127.0.0.1:9000", true, "127.0.0.1", 9000},
        {"example.test", true, "example.test", 7777},
        {"[::1]:7000", true, "::1", 7000},
        {"host:", false, "", 0},
        {"host:70000", false, "", 0},
        {"host:12a", false, "", 0},
        {":9000", false, "", 0},
        {"a b:1", false, "", 0},
        {"", false, "", 0},
        {"[::1", false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        auto a = engine::net::ServerAddress::parse(c.text, error);
        // Must be an ASSERT: the lines below read through the result, which is empty if parsing
        // failed.
        ASSERT_EQ(a.has_value(), c.ok) << error;
        if (!c.ok) {
            // A refusal has to come with a reason, and there is no host or port to compare, so the
            // case ends here.
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(a->host, c.host);
        EXPECT_EQ(a->port, c.port);
    }
}
