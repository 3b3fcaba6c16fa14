#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/RuntimeSystem.h"

namespace engine {

class CameraBrain;
class Runtime;
class VirtualCamera;

// Places cameras in step 11 of the frame (Runtime::frame): first every enabled virtual camera
// updates, then every brain shows the live one. Virtual cameras and brains register themselves while
// enabled on an active object; reach it with Runtime::system<CameraSystem>().
class CameraSystem : public RuntimeSystem {
public:
    static constexpr SystemOrder kOrder = SystemOrder::CameraSystem;

    explicit CameraSystem(Runtime& runtime) : runtime_(runtime) {}

    void add(VirtualCamera* camera);
    void remove(VirtualCamera* camera);
    void add(CameraBrain* brain);
    void remove(CameraBrain* brain);
    unsigned long long nextStamp() { return ++stamp_; }

    // The camera a brain would show now: highest priority, then the most recently enabled.
    VirtualCamera* liveCandidate() const;
    // The camera a brain shows (null when none does).
    VirtualCamera* liveCamera() const;

    void placeCameras(float dt) override;

private:
    Runtime& runtime_;
    std::vector<Ref<VirtualCamera>> cameras_;
    std::vector<Ref<CameraBrain>> brains_;
    unsigned long long stamp_ = 0;
};

}  // namespace engine
