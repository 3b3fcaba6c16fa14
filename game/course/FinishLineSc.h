#pragma once
#include "engine/core/Component.h"

class Classement;

// The finish line. Every crossing by a racer is reported to the standings (final place, finishing
// state), hides the racer's overhead place label and plays its finish animation; then the local racer
// gets the finish camera (which also takes its controller off) and a bot has its AIMoving switched
// off, which leaves its steering routines running. No record of who has crossed is kept.
class FinishLineSc : public engine::Component {
public:
    void onTriggerEnter(engine::Collider& other) override;

    // The standings of the level: on the main camera's object or its nearest ancestor with one.
    static Classement* standings(engine::Runtime& runtime);
};
