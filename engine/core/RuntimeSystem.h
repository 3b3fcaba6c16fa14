#pragma once

namespace engine {

class Runtime;

// The place of a system among the others inside every step of the frame: lower first. Each system
// class declares its own place, `static constexpr SystemOrder kOrder`, and no two systems of a
// runtime share one, so the order inside a step is this list and never the order in which the systems
// were first used. Runtime::frame documents which step calls which hook.
enum class SystemOrder : int {
    PhysicsWorld = 10,     // physicsStep
    UiSystem = 20,         // sceneWillUnload, routeInput, layoutUi, render (submits the UI's graphics)
    NetworkSystem = 30,    // sceneLoaded, dispatchNetwork
    TweenSystem = 40,      // advanceTweens
    AnimationSystem = 50,  // evaluateAnimators
    CameraSystem = 60,     // placeCameras
    AudioSystem = 70,      // advanceAudio
    RenderWorld = 80,      // (no hooks: the render module's registries)
    NullRenderer = 90,     // render: works out the frame (after the UI has submitted)
    WindowRenderer = 100,  // render: works out the frame and draws it (after the UI has submitted)
};

// An engine service with work in fixed steps of the frame (see Runtime::frame). Systems are created on
// first use through Runtime::system<T>() and live as long as the runtime; within a step their hooks
// run in SystemOrder. A system created during a step takes part from the next step on.
class RuntimeSystem {
public:
    virtual ~RuntimeSystem() = default;
    virtual void sceneWillUnload() {}                          // step 2, before the old scene goes
    virtual void sceneLoaded() {}                              // step 2, after the new scene exists
    virtual void physicsStep(float step) {}                    // step 3, once per fixed step
    virtual void routeInput() {}                               // step 4, after the input latch
    virtual void dispatchNetwork() {}                          // step 5
    virtual void advanceTweens(float dt, float unscaledDt) {}  // step 9
    virtual void evaluateAnimators(float dt) {}                // step 10
    virtual void placeCameras(float dt) {}                     // step 11, after late ticks
    virtual void advanceAudio(float unscaledDt) {}             // step 12
    virtual void layoutUi() {}                                 // step 13
    virtual void render() {}                                   // step 14
};

}  // namespace engine
