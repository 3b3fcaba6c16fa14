// What a peer may not do to the others (spawn what the server does not allow, teleport, send bad
// text), and the race of a room: one start moment for a full room, checked finishes, one agreed order.
#include <gtest/gtest.h>

#include "NetFixture.h"
#include "engine/net/NetworkView.h"
#include "engine/net/Protocol.h"

using namespace net_test;
using engine::net::NetworkView;
namespace protocol = engine::net::protocol;
using nlohmann::json;
using protocol::Kind;

namespace {

// Leaves c's runtime the current one, so a test that next acts for another client has to call
// makeCurrent() on that one first. The list is gathered afresh on each call; the waits below
// therefore call it inside their lambdas instead of keeping pointers while packets are pumped.
std::vector<NetworkView*> copies(Client& c) {
    std::vector<NetworkView*> out;
    c.runtime.makeCurrent();
    for (NetworkView* v : c.runtime.findObjectsOfType<NetworkView>())
        if (!v->isMine()) out.push_back(v);
    return out;
}

// Builds the fields by hand, so a test can ask for a spawn the game itself would not. The rotation
// is in the order w, x, y, z, which makes the default the identity. The fixed "name" is what the
// other side later reports as ownerName().
json instantiate(long long n, const std::string& tpl, json pos, json rot = {1, 0, 0, 0}) {
    return {{"n", n}, {"tpl", tpl}, {"pos", pos}, {"rot", rot}, {"group", 0}, {"name", "Mallory"}};
}

// Only the number, position and velocity vary; the rotation stays the identity and the anim values
// zero, so a refused pose can be put down to the first three.
json state(long long n, json pos, json vel = {0, 0, 0}) {
    return {{"n", n}, {"pos", pos}, {"rot", {1, 0, 0, 0}}, {"vel", vel}, {"anim", {0, 0, 0, 0}}};
}

// Tests with their own limits call startServer(options) before pair(), since pair() connects to
// whatever server is running at that moment.
class RoomRaceTest : public NetTest {
protected:
    // A and B in room "R"; B is the one that misbehaves where a test says so.
    void pair() {
        // ASSERT_TRUE works only in a function that returns void, so pair() hands its clients back
        // through a and b.
        a = &connectedClient();
        b = &connectedClient();
        ASSERT_TRUE(a->service->createRoom("R", 2));
        ASSERT_TRUE(pumpUntil([&] { return a->recorder.has("joined"); }));
        ASSERT_TRUE(b->service->joinRoom("R"));
        // B's "joined" and A's new player count reach two different clients, so seeing one does
        // not mean the other has arrived. Waiting for both lets a test start with each side
        // knowing the other.
        ASSERT_TRUE(pumpUntil([&] { return b->recorder.has("joined") && a->service->playerCount() == 2; }));
    }
    // True means only that the packet was sent. Whether the server took it shows in
    // droppedPackets(), in the server log or in what the other client sees.
    bool sendFromB(Kind kind, const json& fields) {
        return b->service->sendRawUnchecked(protocol::encode(kind, fields));
    }

    // Null until pair() has run. They point at clients the fixture holds, and the rejoin test adds
    // a third client while still using these two, so adding one must not move the others.
    Client* a = nullptr;
    Client* b = nullptr;
};

}  // namespace

TEST_F(RoomRaceTest, TheServerSpawnsOnlyAllowedTemplatesOnTheCourseWithAUnitRotation) {
    pair();
    struct Case {
        const char* what;
        json fields;
        const char* logged;
    };
    // The first three fail on the template name at a harmless position; the last two use the
    // allowed template, so only the position can be at fault.
    const std::vector<Case> refused = {
        {"a scene template", instantiate(1, "templates/course/Track", {0, 0, 0}),
         "'templates/course/Track' is not allowed"},
        {"the single-player racer", instantiate(2, "Racer", {0, 0, 0}), "'Racer' is not allowed"},
        {"a fight platform", instantiate(3, "templates/fight/FinishPlatform", {0, 0, 0}), "is not allowed"},
        {"far off the course", instantiate(4, "NetBox", {90000, 0, 0}), "created off the course"},
        {"deep under it", instantiate(5, "NetBox", {0, -5000, 0}), "created off the course"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        // The counter runs on from case to case, so each case waits for exactly one drop more than
        // it found. The log is cleared so that a match cannot come from an earlier case.
        uint64_t before = server->droppedPackets();
        serverLog.clear();
        ASSERT_TRUE(sendFromB(Kind::Instantiate, c.fields));
        ASSERT_TRUE(pumpUntil([&] { return server->droppedPackets() == before + 1; }));
        EXPECT_TRUE(serverLogged(c.logged)) << (serverLog.empty() ? "" : serverLog.back());
    }
    // The one allowed template arrives, turned by a unit rotation whatever length the peer sent.
    ASSERT_TRUE(sendFromB(Kind::Instantiate, instantiate(9, "NetBox", {1, 0, 3}, {0, 0, 3, 4})));
    ASSERT_TRUE(pumpUntil([&] { return copies(*a).size() == 1; }));
    engine::quat q = copies(*a)[0]->transform().rotation();
    EXPECT_NEAR(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z, 1.0f, 1e-4f);
    // The peer sent y = 3 and z = 4, a length of 5, so the unit rotation has y = 3 / 5 = 0.6.
    // Passed on unscaled, y would be 3.
    EXPECT_NEAR(q.y, 0.6f, 1e-4f);
    EXPECT_EQ(copies(*a)[0]->ownerName(), "Mallory");
}

TEST_F(RoomRaceTest, AClientBuildsOnlyTheTemplatesItExpectsWhateverTheServerRelays) {
    // A server that relays more than this game expects (an old or a hostile one).
    auto options = baseOptions();
    // Only the server's list is widened. The prop now passes the server, and what stops it is A's
    // own list.
    options.allowedTemplates = {"NetBox", "NetLevelProp"};
    startServer(options);
    pair();
    // The unwanted spawn goes first, so the box that follows also shows that A carries on after
    // dropping one.
    ASSERT_TRUE(sendFromB(Kind::Instantiate, instantiate(1, "NetLevelProp", {0, 0, 0})));
    ASSERT_TRUE(sendFromB(Kind::Instantiate, instantiate(2, "NetBox", {0, 0, 1})));
    ASSERT_TRUE(pumpUntil([&] { return copies(*a).size() == 1; }));
    // Gives a wrongly built prop time to turn up before the count is checked again.
    pumpFor(0.2);
    EXPECT_EQ(copies(*a).size(), 1u);
    EXPECT_EQ(a->service->droppedPackets(), 1u);
    EXPECT_TRUE(engine::Log::contains("Network: dropped a spawn of 'NetLevelProp', which is not allowed"));
}

TEST_F(RoomRaceTest, PosesStayWithinWhatARacerCanDo) {
    pair();
    b->runtime.makeCurrent();
    engine::SceneObject* box = b->service->instantiate("NetBox", {0, 0, 10}, {1, 0, 0, 0});
    ASSERT_TRUE(box);
    // The number of an object B really owns, so the poses below are judged by where they go and
    // not refused for ownership.
    long long n = box->getComponent<NetworkView>()->viewNumber();
    ASSERT_TRUE(pumpUntil([&] { return copies(*a).size() == 1; }));
    b->service->sendRate = 0;  // only the hand-made poses below

    struct Case {
        const char* what;
        json pos;
        bool accepted;
    };
    // The order matters: the box starts at z = 10, the refused poses leave it there, and the two
    // accepted ones take it to 12 and then to -40. Going back 52 units is fine, while 55 units
    // sideways with a gain of one unit forwards is not.
    const std::vector<Case> cases = {
        {"a teleport to the finish", {0, 0, 5000}, false},
        {"a long leap forwards", {0, 0, 400}, false},
        {"a leap sideways while gaining ground", {55, 0, 11}, false},
        {"far below the fall zone", {0, -2000, 10}, false},
        {"a step forwards", {0.5, 0, 12}, true},
        {"back to a revive point", {0, 1, -40}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uint64_t before = server->droppedPackets();
        serverLog.clear();
        // Each pose claims a speed of 500 forwards, so the refused leaps also show that a claimed
        // velocity does not buy distance.
        ASSERT_TRUE(sendFromB(Kind::State, state(n, c.pos, {0, 0, 500})));
        if (c.accepted) {
            ASSERT_TRUE(pumpUntil([&] {
                // Half a unit is less than either accepted move (2 and 52 units), so the copy must
                // really have moved to pass.
                return std::fabs(copies(*a)[0]->transform().position().z - c.pos[2].get<float>()) < 0.5f;
            }));
        } else {
            ASSERT_TRUE(pumpUntil([&] { return server->droppedPackets() == before + 1; }));
            EXPECT_TRUE(serverLogged("pose of object " + std::to_string(n)));
        }
    }
    // The last accepted pose was at z = -40; a copy in front of zero would have followed something
    // else.
    EXPECT_LT(copies(*a)[0]->transform().position().z, 0);
}

TEST_F(RoomRaceTest, RoomNamesMustBeShortValidText) {
    Client& c = connectedClient();
    // Most of these are broken at the byte level: a byte UTF-8 does not use, a two-byte form of
    // "/", a lead byte with nothing after it, and an encoded U+D800. The C1 control and the tab
    // are well-formed text but still refused, and so are 33 plain letters.
    const std::vector<std::pair<const char*, std::string>> bad = {
        {"not UTF-8", "room\xff"},          {"an overlong slash", "a\xc0\xaf"},
        {"a cut-off character", "caf\xc3"}, {"a surrogate", "\xed\xa0\x80"},
        {"a C1 control", "a\xc2\x85"},      {"a tab", "a\tb"},
        {"too long", std::string(33, 'r')},
    };
    for (const auto& [what, name] : bad) {
        SCOPED_TRACE(what);
        uint64_t before = server->droppedPackets();
        // Sent raw, so that it is the server's own check that answers.
        ASSERT_TRUE(
            c.service->sendRawUnchecked(protocol::encode(Kind::CreateRoom, {{"name", name}, {"max", 2}})));
        ASSERT_TRUE(pumpUntil([&] { return server->droppedPackets() == before + 1; }));
        // The shared helper has to give the same verdict as the server.
        EXPECT_FALSE(protocol::validRoomName(name));
    }
    EXPECT_TRUE(server->rooms().empty());
    // Characters of one, two, three and four bytes together: the rule is against broken text, not
    // against text beyond ASCII.
    ASSERT_TRUE(c.service->createRoom("Café №7 🏁", 2));
    ASSERT_TRUE(pumpUntil([&] { return c.recorder.has("joined"); }));
    ASSERT_EQ(server->rooms().size(), 1u);
    EXPECT_EQ(server->rooms()[0].name, "Café №7 🏁");
}

TEST_F(RoomRaceTest, AFullReadyRoomGetsOneStartAndOneCheckedOrder) {
    auto options = baseOptions();
    // A start named 0.3 s ahead and a shortest race of 0.8 s set the waits below.
    options.startDelayMs = 300;
    options.minRaceSeconds = 0.8;
    options.poseSlackSeconds = 0;
    startServer(options);
    pair();
    int idA = a->service->localActor(), idB = b->service->localActor();

    // Alone ready, nothing starts; the other hears who is ready.
    ASSERT_TRUE(a->service->sendReady());
    ASSERT_TRUE(pumpUntil([&] { return b->recorder.has("ready " + std::to_string(idA)); }));
    // Longer than the start delay, so a start wrongly set off by one ready player would have been
    // heard by now.
    pumpFor(0.4);
    EXPECT_FALSE(a->recorder.has("start"));
    ASSERT_TRUE(b->service->sendReady());
    ASSERT_TRUE(pumpUntil([&] { return a->recorder.has("start") && b->recorder.has("start"); }));
    // The message names a moment 0.3 s ahead and spends some of that on its way, so what is left
    // may be less but not more. The lower bound allows for up to 0.2 s lost.
    EXPECT_GT(a->recorder.startIn, 0.1);
    EXPECT_LE(a->recorder.startIn, 0.3);

    // B claims the finish at once: sooner than the course allows.
    ASSERT_TRUE(b->service->reportFinish(0.1));
    ASSERT_TRUE(pumpUntil([&] { return b->recorder.has("finish refused: faster than the course allows"); }));
    pumpFor(1.5);  // the start lay 0.3 s ahead when it was named
    // The wait of 1.5 s exceeds 0.3 s of delay plus 0.8 s of race, and the claimed 1.0 s is above
    // 0.8 too, so the finish holds by the clock and by the claim. The earlier refusal did not use
    // up B's chance.
    ASSERT_TRUE(b->service->reportFinish(1.0));
    ASSERT_TRUE(pumpUntil([&] { return a->recorder.has("result 1") && b->recorder.has("result 1"); }));
    // A is behind both in claimed time and in when it reports, so the expected order is the same
    // by either measure.
    ASSERT_TRUE(a->service->reportFinish(1.2));
    ASSERT_TRUE(pumpUntil([&] { return a->recorder.has("result 2") && b->recorder.has("result 2"); }));
    EXPECT_EQ(a->recorder.order, (std::vector<int>{idB, idA}));
    EXPECT_EQ(b->recorder.order, a->recorder.order);
    ASSERT_TRUE(b->service->reportFinish(2.0));
    ASSERT_TRUE(pumpUntil([&] { return b->recorder.has("finish refused: already finished"); }));
}

TEST_F(RoomRaceTest, AnOpponentWhoDropsMidRaceIsAnnouncedAndTheOtherStillWins) {
    auto options = baseOptions();
    options.startDelayMs = 100;
    options.minRaceSeconds = 0;
    startServer(options);
    pair();
    int idA = a->service->localActor(), idB = b->service->localActor();
    ASSERT_TRUE(a->service->sendReady());
    ASSERT_TRUE(b->service->sendReady());
    ASSERT_TRUE(pumpUntil([&] { return a->recorder.has("start"); }));
    // A deliberate disconnect frees the place at once; a lost link, as in the next two tests,
    // keeps it for a while.
    b->service->disconnect();
    ASSERT_TRUE(pumpUntil([&] { return a->recorder.has("player left " + std::to_string(idB)); }));
    ASSERT_TRUE(a->service->reportFinish(5));
    ASSERT_TRUE(pumpUntil([&] { return a->recorder.has("result 1"); }));
    EXPECT_EQ(a->recorder.order, std::vector<int>{idA});
    // The result counts the players still in the race, not the two who started.
    EXPECT_EQ(a->recorder.resultPlayers, 1);
}

TEST_F(RoomRaceTest, APlayerWhoseConnectionDropsComesBackWithItsTokenAndKeepsTheRace) {
    auto options = baseOptions();
    options.startDelayMs = 100;
    options.minRaceSeconds = 0;
    startServer(options);
    pair();
    int idA = a->service->localActor(), idB = b->service->localActor();
    b->runtime.makeCurrent();
    // B's box is there to show later that a returning player's objects were not removed and
    // spawned again as a second copy.
    ASSERT_TRUE(b->service->instantiate("NetBox", {0, 0, 10}, {1, 0, 0, 0}));
    ASSERT_TRUE(pumpUntil([&] { return copies(*a).size() == 1; }));
    ASSERT_TRUE(a->service->sendReady());
    ASSERT_TRUE(b->service->sendReady());
    ASSERT_TRUE(pumpUntil([&] { return b->recorder.has("start"); }));

    // Someone else claims B's place: without B's token the server gives nothing away.
    Client& mallory = connectedClient();
    // B is still connected here. The claim is well formed, so it gets an ordinary join failure as
    // its answer.
    ASSERT_TRUE(mallory.service->sendRawUnchecked(
        protocol::encode(Kind::Rejoin, {{"room", "R"}, {"id", idB}, {"token", std::string(32, '0')}})));
    ASSERT_TRUE(pumpUntil([&] { return mallory.recorder.has("join failed: no place to come back to"); }));

    b->service->loseLinkUnannounced();
    // No call here asks for the return: B's service reconnects by itself while the test only
    // pumps. Both ends are checked, as the server logs the return before B need have heard of it.
    ASSERT_TRUE(pumpUntil([&] { return serverLogged("came back to room \"R\"") && b->service->isConnected(); }));
    // The same actor id is what ties B to its ready state, its box and its place in the order.
    EXPECT_EQ(b->service->localActor(), idB);
    EXPECT_TRUE(b->service->inRoom());
    EXPECT_FALSE(a->recorder.has("player left " + std::to_string(idB)));
    EXPECT_FALSE(b->recorder.has("disconnected: connection lost"));
    EXPECT_EQ(copies(*a).size(), 1u);  // B's racer stayed in A's race
    ASSERT_TRUE(b->service->reportFinish(5));
    ASSERT_TRUE(pumpUntil([&] { return b->recorder.has("result 1"); }));
    ASSERT_TRUE(a->service->reportFinish(6));
    ASSERT_TRUE(pumpUntil([&] { return a->recorder.has("result 2") && b->recorder.has("result 2"); }));
    EXPECT_EQ(a->recorder.order, (std::vector<int>{idB, idA}));
}

TEST_F(RoomRaceTest, APlaceKeptForAPlayerWhoDoesNotComeBackIsFreedInTime) {
    auto options = baseOptions();
    // Two settings share this name: this one is how long the server keeps the place, the one on
    // B's service how long the game tries to get it back.
    options.rejoinSeconds = 1;
    startServer(options);
    pair();
    int idB = b->service->localActor();
    b->service->rejoinSeconds = 0;  // B's game gives up at once
    b->service->loseLinkUnannounced();
    ASSERT_TRUE(pumpUntil([&] { return b->recorder.has("disconnected: connection lost"); }));
    // The server notices the silence within ENet's time-out, then keeps the place a second more.
    ASSERT_TRUE(pumpUntil([&] { return serverLogged("its place in room \"R\" is kept"); }, 12));
    // Checked between the two waits: at this point the server knows the link is gone but has not
    // yet told A.
    EXPECT_FALSE(a->recorder.has("player left " + std::to_string(idB)));
    ASSERT_TRUE(pumpUntil([&] { return a->recorder.has("player left " + std::to_string(idB)); }, 4));
    EXPECT_EQ(a->service->playerCount(), 1);
}
