/*
 * Turns a trigger name into a scale punch on this object's transform, with size and length taken
 * from the described fields. An unknown name returns before the running punch is touched.
 */
#include "game/raceflow/OverheadLabelAnim.h"

#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

void OverheadLabelAnim::describe(engine::Fields& f) {
    f.field("hitPunch", hitPunch).field("hitDuration", hitDuration);
    f.field("plusPunch", plusPunch).field("plusDuration", plusDuration);
    f.method("SetTrigger", &OverheadLabelAnim::SetTrigger);
}

void OverheadLabelAnim::SetTrigger(const std::string& name) {
    float punch = 0, duration = 0;
    if (name == "Hit") {
        punch = hitPunch;
        duration = hitDuration;
    } else if (name == "Plus") {
        punch = plusPunch;
        duration = plusDuration;
    } else {
        return;
    }
    engine::Transform& t = transform();
    // A punch ends on the scale it started from: finish the running one first.
    engine::Tween::completeAll(t);
    // Checked after the running punch is settled, so a hidden label or a zero duration still
    // leaves the label at its rest scale.
    if (!sceneObject().activeInHierarchy() || duration <= 0) return;
    engine::Tween::punchScale(t, engine::vec3(punch), duration, 6, 0.5f);
}
