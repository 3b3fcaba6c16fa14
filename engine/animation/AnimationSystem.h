#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/RuntimeSystem.h"

namespace engine {

class Animator;
class Runtime;

// Evaluates every enabled animator on an active object once per frame, in step 10 (Runtime::frame),
// in the order they were enabled. Animators register themselves while enabled; reach it with
// Runtime::system<AnimationSystem>().
class AnimationSystem : public RuntimeSystem {
public:
    static constexpr SystemOrder kOrder = SystemOrder::AnimationSystem;

    explicit AnimationSystem(Runtime& runtime) : runtime_(runtime) {}

    void add(Animator* animator);
    void remove(Animator* animator);
    size_t animatorCount() const { return animators_.size(); }

    void evaluateAnimators(float dt) override;

private:
    Runtime& runtime_;
    std::vector<Ref<Animator>> animators_;
};

}  // namespace engine
