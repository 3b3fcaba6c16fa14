/*
 * Creates a marker and keeps re-placing it from a repeating routine. onCreate makes the marker and
 * looks up the standings, onStart starts the loop, and placeMarker reads the sensor first and the
 * standings second before it attaches the marker. The same pass moves the sensor's end point to
 * the chosen racer, so each choice also decides where the sensor aims afterwards.
 */
#include "game/guns/RaycastTarget.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "game/guns/TargetSc.h"
#include "game/raceflow/Classement.h"
#include "game/raceflow/HandleClassement.h"
#include "game/racer/RaycastObservor.h"

void RaycastTarget::describe(engine::Fields& f) {
    f.field("handleClassement", handleClassement).field("classement", classement);
    f.field("rayTarget", rayTarget).field("targetPrefab", targetPrefab);
    f.property("marker", [this] {
        return targetSc ? engine::json(targetSc->sceneObject().name()) : engine::json(nullptr);
    });
}

void RaycastTarget::onCreate() {
    const std::string where = "RaycastTarget on '" + sceneObject().name() + "': ";
    if (!targetPrefab) {
        engine::Log::error(where + "no targetPrefab");
    } else if (engine::SceneObject* marker = runtime().instantiate(targetPrefab.path)) {
        targetSc = marker->getComponent<TargetSc>();
        if (!targetSc) engine::Log::error(where + "the marker '" + marker->name() + "' has no TargetSc");
    }
    findStandings();
}

// Fills only the references that are still empty, so values set in the scene win, and repeated
// calls cost little once both are found.
void RaycastTarget::findStandings() {
    if (!handleClassement) handleClassement = getComponentInParent<HandleClassement>();
    if (!classement)
        if (engine::Camera* camera = engine::Camera::main(runtime()))
            classement = camera->getComponentInParent<Classement>();
}

void RaycastTarget::onStart() {
    if (!rayTarget)
        engine::Log::error("RaycastTarget on '" + sceneObject().name() +
                           "' has no rayTarget; the marker stays put");
    startRoutine("updateMarker", updateMarker());
}

void RaycastTarget::onDestroy() {
    // The marker was created without this object as its parent, so it would not go away together
    // with it.
    if (targetSc) runtime().destroy(&targetSc->sceneObject());
}

engine::Routine RaycastTarget::updateMarker() {
    for (;;) {
        // Placed before the wait, so the first pass does not lose half a second.
        placeMarker();
        co_await engine::waitSeconds(kInterval);
    }
}

void RaycastTarget::placeMarker() {
    if (!targetSc || !rayTarget) return;
    if (rayTarget->Hitted()) {
        targetSc->UnFollowTarget();
        return;
    }
    // A scene whose camera or standings arrive later is looked up again.
    findStandings();
    // Without standings the marker keeps its last place; only an obstacle hides it.
    if (!handleClassement || !classement) return;
    // The racer one place ahead while nobody has finished; the leader has none.
    const int ahead = handleClassement->numInList - 1;
    // numInList serves as an index from 0: a racer at 2 follows players[1], while 0 gives -1 and
    // ends here. The upper bound covers a list shorter than the racer's stored place.
    if (ahead < 0 || ahead >= static_cast<int>(classement->players.size())) return;
    engine::SceneObject* racer = classement->players[static_cast<size_t>(ahead)].get();
    if (!racer) return;
    targetSc->FollowTarget(&racer->transform());
    if (rayTarget->endRaycast)
        rayTarget->endRaycast->setPosition(racer->transform().position() + engine::vec3(0, 1, 0));
}
