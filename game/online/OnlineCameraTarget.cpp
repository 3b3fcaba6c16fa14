/*
 * Searches the tagged racers every frame until this player's is found, then aims the camera once
 * and goes idle while `target` stays valid.
 */
#include "game/online/OnlineCameraTarget.h"

#include "engine/camera/VirtualCamera.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"
#include "engine/net/NetworkView.h"

void OnlineCameraTarget::describe(engine::Fields& f) {
    f.field("cvCam", cvCam);
    f.property("following", [this] { return engine::json(following()); });
}

void OnlineCameraTarget::onUpdate() {
    if (target || !cvCam) return;
    for (engine::SceneObject* racer : runtime().findAllWithTag("Player")) {
        auto* view = racer->getComponent<engine::net::NetworkView>();
        // A racer without a NetworkView counts as this player's; one owned by someone else is
        // skipped.
        if (view && !view->isMine()) continue;
        target = engine::Ref<engine::SceneObject>(racer);
        engine::Transform* lookAt = racer->transform().find("LookAt");
        // A racer lacking the child is followed by its own transform.
        cvCam->setFollow(lookAt ? lookAt : &racer->transform());
        cvCam->setLookAt(&racer->transform());
        return;
    }
}
