#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"

// On the main camera: any other racer that stands nearer the camera than the local racer and over it
// on the screen is drawn see-through until it moves away, so the player's own runner is never hidden
// by the pack. The course's own see-through pass (CameraPlayerTransparent) is left to the course.
//
// The camera's pose is the one of the last frame when this runs, so the local racer's box is widened
// by `margin` (viewport units) to fade a racer a moment before it covers the runner.
//
// Scene fields: "fadeAlpha" (0.25), "margin" (0.05).
class CameraRacerFade : public engine::Component {
public:
    float fadeAlpha = 0.25f;
    float margin = 0.05f;

    void describe(engine::Fields& f) override;
    void onLateUpdate() override;
    void onDisable() override;

    // Whether the racer is drawn faded now.
    bool isFaded(const engine::SceneObject& racer) const;

private:
    struct Saved {
        engine::Ref<engine::Renderer> renderer;
        engine::Renderer::MaterialArray original;
        engine::Renderer::MaterialArray faded;
    };
    struct Faded {
        engine::Ref<engine::SceneObject> racer;
        std::vector<Saved> renderers;
    };
    // A racer and its renderers, gathered again when its hierarchy version moves.
    struct Watched {
        explicit Watched(engine::SceneObject* r = nullptr) : racer(r) {}
        engine::Ref<engine::SceneObject> racer;
        unsigned long long hierarchyVersion = ~0ull;  // none gathered yet
        std::vector<engine::Renderer*> renderers;

        const std::vector<engine::Renderer*>& renderersNow();
    };

    engine::SceneObject* localRacer();
    void fade(engine::SceneObject& racer);
    void restore(Faded& f);
    std::shared_ptr<engine::Material> fadedOf(const std::shared_ptr<engine::Material>& m);

    std::vector<Faded> faded;
    std::vector<Watched> racers;
    Watched local;
    int framesToRefresh = 0;
    unsigned long long racersScanned = ~0ull;  // the scene's structure count at the last scan
    std::unordered_map<const engine::Material*, std::shared_ptr<engine::Material>> fadedMaterials;
};
