#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

// A gun pickup on the course. It shows its gun from the start and hands it to every "Player" racer
// that runs through its trigger; bots pass through. It keeps no record of having been taken, so a
// later "Player" racer takes the same gun over.
class CollectableSc : public engine::Component {
public:
    engine::TemplateRef objectPrefab;

private:
    engine::Ref<engine::SceneObject> collectableObject;

public:
    engine::SceneObject* gun() const { return collectableObject.get(); }

    void describe(engine::Fields& f) override;
    void onStart() override;
    void onTriggerEnter(engine::Collider& other) override;
};
