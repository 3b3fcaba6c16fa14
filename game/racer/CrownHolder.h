#pragma once

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

// A racer's place for the leader's crown, provided by the component that holds the racer's things.
class CrownHolder {
public:
    // Null when the racer has no crown anchor.
    virtual engine::Transform* crownAnchor() const = 0;
    // Parents the crown to the anchor (no change when it is there already).
    virtual void TakeCrown(engine::SceneObject* crown) = 0;

protected:
    ~CrownHolder() = default;
};
