/*
 * Publishes a scene's look through RenderWorld: a component joins that system's list while
 * enabled, and current() copies the values of the one the world reports as active.
 */
#include "engine/render/RenderSettings.h"

#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderWorld.h"

namespace engine {

// Falls back to the defaults when there is no runtime, no RenderWorld or no active component. The
// result is a copy, so it stays usable after the component is gone.
RenderSettings::Values RenderSettings::current() {
    Runtime* rt = Runtime::currentOrNull();
    RenderWorld* world = rt ? rt->findSystem<RenderWorld>() : nullptr;
    RenderSettings* s = world ? world->activeSettings() : nullptr;
    return s ? s->values() : Values{};
}

// Some scene names differ from their members, such as "fogStartDistance" for fogStart.
void RenderSettings::describe(Fields& f) {
    f.field("ambientSkyColor", values_.ambientSky);
    f.field("ambientGroundColor", values_.ambientGround);
    f.field("ambientIntensity", values_.ambientIntensity);
    f.field("fog", values_.fog);
    f.field("fogFromSky", values_.fogFromSky);
    f.field("fogColor", values_.fogColor);
    f.field("fogStartDistance", values_.fogStart);
    f.field("fogEndDistance", values_.fogEnd);
    f.field("skyTopColor", values_.skyTop);
    f.field("skyHorizonColor", values_.skyHorizon);
    f.field("skyGroundColor", values_.skyGround);
}

void RenderSettings::onEnable() {
    runtime().system<RenderWorld>().settings.add(this);
}

// Undoes onEnable, so the list does not keep a disabled component's raw pointer.
void RenderSettings::onDisable() {
    runtime().system<RenderWorld>().settings.remove(this);
}

}  // namespace engine
