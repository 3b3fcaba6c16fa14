#pragma once
#include "engine/core/Component.h"

// The one controller of every racer. (Being written with the runner; this is its first shape.)
class PlayerControl : public engine::Component {
public:
    bool isStart = false;
    float startX = 0;
    float horMove = 0;
    bool NOT_CONTROLLING = false;

    void describe(engine::Fields& f) override;
};
