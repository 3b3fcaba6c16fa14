/*
 * Waits out the delay in a routine, if it is positive, then requests the scene; the switch follows
 * in the next frame.
 */
#include "engine/core/SceneLoadOnStart.h"

#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"

namespace engine {

void SceneLoadOnStart::describe(Fields& f) {
    f.field("sceneName", sceneName);
    f.field("delay", delay);
}

void SceneLoadOnStart::onStart() {
    startRoutine(loadAfterDelay());
}

Routine SceneLoadOnStart::loadAfterDelay() {
    if (delay > 0) co_await waitSeconds(delay);
    runtime().loadScene(sceneName);
}

}  // namespace engine
