/*
 * Moves a camera's transform towards its targets and keeps a separate noise offset, which state()
 * adds when the pose is read. Each update handles position, then aim, then noise. Enabling takes a
 * new stamp and forces the first update to snap.
 */
#include "engine/camera/VirtualCamera.h"

#include <cmath>

#include "engine/camera/CameraSystem.h"
#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {

// Share of the remaining distance covered this frame, so that `seconds` leave about 1% of it.
float dampShare(float seconds, float dt) {
    // Tested before dt, so an undamped axis reaches its target even when dt is 0.
    if (seconds <= 0) return 1;
    if (dt <= 0) return 0;
    // exp(-4.6) is about 0.01. Steps multiply, so the result does not depend on frame rate: with
    // seconds = 1, one step of 0.5 leaves about 10%, and two leave 1%.
    return 1 - std::exp(-4.6f * dt / seconds);
}

}  // namespace

bool VirtualCamera::isLive() const {
    const CameraSystem* system = runtime().findSystem<CameraSystem>();
    return system && system->liveCamera() == this;
}

CameraPose VirtualCamera::state() const {
    const Transform& t = transform();
    CameraPose pose;
    pose.rotation = t.rotation();
    // The offset is turned by the rotation before shake, so it runs along the camera's own axes;
    // the noise rotation is then applied in camera space.
    pose.position = t.position() + pose.rotation * noisePosition_;
    pose.rotation = pose.rotation * quatFromEuler(noiseRotation_);
    pose.fieldOfView = fieldOfView_;
    return pose;
}

void VirtualCamera::updateCamera(float dt) {
    Transform& self = transform();
    Transform* follow = follow_.get();
    Transform* lookAt = lookAt_.get();
    // A changed target, including a switch to or from none, snaps both position and aim instead of
    // gliding.
    const bool snapNow = !valid_ || follow != lastFollow_ || lookAt != lastLookAt_;
    if (follow) {
        vec3 offset = binding_ == FollowBinding::Target ? follow->rotation() * followOffset_ : followOffset_;
        vec3 desired = follow->position() + offset;
        vec3 pos = self.position();
        if (snapNow)
            pos = desired;
        else
            for (int axis = 0; axis < 3; ++axis)
                pos[axis] += (desired[axis] - pos[axis]) * dampShare(damping_[axis], dt);
        self.setPosition(pos);
    }
    if (lookAt) {
        // Uses the position just set above, so the aim fits where the camera now stands.
        vec3 dir = lookAt->position() + lookAtOffset_ - self.position();
        // A target at the camera's own position gives no direction, so the rotation is kept.
        if (glm::length(dir) > 1e-5f) {
            quat desired = lookRotation(dir);
            self.setRotation(snapNow ? desired
                                     : glm::slerp(self.rotation(), desired, dampShare(aimDamping_, dt)));
        }
    }
    valid_ = true;
    lastFollow_ = follow;
    lastLookAt_ = lookAt;
    // Accumulating scaled time means a new frequencyGain changes the speed of the shake without a
    // jump in its phase.
    noiseTime_ += static_cast<double>(dt) * noise_.frequencyGain;
    noise_.evaluate(noiseTime_, noisePosition_, noiseRotation_);
}

void VirtualCamera::describe(Fields& f) {
    f.field("priority", priority_);
    f.field("follow", follow_);
    f.field("lookAt", lookAt_);
    f.field("followOffset", followOffset_);
    f.field("binding", binding_);
    f.field("damping", damping_);
    f.field("lookAtOffset", lookAtOffset_);
    f.field("aimDamping", aimDamping_);
    f.field("fieldOfView", fieldOfView_);
    f.field("noise", noise_);
}

void VirtualCamera::onEnable() {
    auto& system = runtime().system<CameraSystem>();
    enableStamp_ = system.nextStamp();
    // Without this, a camera enabled again would glide from where it was left.
    valid_ = false;
    system.add(this);
}

void VirtualCamera::onDisable() {
    runtime().system<CameraSystem>().remove(this);
}

}  // namespace engine
