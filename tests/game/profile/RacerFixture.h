#pragma once
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/persistence/PersistenceTestSupport.h"
#include "game/profile/HandleMaterials.h"
#include "game/profile/PlayerData.h"

namespace persistence_test {

// A runtime on the shipped content with a fresh data path, and racers built the way templates build
// them: a root with HandleMaterials and PlayerData, a body model child whose renderer has 3 slots.
class RacerFixture {
public:
    explicit RacerFixture(std::string contentDir = VAULTRUN_CONTENT_DIR, std::uint64_t seed = 12345)
        : runtime(engine::RuntimeOptions{std::move(contentDir), seed}) {
        engine::Log::setEcho(false);
        engine::Log::clear();
    }
    ~RacerFixture() { engine::Log::setEcho(true); }

    static std::shared_ptr<engine::Material> named(const std::string& name) {
        return std::make_shared<engine::Material>(name);
    }

    // Slot materials the model starts with.
    std::shared_ptr<engine::Material> modelSkin = named("ModelSkin");
    std::shared_ptr<engine::Material> modelShorts = named("ModelShorts");
    std::shared_ptr<engine::Material> modelShirt = named("ModelShirt");

    struct Racer {
        engine::SceneObject* root;
        engine::MeshRenderer* renderer;
        HandleMaterials* handle;
        PlayerData* data;
        std::string slot(int i) const {
            const auto& m = renderer->sharedMaterials();
            return i < int(m.size()) && m[std::size_t(i)] ? m[std::size_t(i)]->name() : "<none>";
        }
    };

    Racer racer(const std::string& tag) {
        engine::SceneObject* root = runtime.createObject(tag + " racer");
        root->setTag(tag);
        engine::SceneObject* model = runtime.createObject("Body", &root->transform());
        auto* renderer = model->addComponent<engine::MeshRenderer>();
        renderer->setSharedMaterials({modelSkin, modelShorts, modelShirt});
        auto* handle = root->addComponent<HandleMaterials>();
        handle->model = model;
        auto* data = root->addComponent<PlayerData>();  // loads the profile and dresses the racer
        return {root, renderer, handle, data};
    }

    TempDataDir dir;
    engine::Runtime runtime;
};

}  // namespace persistence_test
