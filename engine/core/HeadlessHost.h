#pragma once
#include <functional>

#include "engine/core/Runtime.h"

namespace engine {

// Runs a runtime with a fixed frame time and no window: tests, simulations, scenario runs.
class HeadlessHost {
public:
    explicit HeadlessHost(Runtime& runtime, float frameTime = 1.0f / 60.0f) : runtime_(runtime), frameTime_(frameTime) {}

    void runFrames(long long frames);
    void runSeconds(double gameSeconds);
    // Runs until `done` answers true (checked after each frame) or `maxFrames` ran; true if done.
    bool runUntil(const std::function<bool()>& done, long long maxFrames);
    // Called before each frame (scripted input, timelines).
    void setBeforeFrame(std::function<void(long long frame)> hook) { beforeFrame_ = std::move(hook); }

    float frameTime() const { return frameTime_; }
    Runtime& runtime() { return runtime_; }

private:
    void step();
    Runtime& runtime_;
    float frameTime_;
    std::function<void(long long)> beforeFrame_;
};

}  // namespace engine
