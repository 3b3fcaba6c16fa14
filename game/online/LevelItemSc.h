#pragma once
#include <string>

#include "engine/core/Component.h"

// A level-list entry: remembers the scene it stands for and loads it through the room service when
// pressed (a button target).
class LevelItemSc : public engine::Component {
public:
    std::string lvlName = "New Level 1";

    void SetLevelName(std::string name);
    void loadThisLevel();

    void describe(engine::Fields& f) override;
};
