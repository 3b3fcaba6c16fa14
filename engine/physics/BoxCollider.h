#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A box of `size` centred on `center`, both in the object's own axes and scaled with its transform.
class BoxCollider : public Collider {
public:
    Kind kind() const override { return Kind::Box; }

    vec3 center() const { return center_; }
    void setCenter(const vec3& center);
    vec3 size() const { return size_; }
    void setSize(const vec3& size);

    void describe(Fields& fields) override;

private:
    vec3 center_{0};
    vec3 size_{1};
};

}  // namespace engine
