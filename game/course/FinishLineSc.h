#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class Classement;

// The finish line. Every crossing by a racer is reported to the standings (final place, finishing
// state), hides the racer's overhead place label and plays its finish animation; then the local racer
// gets the finish camera (which also takes its controller off) and a bot has its AIMoving switched
// off, which leaves its steering routines running.
//
// A racer can pass the line without touching its trigger (flung over it by a jump pad, or beside its
// posts); each physics step any racer that has gone from before the line's plane to beyond it without
// a trigger crossing is handled as if it had entered.
class FinishLineSc : public engine::Component {
public:
    void onTriggerEnter(engine::Collider& other) override;
    void onFixedUpdate() override;

    // The standings of the level: on the main camera's object or its nearest ancestor with one.
    static Classement* standings(engine::Runtime& runtime);

private:
    struct Watched {
        engine::Ref<engine::SceneObject> racer;
        float lastZ = 0;
    };
    void crossed(engine::SceneObject& racer);
    void refreshWatched();
    bool hasCrossed(const engine::SceneObject& racer) const;

    std::vector<Watched> watched;
    std::vector<engine::Ref<engine::SceneObject>> crossedRacers;
    int stepsToRefresh = 0;
    unsigned long long watchedScanned = ~0ull;  // the scene's structure count at the last scan
};
