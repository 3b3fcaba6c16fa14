#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsTypes.h"

// A ray sensor: answers whether solid course geometry lies between its two markers right now.
// Direction and length are taken from the markers once, on start-up; afterwards only the start
// marker's world position moves the ray, so turning or rescaling the racer never bends a sensor.
// Every read of Hitted() is one fresh ray cast; nothing is cached between reads.
class RaycastObservor : public engine::Component {
public:
    // Layers 0 and 3: the course geometry.
    static constexpr int kLayerMask = 9;

    engine::Ref<engine::Transform> startRaycast;
    engine::Ref<engine::Transform> endRaycast;
    bool isActive = true;

private:
    float rayDistance = 0;

public:
    engine::RaycastHit rayHit;

private:
    engine::Color rayColor{0, 0, 0, 0};

public:
    bool targetNeeded = false;
    engine::Ref<engine::Transform> target;

private:
    engine::vec3 rayDir{0};
    bool hitted = false;

public:
    // Casts now. True only for a usable hit while isActive; the hit is recorded either way.
    bool Hitted();
    // Distance to the hit point of the last cast; 0 after a miss or before any cast. Does not cast.
    float distanceToPointHit() const { return rayHit.distance; }

    // What the last cast found, regardless of isActive, and the fixed ray taken on start-up.
    bool lastHitted() const { return hitted; }
    const engine::Color& currentRayColor() const { return rayColor; }
    const engine::vec3& direction() const { return rayDir; }
    float length() const { return rayDistance; }

    void describe(engine::Fields& f) override;
    void onStart() override;
    void onUpdate() override;
};
