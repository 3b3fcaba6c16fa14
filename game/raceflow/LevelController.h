#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

// Builds the level map when it starts: one `levelPrefab` entry (a LevelUnitIdentify) per level, from 1
// to the GameManager's maxLevel, under `levelParent`, replacing whatever stood there.
class LevelController : public engine::Component {
public:
    engine::Ref<engine::Transform> levelParent;
    engine::TemplateRef levelPrefab;

    void describe(engine::Fields& f) override;
    void onStart() override;
};
