#pragma once
#include "engine/camera/CameraNoise.h"
#include "engine/camera/CameraPose.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class FollowBinding {
    World = 0,   // the offset is in world axes
    Target = 1,  // the offset turns with the follow target
};

// A camera placement the camera brain may show: it moves its own transform to its follow target plus
// an offset (with per-axis damping) and turns it towards its look-at target (with aim damping); the
// noise stage shakes what it shows. Updated by CameraSystem in step 11 of the frame, after late ticks
// (Runtime::frame), while enabled on an active object; with no follow (look-at) target it keeps its
// transform's position (rotation) as it is, so it may be placed by hand or by tweens. The brain shows
// the enabled camera with the highest priority; among equals the most recently enabled.
//
// Scene fields: "priority" (10), "follow", "lookAt" (transform refs), "followOffset" ([0, 5, -10]),
// "binding" (0 world, 1 target), "damping" (seconds per axis, [1, 1, 1]; 0 snaps), "lookAtOffset"
// ([0, 0, 0]), "aimDamping" (seconds, 0), "fieldOfView" (degrees, 60), "noise" (see CameraNoise).
class VirtualCamera : public Component {
public:
    int priority() const { return priority_; }
    void setPriority(int p) { priority_ = p; }
    Transform* follow() const { return follow_.get(); }
    void setFollow(Transform* t) { follow_ = Ref<Transform>(t); }
    Transform* lookAt() const { return lookAt_.get(); }
    void setLookAt(Transform* t) { lookAt_ = Ref<Transform>(t); }
    vec3 followOffset() const { return followOffset_; }
    void setFollowOffset(const vec3& o) { followOffset_ = o; }
    FollowBinding binding() const { return binding_; }
    void setBinding(FollowBinding b) { binding_ = b; }
    vec3 damping() const { return damping_; }
    void setDamping(const vec3& seconds) { damping_ = seconds; }
    vec3 lookAtOffset() const { return lookAtOffset_; }
    void setLookAtOffset(const vec3& o) { lookAtOffset_ = o; }
    float aimDamping() const { return aimDamping_; }
    void setAimDamping(float seconds) { aimDamping_ = seconds; }
    float fieldOfView() const { return fieldOfView_; }
    void setFieldOfView(float degrees) { fieldOfView_ = degrees; }

    CameraNoise& noise() { return noise_; }
    const CameraNoise& noise() const { return noise_; }

    // True while a brain shows this camera (blending towards it included).
    bool isLive() const;
    // What this camera shows after its last update, noise included.
    CameraPose state() const;
    // The next update goes straight to the targets, without damping.
    void snap() { valid_ = false; }

    // One update (CameraSystem, step 11).
    void updateCamera(float dt);
    unsigned long long enableStamp() const { return enableStamp_; }

    void describe(Fields& f) override;
    void onEnable() override;
    void onDisable() override;

private:
    int priority_ = 10;
    Ref<Transform> follow_;
    Ref<Transform> lookAt_;
    vec3 followOffset_{0, 5, -10};
    FollowBinding binding_ = FollowBinding::World;
    vec3 damping_{1};
    vec3 lookAtOffset_{0};
    float aimDamping_ = 0;
    float fieldOfView_ = 60;
    CameraNoise noise_;

    bool valid_ = false;
    const Transform* lastFollow_ = nullptr;
    const Transform* lastLookAt_ = nullptr;
    double noiseTime_ = 0;
    vec3 noisePosition_{0};
    vec3 noiseRotation_{0};
    unsigned long long enableStamp_ = 0;
};

}  // namespace engine
