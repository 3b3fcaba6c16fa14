#pragma once
#include "engine/core/Component.h"

// The scene of a level list entry ("New Level n"): makes `level` the current level and loads
// "Level_" + level in its place.
class LevelRedirect : public engine::Component {
public:
    int level = 1;

    void describe(engine::Fields& f) override;
    void onStart() override;
};
