#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

class Classement;
class HandleClassement;
class RaycastObservor;
class TargetSc;

// On a racer, below its root: owns the racer's ground marker and every half second of game time
// puts it under the racer one place ahead in the standings, or hides it while the racer's target
// sensor reports an obstacle. The leader's marker is left as it was.
// Each pass moves the sensor's end marker, so the sensor must take its ray before the first pass:
// keep it on this object ahead of this component, or on an object started earlier.
class RaycastTarget : public engine::Component {
public:
    static constexpr float kInterval = 0.5f;

    engine::Ref<HandleClassement> handleClassement;
    engine::Ref<Classement> classement;

private:
    engine::Ref<engine::Transform> target;

public:
    engine::Ref<RaycastObservor> rayTarget;

private:
    engine::Ref<TargetSc> targetSc;

public:
    engine::TemplateRef targetPrefab;

    void SetTarget(engine::Transform* newTarget) { target = newTarget; }
    TargetSc* marker() const { return targetSc.get(); }
    // One pass of the update routine, without the wait.
    void placeMarker();

    void describe(engine::Fields& f) override;
    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

private:
    engine::Routine updateMarker();
    void findStandings();
};
