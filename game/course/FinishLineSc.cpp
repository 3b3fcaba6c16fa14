/*
 * Detects racers finishing by two routes that meet in crossed: the trigger, and a per-step check
 * of each watched racer's z against the line's plane. crossedRacers links them, so the plane check
 * skips a racer already handled by either route. The watched list is rebuilt only when the scene's
 * structure has changed, and carries each known racer's last z along.
 */
#include "game/course/FinishLineSc.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "game/raceflow/Classement.h"
#include "game/raceflow/HandleClassement.h"
#include "game/racer/AIMoving.h"
#include "game/racer/PlayerControl.h"

// The main camera's standings win; the global instance is the fallback, and the result may be
// null, which crossed handles.
Classement* FinishLineSc::standings(engine::Runtime& runtime) {
    if (engine::Camera* camera = engine::Camera::main(runtime))
        if (auto* found = camera->getComponentInParent<Classement>()) return found;
    return Classement::Instance();
}

namespace {
// Racers join during the race too (online spawns); the list is rebuilt this often.
constexpr int kRefreshSteps = 25;

bool isRacer(const engine::SceneObject& o) {
    return (o.compareTag("Player") || o.compareTag("Bot")) && o.getComponent<PlayerControl>();
}
}  // namespace

void FinishLineSc::onTriggerEnter(engine::Collider& other) {
    engine::SceneObject& racer = other.sceneObject();
    if (!racer.compareTag("Player") && !racer.compareTag("Bot")) return;
    crossed(racer);
}

bool FinishLineSc::hasCrossed(const engine::SceneObject& racer) const {
    return std::any_of(crossedRacers.begin(), crossedRacers.end(),
                       [&](const auto& r) { return r.get() == &racer; });
}

// A known racer keeps its old lastZ, so a pass of the line during the same step is still seen. A
// new one starts from its present z, so a racer that appears beyond the line does not count as
// crossing it.
void FinishLineSc::refreshWatched() {
    std::vector<Watched> fresh;
    runtime().forEachObject([&](engine::SceneObject& o) {
        if (!isRacer(o)) return;
        float lastZ = o.transform().position().z;
        for (const Watched& w : watched)
            if (w.racer.get() == &o) lastZ = w.lastZ;
        fresh.push_back({engine::Ref<engine::SceneObject>(&o), lastZ});
    });
    watched = std::move(fresh);
}

void FinishLineSc::onFixedUpdate() {
    // The list is what a walk of the scene finds: it holds while the scene's structure does.
    if (--stepsToRefresh <= 0) {
        // The counter starts at 0, so the first physics step already looks for changes; after that
        // the structure count is compared every 25 steps.
        if (runtime().structureChanges() != watchedScanned) {
            watchedScanned = runtime().structureChanges();
            refreshWatched();
        }
        stepsToRefresh = kRefreshSteps;
    }
    const float lineZ = transform().position().z;
    for (size_t i = 0; i < watched.size(); ++i) {
        engine::SceneObject* racer = watched[i].racer.get();
        // An entry whose racer is gone stays in the list until the next rebuild, so it is skipped
        // here.
        if (!racer) continue;
        const float z = racer->transform().position().z;
        // True only on the step that goes over the plane: with the line at 100, going from 99.5 to
        // 100.3 passes, while 100.3 to 101 does not.
        const bool passed = watched[i].lastZ < lineZ && z >= lineZ;
        watched[i].lastZ = z;
        if (passed && racer->activeInHierarchy() && !hasCrossed(*racer)) crossed(*racer);
    }
}

void FinishLineSc::crossed(engine::SceneObject& racer) {
    const bool player = racer.compareTag("Player");
    // Recorded before the early returns below, so a racer lacking a component is not handled again
    // by the plane check.
    if (!hasCrossed(racer)) crossedRacers.emplace_back(&racer);

    if (Classement* table = standings(runtime()))
        table->RacingFinishedForMe(&racer);
    else
        engine::Log::warning("FinishLineSc: no standings in the level; '" + racer.name() + "' gets no place");

    auto* place = racer.getComponent<HandleClassement>();
    // The place is already reported by now; what a racer without this component misses is the
    // animation and the camera or AIMoving step.
    if (!place) {
        engine::Log::error("FinishLineSc: racer '" + racer.name() + "' has no HandleClassement");
        return;
    }
    if (place->canvasAnim) place->canvasAnim->sceneObject().setActive(false);
    auto* control = racer.getComponent<PlayerControl>();
    // The animator the standings set "FinishingState" on: the racer's own, else its skin's.
    engine::Animator* animator = racer.getComponent<engine::Animator>();
    if (!animator && control) animator = control->anim.get();
    if (animator) animator->setTrigger("Finish");

    if (player) {
        if (!control) {
            engine::Log::error("FinishLineSc: racer '" + racer.name() + "' has no PlayerControl");
            return;
        }
        control->Camerafinish();
    } else if (auto* ai = racer.getComponent<AIMoving>()) {
        ai->setEnabled(false);
    } else {
        engine::Log::error("FinishLineSc: bot '" + racer.name() + "' has no AIMoving");
    }
}
