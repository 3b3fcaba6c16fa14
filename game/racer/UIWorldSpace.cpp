#include "game/racer/UIWorldSpace.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/render/Camera.h"

VAULTRUN_COMPONENT(UIWorldSpace);

void UIWorldSpace::describe(engine::Fields& f) {
    f.field("attachTo", attachTo).field("hideBehindCamera", hideBehindCamera);
}

void UIWorldSpace::onLateUpdate() {
    engine::Camera* camera = engine::Camera::main(runtime());
    if (!camera || !attachTo) return;
    engine::vec3 screen = camera->worldToScreenPoint(attachTo->position());
    transform().setPosition(screen);
    if (transform().rotation() != engine::quat(1, 0, 0, 0)) transform().setRotation(engine::quat(1, 0, 0, 0));
    if (hideBehindCamera) showChildren(screen.z > 0);
}

void UIWorldSpace::showChildren(bool show) {
    for (engine::Transform* child : transform().children())
        if (child->sceneObject().activeSelf() != show) child->sceneObject().setActive(show);
}
