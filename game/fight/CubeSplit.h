#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"

namespace engine {
class Material;
}

// A breakable cube: as soon as it starts it puts a ready-split copy (prefab: a parent whose children
// are the pieces) at its own place and sends the pieces flying, sideways by up to 1 and along z by up
// to 20 around force, never up. The cube itself is left as it is. Pieces can also be taken one by one
// from the "PrimitiveCube" pool.
class CubeSplit : public engine::Component {
public:
    engine::TemplateRef prefab;
    float cubeSize = 0.2f;
    std::int32_t cubesInRow = 5;
    float explosionForce = 50;
    float explosionRadius = 4;
    float explosionUpward = 0.4f;
    std::shared_ptr<engine::Material> material;

    static constexpr const char* kPoolTag = "PrimitiveCube";

    void Explode();
    engine::vec3 CubesPivot() const { return cubesPivot; }

    void describe(engine::Fields& f) override;
    void onStart() override;

private:
    void CreatePiece(float x, float y, float z);

    float cubesPivotDistance = 0;
    engine::vec3 cubesPivot{0};
    // The mean push of the pieces: x sideways, y along z. Nothing sets it.
    engine::vec2 force{0};
};
