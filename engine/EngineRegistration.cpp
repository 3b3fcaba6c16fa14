/*
 * Gathers the registration of all engine folders behind one call, so a program that loads content
 * needs no list of its own. It holds no state; it calls the folders' functions in a fixed order,
 * core first.
 */
#include "engine/EngineRegistration.h"

#include "engine/animation/AnimationRegistration.h"
#include "engine/audio/AudioRegistration.h"
#include "engine/camera/CameraRegistration.h"
#include "engine/core/CoreRegistration.h"
#include "engine/net/NetRegistration.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/render/RenderRegistration.h"
#include "engine/ui/UiRegistration.h"

namespace engine {

void registerEngineTypes() {
    registerCoreTypes();
    registerPhysicsTypes();
    registerAnimationTypes();
    registerCameraTypes();
    registerRenderTypes();
    registerUiTypes();
    registerAudioTypes();
    registerNetTypes();
}

}  // namespace engine
