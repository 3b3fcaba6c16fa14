/*
 * Turns a camera's pose, lens and the current screen size into matrices, and converts points
 * between world, viewport and screen. Queries from world to screen take both matrices from
 * viewCache(), which rebuilds them when an input has changed, and finish in eyeToViewport(). The
 * way back, screenToWorldPoint(), inverts no matrix: it works from the tangent of half the field
 * of view, so its clamp and aspect must match projectionMatrix(). Enabled cameras are listed in
 * the RenderWorld, and main() chooses from that list.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderWorld.h"

namespace engine {

Camera* Camera::main() {
    Runtime* rt = Runtime::currentOrNull();
    return rt ? main(*rt) : nullptr;
}

Camera* Camera::main(Runtime& runtime) {
    RenderWorld* world = runtime.findSystem<RenderWorld>();
    if (!world) return nullptr;
    Camera* best = nullptr;
    world->cameras.each([&](Camera& c) {
        if (!c.isActiveAndEnabled() || !c.compareTag("MainCamera")) return;
        // Strictly greater, so among equal depths the camera met first stays: of depths 0, 2, 2
        // the second wins.
        if (!best || c.depth() > best->depth()) best = &c;
    });
    return best;
}

float Camera::aspect() const {
    int w = std::max(1, Screen::width()), h = std::max(1, Screen::height());
    return static_cast<float>(w) / static_cast<float>(h);
}

float Camera::safeNear() const {
    return std::max(0.01f, near_);
}

float Camera::safeFar() const {
    // Near 5 with far 1 gives 5.01; equal planes would make the projection divide by zero.
    return std::max(safeNear() + 0.01f, far_);
}

const Camera::ViewCache& Camera::viewCache() const {
    const unsigned long long version = transform().version();
    const float a = aspect();
    ViewCache& c = cache_;
    // A new input to either matrix must join both this test and the copies below, or stale
    // matrices would be returned.
    if (c.version != version || c.fieldOfView != fieldOfView_ || c.nearPlane != near_ || c.farPlane != far_ ||
        c.aspect != a) {
        c.version = version;
        c.fieldOfView = fieldOfView_;
        c.nearPlane = near_;
        c.farPlane = far_;
        c.aspect = a;
        c.view = viewMatrix();
        c.projection = projectionMatrix(a);
    }
    return c;
}

mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    mat4 world = glm::translate(mat4(1), t.position()) * glm::mat4_cast(t.rotation());
    // The inverse gives camera space with +Z ahead; the mirror turns a point 5 ahead into z = -5,
    // as glm::perspective expects.
    return glm::scale(mat4(1), vec3(1, 1, -1)) * glm::inverse(world);
}

mat4 Camera::projectionMatrix(float aspect) const {
    float fov = std::clamp(fieldOfView_, 1.0f, 179.0f);
    return glm::perspective(glm::radians(fov), std::max(1e-4f, aspect), safeNear(), safeFar());
}

namespace {
inline vec3 eyeToViewport(const mat4& projection, const vec4& eye) {
    vec4 clip = projection * eye;
    float depth = -eye.z;
    // A point level with the eye has w near 0 and is reported at the viewport's centre instead of
    // being divided. Behind the camera w is negative, so x and y come out mirrored and callers
    // need the sign of z.
    if (std::abs(clip.w) < 1e-9f) return vec3(0.5f, 0.5f, depth);
    vec3 ndc = vec3(clip) / clip.w;
    return vec3(ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, depth);
}
}  // namespace

vec3 Camera::worldToViewportPoint(const vec3& world) const {
    const ViewCache& c = viewCache();
    return eyeToViewport(c.projection, c.view * vec4(world, 1));
}

// A matrix times (x, y, z, 1) is summed as (m0 x + m1 y) + (m2 z + m3) (glm's order, m3 times 1
// being m3): kept here term for term, so each corner gets the very numbers of its own product.
void Camera::boxToViewport(const vec3& lo, const vec3& hi, vec3 out[8]) const {
    const ViewCache& c = viewCache();
    const mat4& v = c.view;
    const vec4 x[2] = {v[0] * lo.x, v[0] * hi.x};
    const vec4 y[2] = {v[1] * lo.y, v[1] * hi.y};
    const vec4 zw[2] = {v[2] * lo.z + v[3], v[2] * hi.z + v[3]};
    for (int i = 0; i < 8; ++i)
        out[i] = eyeToViewport(c.projection, (x[i & 1] + y[(i >> 1) & 1]) + zw[(i >> 2) & 1]);
}

vec3 Camera::worldToScreenPoint(const vec3& world) const {
    vec3 v = worldToViewportPoint(world);
    return vec3(v.x * static_cast<float>(Screen::width()), v.y * static_cast<float>(Screen::height()), v.z);
}

vec3 Camera::screenToWorldPoint(const vec3& screen) const {
    float w = static_cast<float>(std::max(1, Screen::width())),
          h = static_cast<float>(std::max(1, Screen::height()));
    float ndcX = screen.x / w * 2 - 1, ndcY = screen.y / h * 2 - 1;
    float tanHalf = std::tan(glm::radians(std::clamp(fieldOfView_, 1.0f, 179.0f)) * 0.5f);
    // Still +Z ahead, so there is no mirror here. With a 90 degree lens tanHalf is 1, and ndcY 0.5
    // at distance 10 lies 5 up.
    vec3 local(ndcX * tanHalf * aspect() * screen.z, ndcY * tanHalf * screen.z, screen.z);
    const Transform& t = transform();
    return t.position() + t.rotation() * local;
}

void Camera::screenPointToRay(const vec2& screen, vec3& origin, vec3& direction) const {
    origin = screenToWorldPoint(vec3(screen, safeNear()));
    vec3 far = screenToWorldPoint(vec3(screen, safeNear() + 1));
    direction = glm::normalize(far - origin);
}

void Camera::describe(Fields& f) {
    f.field("fieldOfView", fieldOfView_);
    f.field("nearClipPlane", near_);
    f.field("farClipPlane", far_);
    f.field("clearFlags", clear_);
    f.field("backgroundColor", background_);
    f.field("depth", depth_);
}

void Camera::onEnable() {
    runtime().system<RenderWorld>().cameras.add(this);
}

void Camera::onDisable() {
    runtime().system<RenderWorld>().cameras.remove(this);
}

}  // namespace engine
