#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/net/NetworkService.h"
#include "engine/net/Protocol.h"

namespace engine::net {


// Marks a networked object and says who drives it. An object the room service creates takes its
// identity (owner, number, whether this device owns it) at creation, before any creation call of its
// components runs to completion: a sibling may ask isMine() from its own onCreate. Objects created any
// other way (offline, or placed in a scene) are this device's own.
//
// On the owner the service sends the object's pose a few times a second. On the other devices the
// object follows the received poses: its rigid body is made kinematic so local physics does not fight
// them, and the transform is drawn `interpolationDelay` behind the newest pose, between the two
// buffered poses around that moment; when the next pose is late it carries on along the last
// velocity for up to `extrapolationLimit`, then waits. A gap larger than `snapDistance` jumps.
//
// Scene fields: "syncPose" (true), "interpolationDelay" (0.1 s), "extrapolationLimit" (0.25 s),
// "snapDistance" (5 metres).
class NetworkView : public Component {
public:
    bool syncPose = true;
    float interpolationDelay = 0.1f;
    float extrapolationLimit = 0.25f;
    float snapDistance = 5;
    // Values the owner's game code wants to reach the copies along with the pose (the animator's).
    float sendAnim[protocol::kAnimValues] = {0, 0, 0, 0};

    bool isMine() const;
    int ownerActor() const;
    long long viewNumber() const;
    const ViewIdentity& identity() const;

    // The pose the owner sends: transform position and rotation, rigid-body velocity.
    protocol::Pose currentPose() const;
    // On a copy: the owner's latest pose; the object moves there over the next frames.
    void applyRemotePose(const protocol::Pose& pose);
    bool hasRemotePose() const { return !buffer_.empty(); }
    // On a copy: the values that came with the newest pose.
    const float* remoteAnim() const { return remoteAnim_; }
    // The owner's player name (empty when it sent none).
    const std::string& ownerName() const { return identity().ownerName; }

    void describe(Fields& f) override;
    void onCreate() override;
    void onUpdate() override;

private:
    void bind() const;
    void holdStill();

    mutable bool bound_ = false;
    mutable ViewIdentity identity_;
    struct Sample {
        double at;  // unscaled seconds of this runtime when it arrived
        vec3 position;
        quat rotation;
        vec3 velocity;
    };
    static constexpr size_t kBufferSize = 8;
    std::vector<Sample> buffer_;
    float remoteAnim_[protocol::kAnimValues] = {0, 0, 0, 0};
    double clock_ = 0;
};

}  // namespace engine::net
