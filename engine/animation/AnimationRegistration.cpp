/*
 * Makes the Animator component known by name to the global component registry and installs the
 * asset loaders for clips, override sets and graphs, so that content using them can be loaded.
 */
#include "engine/animation/AnimationRegistration.h"

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationOverride.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorGraph.h"
#include "engine/core/ComponentRegistry.h"

namespace engine {

void registerAnimationTypes() {
    auto& components = ::engine::ComponentRegistry::global();
    components.add<engine::Animator>("Animator");
    registerAnimationClipLoader();
    registerAnimationOverrideLoader();
    registerAnimatorGraphLoader();
}

}  // namespace engine
