#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/net/NetworkService.h"

namespace engine::net {

namespace protocol {
struct Pose;  // Protocol.h
}  // namespace protocol

// Marks a networked object and says who drives it. An object the room service creates takes its
// identity (owner, number, whether this device owns it) at creation, before any creation call of its
// components runs to completion: a sibling may ask isMine() from its own onCreate. Objects created any
// other way (offline, or placed in a scene) are this device's own.
//
// On the owner the service sends the object's pose a few times a second. On the other devices the
// object follows the received poses: its rigid body is made kinematic so local physics does not fight
// them, and the transform glides to each new pose (it jumps when the gap is large).
//
// Scene fields: "syncPose" (true), "smoothing" (15: the fraction of the gap closed per second is
// 1 - e^(-smoothing)), "snapDistance" (5 metres).
class NetworkView : public Component {
public:
    bool syncPose = true;
    float smoothing = 15;
    float snapDistance = 5;

    bool isMine() const;
    int ownerActor() const;
    long long viewNumber() const;
    const ViewIdentity& identity() const;

    // The pose the owner sends: transform position and rotation, rigid-body velocity.
    protocol::Pose currentPose() const;
    // On a copy: the owner's latest pose; the object moves there over the next frames.
    void applyRemotePose(const protocol::Pose& pose);
    bool hasRemotePose() const { return hasTarget_; }

    void describe(Fields& f) override;
    void onCreate() override;
    void onUpdate() override;

private:
    void bind() const;
    void holdStill();

    mutable bool bound_ = false;
    mutable ViewIdentity identity_;
    bool hasTarget_ = false;
    vec3 targetPosition_{0};
    quat targetRotation_{1, 0, 0, 0};
};

}  // namespace engine::net
