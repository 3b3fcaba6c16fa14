/*
 * Projects a world point to the screen in each late tick and moves its object there, then shows or
 * hides the children by the sign of the projected depth.
 */
#include "game/racer/UIWorldSpace.h"

#include "engine/core/Fields.h"
#include "engine/render/Camera.h"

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

// Acts only when the wanted state changes. Hiding records the children that were active, and
// showing wakes just those and empties the list, ready for the next time.
void UIWorldSpace::showChildren(bool show) {
    if (show == !hidden) return;
    hidden = !show;
    if (show) {
        for (auto& child : hiddenChildren)
            if (child) child->setActive(true);
        hiddenChildren.clear();
        return;
    }
    for (engine::Transform* child : transform().children())
        if (child->sceneObject().activeSelf()) {
            hiddenChildren.emplace_back(&child->sceneObject());
            child->sceneObject().setActive(false);
        }
}
