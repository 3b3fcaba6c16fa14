#pragma once
#include "engine/core/Component.h"

class PlayerControl;

// A jump pad. Every racer that enters it, or keeps standing on it once rePushDelay has run out since
// the last push, is thrown up by its own jump with forceModifier. A touch while airborne grows the
// pad's modifier by 2.5 for good, for every racer after it.
class BuffJump : public engine::Component {
public:
    float forceModifier = 2;

private:
    float nextTimeCanPush = 1;

public:
    float rePushDelay = 1;

    float nextPushTime() const { return nextTimeCanPush; }

    void describe(engine::Fields& f) override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerStay(engine::Collider& other) override;

private:
    void push(PlayerControl& racer);
};
