#pragma once

namespace engine {

class Runtime;

// An engine service with work in fixed steps of the frame (see Runtime::frame). Systems are created on
// first use through Runtime::system<T>() and live as long as the runtime; their hooks run in creation
// order within a step.
class RuntimeSystem {
public:
    virtual ~RuntimeSystem() = default;
    virtual void physicsStep(float step) {}                   // step 3, once per fixed step
    virtual void routeInput() {}                              // step 4, after the input latch
    virtual void advanceTweens(float dt, float unscaledDt) {} // step 8
    virtual void evaluateAnimators(float dt) {}               // step 9
    virtual void placeCameras(float dt) {}                    // step 10, after late ticks
    virtual void render() {}                                  // step 11
    virtual void sceneWillUnload() {}                         // step 2, before the old scene goes
    virtual void sceneLoaded() {}                             // step 2, after the new scene exists
};

}  // namespace engine
