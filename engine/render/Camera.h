#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class CameraClear { Sky = 0, SolidColor = 1, DepthOnly = 2 };

// A perspective view from its object's transform, looking down its forward axis (+Z) with +X to
// the right. The world is left-handed; viewMatrix() mirrors Z so that it is drawn the right way
// round (front faces wind clockwise on screen). The window renders the main camera.
//
// Scene fields: "fieldOfView" (vertical, degrees, 60), "nearClipPlane" (0.3), "farClipPlane" (1000),
// "clearFlags" (0 sky, 1 solid colour, 2 depth only), "backgroundColor", "depth" (among several
// enabled main cameras the highest draws).
class Camera : public Component {
public:
    // The enabled camera on an active object tagged "MainCamera" (highest depth first, then the
    // first enabled); null when there is none.
    static Camera* main();
    static Camera* main(class Runtime& runtime);

    float fieldOfView() const { return fieldOfView_; }
    void setFieldOfView(float degrees) { fieldOfView_ = degrees; }
    float nearClipPlane() const { return near_; }
    void setNearClipPlane(float n) { near_ = n; }
    float farClipPlane() const { return far_; }
    void setFarClipPlane(float f) { far_ = f; }
    CameraClear clearFlags() const { return clear_; }
    void setClearFlags(CameraClear c) { clear_ = c; }
    Color backgroundColor() const { return background_; }
    void setBackgroundColor(const Color& c) { background_ = c; }
    float depth() const { return depth_; }
    void setDepth(float d) { depth_ = d; }

    // Screen aspect (width / height) of the current screen.
    float aspect() const;
    // Near and far clamped to something a depth buffer can hold.
    float safeNear() const;
    float safeFar() const;
    // World to OpenGL eye space (right-handed, looking down -Z), scale ignored.
    mat4 viewMatrix() const;
    mat4 projectionMatrix(float aspect) const;
    mat4 projectionMatrix() const { return projectionMatrix(aspect()); }

    // A world point in screen pixels (origin bottom-left) with z = distance in front of the camera
    // along its forward axis (negative behind it).
    vec3 worldToScreenPoint(const vec3& world) const;
    // (0, 0) bottom-left to (1, 1) top-right, z as above.
    vec3 worldToViewportPoint(const vec3& world) const;
    // worldToViewportPoint of the eight corners of the box [lo, hi], bit for bit: corner i takes hi.x
    // when bit 0 of i is set, hi.y for bit 1, hi.z for bit 2. The corners share their view products.
    void boxToViewport(const vec3& lo, const vec3& hi, vec3 out[8]) const;
    // The world point at screen pixel (x, y) and distance z in front of the camera.
    vec3 screenToWorldPoint(const vec3& screen) const;
    // A ray from the camera through a screen pixel: origin on the near plane, unit direction.
    void screenPointToRay(const vec2& screen, vec3& origin, vec3& direction) const;

    void describe(Fields& f) override;
    void onEnable() override;
    void onDisable() override;

private:
    // View and projection of the pose, lens and screen they were worked out for: screen-point
    // queries come by the hundred per frame.
    struct ViewCache {
        unsigned long long version = ~0ull;
        float fieldOfView = 0, nearPlane = 0, farPlane = 0, aspect = 0;
        mat4 view{1}, projection{1};
    };
    const ViewCache& viewCache() const;

    mutable ViewCache cache_;
    float fieldOfView_ = 60;
    float near_ = 0.3f;
    float far_ = 1000;
    CameraClear clear_ = CameraClear::Sky;
    Color background_{0.19f, 0.3f, 0.47f, 1};
    float depth_ = 0;
};

}  // namespace engine
