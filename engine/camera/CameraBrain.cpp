/*
 * Turns the camera picked by CameraSystem into the pose shown, then writes it to this object's
 * transform and its Camera. Each update first notices a change of camera, then computes the pose
 * directly or as a blend. The last output is kept between updates, because the next blend starts
 * from it.
 */
#include "engine/camera/CameraBrain.h"

#include <algorithm>

#include "engine/camera/CameraSystem.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"

namespace engine {

void CameraBrain::updateBrain(VirtualCamera* candidate, float dt, float unscaledDt) {
    if (!candidate) {
        live_.reset();
        blending_ = false;
        return;
    }
    if (candidate != live_.get()) {
        live_ = Ref<VirtualCamera>(candidate);
        if (hasOutput_ && blendTime_ > 0) {
            // Starting from the shown pose, not the old camera's, lets a change in mid-blend begin
            // without a jump.
            from_ = output_;
            blendElapsed_ = 0;
            blending_ = true;
        } else {
            blending_ = false;
        }
    }
    // Read again on each update, so a blend follows a target camera that is still moving.
    CameraPose target = candidate->state();
    if (blending_) {
        blendElapsed_ += ignoreTimeScale_ ? unscaledDt : dt;
        float t = std::clamp(blendElapsed_ / blendTime_, 0.0f, 1.0f);
        if (t >= 1) {
            blending_ = false;
            output_ = target;
        } else {
            // Smoothstep weight: t = 0.25 gives 0.0625 * 2.5 = 0.15625.
            output_ = CameraPose::blend(from_, target, t * t * (3 - 2 * t));
        }
    } else {
        output_ = target;
    }
    hasOutput_ = true;
    transform().setPositionAndRotation(output_.position, output_.rotation);
    if (auto* camera = getComponent<Camera>()) camera->setFieldOfView(output_.fieldOfView);
}

void CameraBrain::describe(Fields& f) {
    f.field("blendTime", blendTime_);
    f.field("ignoreTimeScale", ignoreTimeScale_);
}

void CameraBrain::onEnable() {
    runtime().system<CameraSystem>().add(this);
}

void CameraBrain::onDisable() {
    runtime().system<CameraSystem>().remove(this);
}

}  // namespace engine
