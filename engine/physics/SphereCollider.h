#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A sphere around `center` (object axes). Under a non-uniform scale the largest axis scale wins.
class SphereCollider : public Collider {
public:
    Kind kind() const override { return Kind::Sphere; }

    vec3 center() const { return center_; }
    void setCenter(const vec3& center);
    float radius() const { return radius_; }
    void setRadius(float radius);

    void describe(Fields& fields) override;

private:
    vec3 center_{0};
    float radius_ = 0.5f;
};

}  // namespace engine
