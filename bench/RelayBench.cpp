// The pose relay's cost per update: the fast path (StatePacket reads the State's bytes, the RemoteState
// forwards the position and rotation bytes) against the full path it replaced (decode to JSON, read the
// pose, build a JSON answer, encode it), on the same bytes in the same run, so the ratio is measured on
// one machine at one moment.
#include <benchmark/benchmark.h>

#include "engine/net/Protocol.h"
#include "engine/net/StatePacket.h"

namespace {

namespace protocol = engine::net::protocol;

std::vector<uint8_t> aState() {
    protocol::Pose p;
    p.position[0] = 1.25f;
    p.position[2] = 143.5f;
    p.velocity[2] = 11.0f;
    p.anim[0] = 3;
    p.anim[1] = 11.0f;
    p.anim[2] = 1;
    nlohmann::json fields = protocol::poseToJson(p);
    fields["n"] = 1;
    return protocol::encode(protocol::Kind::State, fields);
}

void BM_RelayFastPath(benchmark::State& state) {
    const std::vector<uint8_t> in = aState();
    std::vector<uint8_t> out;
    for (auto _ : state) {
        engine::net::StatePacket packet;
        if (!packet.read(in.data(), in.size())) {
            state.SkipWithError("the fast path refused a plain State");
            break;
        }
        packet.writeRemote(42, packet.pose(), out);
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_RelayJsonPath(benchmark::State& state) {
    const std::vector<uint8_t> in = aState();
    for (auto _ : state) {
        std::string reason;
        auto m = protocol::decode(in.data(), in.size(), protocol::From::Client, reason);
        if (!m) {
            state.SkipWithError("the full decoder refused a plain State");
            break;
        }
        nlohmann::json answer = protocol::poseToJson(protocol::poseFromJson(m->body));
        answer["owner"] = 42;
        answer["n"] = m->body["n"];
        std::vector<uint8_t> out = protocol::encode(protocol::Kind::RemoteState, std::move(answer));
        benchmark::DoNotOptimize(out.data());
    }
}

}  // namespace

BENCHMARK(BM_RelayFastPath);
BENCHMARK(BM_RelayJsonPath);
