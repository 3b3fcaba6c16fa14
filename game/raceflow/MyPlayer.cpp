/*
 * Finds the local racer through a MyPlayer component; localRacer relies on ofMainCamera, so both
 * share the same fallback.
 */
#include "game/raceflow/MyPlayer.h"

#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"

void MyPlayer::describe(engine::Fields& f) {
    f.field("player", player);
}

MyPlayer* MyPlayer::ofMainCamera(engine::Runtime& runtime) {
    // The camera's own component comes first; the wider search runs only when there is no main
    // camera or it carries no MyPlayer.
    if (engine::Camera* camera = engine::Camera::main(runtime))
        if (auto* mine = camera->getComponent<MyPlayer>()) return mine;
    return runtime.findObjectOfType<MyPlayer>();
}

engine::SceneObject* MyPlayer::localRacer(engine::Runtime& runtime) {
    MyPlayer* mine = ofMainCamera(runtime);
    return mine ? mine->Get() : nullptr;
}
