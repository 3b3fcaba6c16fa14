// The pose relay's fast path reads exactly what protocol::decode accepts for a State, and what it
// sends on decodes as the RemoteState the slow path would have built.
#include "engine/net/StatePacket.h"

#include <gtest/gtest.h>

#include <cmath>

namespace protocol = engine::net::protocol;
using engine::net::StatePacket;
using nlohmann::json;
using protocol::Kind;

namespace {
// Builds a State body numbered 7. The caller passes pos and rot as raw json, so a test can hand in
// too few coordinates or a NAN. The default rotation is the identity, w first.
json state(json pos, json rot = {1, 0, 0, 0}) {
    return {{"n", 7}, {"pos", pos}, {"rot", rot}, {"vel", {0, 0, 4}}, {"anim", {3, 4.5, 1, 200}}};
}
}  // namespace

// Runs both readers over one table of packets and holds the fast one to the slow one's answer. The
// cases cover numbers json keeps as integers, numbers exact as floats such as 1.5, and 0.1, which
// no float holds exactly.
TEST(StatePacket, ReadsWhatTheClientSendsAndLeavesTheRestToTheFullDecoder) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool fast;
    };
    json extra = state({0, 0, 1});
    extra["owner"] = 3;
    json wrongCount = state({0, 0});
    std::vector<uint8_t> truncated = protocol::encode(Kind::State, state({1.5, 0, 2}));
    // Without its last byte the message ends before its final value is complete.
    truncated.pop_back();
    // The flag is what StatePacket::read must return. False says nothing about the full decoder,
    // whose result is not checked for those cases.
    const std::vector<Case> cases = {
        {"floats", protocol::encode(Kind::State, state({1.5, -2.25, 300.125})), true},
        {"whole numbers", protocol::encode(Kind::State, state({1, -2, 300})), true},
        {"doubles", protocol::encode(Kind::State, state({0.1, 0.2, 0.3})), true},
        {"an extra field", protocol::encode(Kind::State, extra), false},
        {"too few floats", protocol::encode(Kind::State, wrongCount), false},
        {"out of range", protocol::encode(Kind::State, state({1e30, 0, 0})), false},
        {"not finite", protocol::encode(Kind::State, state({0, NAN, 0})), false},
        {"another kind", protocol::encode(Kind::Finish, {{"ms", 1}, {"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}}), false},
        {"cut short", truncated, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StatePacket packet;
        // A wrong answer ends the whole test here, so later cases do not run; the trace names the
        // case that failed.
        ASSERT_EQ(packet.read(c.bytes.data(), c.bytes.size()), c.fast);
        std::string reason;
        auto full = protocol::decode(c.bytes.data(), c.bytes.size(), protocol::From::Client, reason);
        // Whatever the fast path takes, the full decoder takes too, and reads the same pose.
        if (!c.fast) continue;
        ASSERT_TRUE(full) << reason;
        protocol::Pose slow = protocol::poseFromJson(full->body);
        EXPECT_EQ(packet.number(), 7);
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(packet.pose().position[i], slow.position[i]);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(packet.pose().anim[i], slow.anim[i]);
    }
}

TEST(StatePacket, TheRelayedPoseKeepsThePositionAndTakesTheBoundedValues) {
    // The rotation goes in with length 2, so the unit rotation expected at the end has to come
    // from normalising along the way.
    std::vector<uint8_t> in = protocol::encode(Kind::State, state({1.5, -2.25, 300.125}, {2, 0, 0, 0}));
    StatePacket packet;
    ASSERT_TRUE(packet.read(in.data(), in.size()));
    // A copy to change: velocity z goes from 4 to 1 and anim[3] from 200 to 255. Finding 1 and 255
    // in the output shows that writeRemote takes them from its argument, not from the bytes it
    // read.
    protocol::Pose bounded = packet.pose();
    bounded.velocity[2] = 1;
    bounded.anim[3] = 255;
    std::vector<uint8_t> out;
    // Only the owner and the pose are passed in; the number 7 must come from the packet read
    // before.
    packet.writeRemote(42, bounded, out);
    std::string reason;
    auto m = protocol::decode(out.data(), out.size(), protocol::From::Server, reason);
    ASSERT_TRUE(m) << reason;
    EXPECT_EQ(m->kind, Kind::RemoteState);
    EXPECT_EQ(m->body["owner"], 42);
    EXPECT_EQ(m->body["n"], 7);
    protocol::Pose p = protocol::poseFromJson(m->body);
    EXPECT_FLOAT_EQ(p.position[2], 300.125f);
    EXPECT_FLOAT_EQ(p.rotation[0], 1.0f);  // a unit rotation on arrival
    EXPECT_FLOAT_EQ(p.velocity[2], 1.0f);
    EXPECT_FLOAT_EQ(p.anim[3], 255.0f);
}
