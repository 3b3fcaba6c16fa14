#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "game/framework/IObjectPooler.h"

// Marks an object as pooled and shows an effect when it is handed out or taken back. Both effect
// templates are optional.
class ObjectPoolInstance : public engine::Component, public IObjectPooler {
public:
    engine::TemplateRef spawnPrefab;
    engine::TemplateRef destroyPrefab;

    void describe(engine::Fields& f) override;

    // Creates spawnPrefab with the template's own placement.
    void OnObjectSpawn() override;
    // With isSpawnEffect, creates destroyPrefab at the object's world position, unrotated.
    void OnObjectDestroy(bool isSpawnEffect) override;
};
