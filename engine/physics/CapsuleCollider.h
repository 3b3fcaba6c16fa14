#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A capsule around `center` (object axes) along `direction` (0 = x, 1 = y, 2 = z). `height` is the
// whole length, both caps included; a height below twice the radius gives a sphere. Resizing while the
// game runs takes effect before the next physics step or ray query.
class CapsuleCollider : public Collider {
public:
    Kind kind() const override { return Kind::Capsule; }

    vec3 center() const { return center_; }
    void setCenter(const vec3& center);
    float radius() const { return radius_; }
    void setRadius(float radius);
    float height() const { return height_; }
    void setHeight(float height);
    int direction() const { return direction_; }
    void setDirection(int axis);

    void describe(Fields& fields) override;

private:
    vec3 center_{0};
    float radius_ = 0.5f;
    float height_ = 2;
    int direction_ = 1;
};

}  // namespace engine
