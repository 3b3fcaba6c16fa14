/*
 * Looks up the render state of the current runtime and picks the first registered settings and
 * light that are live, active and enabled.
 */
#include "engine/render/RenderWorld.h"

#include "engine/core/Runtime.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"

namespace engine {

RenderWorld* RenderWorld::current() {
    Runtime* rt = Runtime::currentOrNull();
    return rt ? &rt->system<RenderWorld>() : nullptr;
}

RenderSettings* RenderWorld::activeSettings() const {
    RenderSettings* found = nullptr;
    // each() cannot stop early, so the !found test is what keeps the first match.
    settings.each([&](RenderSettings& s) {
        if (!found && s.isActiveAndEnabled()) found = &s;
    });
    return found;
}

Light* RenderWorld::mainLight() const {
    Light* found = nullptr;
    lights.each([&](Light& l) {
        if (!found && l.isActiveAndEnabled()) found = &l;
    });
    return found;
}

}  // namespace engine
