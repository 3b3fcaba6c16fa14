#pragma once
#include <memory>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Material;
}

// Marks the runner this device drives, so it is found at a glance in the pack: a ring under its feet
// (`ringPrefab`, placed under the racer) and a rim colour over its skin (`rimColor`, added to the
// skin's materials as emission). The skin and weapon stay the ones every racer wears; only the glow
// is the player's own. A new skin shown later gets the rim too.
//
// Scene fields: "ringPrefab" (template), "rimColor" ([0.12, 0.3, 0.42]).
class RunnerMarker : public engine::Component {
public:
    engine::TemplateRef ringPrefab;
    engine::vec3 rimColor{0.12f, 0.3f, 0.42f};

    void describe(engine::Fields& f) override;
    void onUpdate() override;

private:
    void markSkin(engine::SceneObject& racer);

    engine::Ref<engine::SceneObject> marked;
    engine::Ref<engine::SceneObject> ring;
    engine::Ref<engine::SceneObject> rimmedSkin;
    std::unordered_map<const engine::Material*, std::shared_ptr<engine::Material>> rimmed;
};
