#pragma once
#include "engine/camera/CameraPose.h"
#include "engine/core/Component.h"

namespace engine {

class VirtualCamera;

// Sits on the main camera object and places it where the live virtual camera says, in step 11 of the
// frame after late ticks and after every virtual camera has updated (Runtime::frame). The live camera
// is the enabled one on an active object with the highest priority (ties: the most recently enabled).
// When it changes, the view blends from what was shown over "blendTime" seconds (ease in and out);
// the first live camera and a blend time of 0 cut at once. With no live camera the object stays where
// it is. A Camera component on the same object gets the shown field of view.
//
// Scene fields: "blendTime" (0.5), "ignoreTimeScale" (false: blends run on game time).
class CameraBrain : public Component {
public:
    float blendTime() const { return blendTime_; }
    void setBlendTime(float seconds) { blendTime_ = seconds; }
    bool ignoreTimeScale() const { return ignoreTimeScale_; }
    void setIgnoreTimeScale(bool on) { ignoreTimeScale_ = on; }

    VirtualCamera* activeVirtualCamera() const { return live_.get(); }
    bool isBlending() const { return blending_; }
    // What the brain showed last; valid once a camera has been live.
    const CameraPose& output() const { return output_; }

    // One update (CameraSystem, step 11).
    void updateBrain(VirtualCamera* candidate, float dt, float unscaledDt);

    void describe(Fields& f) override;
    void onEnable() override;
    void onDisable() override;

private:
    float blendTime_ = 0.5f;
    bool ignoreTimeScale_ = false;
    Ref<VirtualCamera> live_;
    bool hasOutput_ = false;
    bool blending_ = false;
    float blendElapsed_ = 0;
    CameraPose from_;
    CameraPose output_;
};

}  // namespace engine
