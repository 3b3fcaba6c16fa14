#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/net/Protocol.h"

namespace engine::net {

// The pose relay's fast path: a State packet read straight from its MessagePack bytes, and the
// RemoteState sent on built from them, with no JSON value in between. The relay is most of what a
// busy server does, twenty times a second per racer.
//
// read() accepts only the plain shape a client sends ({"t", "n", "pos", "rot", "vel", "anim"}, each
// once, numbers finite and within protocol::kMaxCoordinate); anything else answers false, and the
// caller hands the bytes to protocol::decode, which says what is wrong.
class StatePacket {
public:
    bool read(const uint8_t* data, size_t size);

    long long number() const { return number_; }
    const protocol::Pose& pose() const { return pose_; }

    // The RemoteState of `owner` carrying this pose: the position and rotation bytes as they came,
    // velocity and animator values from `bounded` (the pose after the server's limits).
    void writeRemote(uint32_t owner, const protocol::Pose& bounded, std::vector<uint8_t>& out) const;

private:
    struct Span {
        size_t at = 0, size = 0;
    };
    const uint8_t* data_ = nullptr;
    long long number_ = 0;
    protocol::Pose pose_;
    Span position_, rotation_;
};

}  // namespace engine::net
