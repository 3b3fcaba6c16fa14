/*
 * Turns particles and trails into world-space triangles for one view. Both append functions add to
 * the caller's list and write six vertices per quad, with corners 0 and 2 opposite each other.
 * `sortBackToFront` depends on that layout to find each quad and its centre, so a change to the
 * vertex order must be made in all three.
 */
#include "engine/render/ParticleGeometry.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"

namespace engine {

void ParticleGeometry::append(const ParticleSystem& ps, const RenderFrame::View& view,
                              std::vector<RenderFrame::ParticleVertex>& out) {
    const auto& s = ps.settings();
    mat4 toWorld = ps.simulationToWorld();
    // Dropping the translation lets velocities turn and scale with the system without being
    // shifted.
    glm::mat3 dirToWorld(toWorld);
    Color tint = s.material ? s.material->color() : Color(1);
    for (const Particle& p : ps.particles()) {
        vec3 c = vec3(toWorld * vec4(p.position, 1));
        float size = ps.sizeOf(p);
        if (size <= 0) continue;
        Color col = ps.colorOf(p) * tint;
        vec3 ax, ay;  // half extents along the quad's two axes
        if (s.renderMode == ParticleRenderMode::Stretched) {
            vec3 vel = dirToWorld * p.velocity;
            float speed = glm::length(vel);
            // A particle almost at rest has no usable direction, so the view's up axis stands in
            // and avoids a division by zero.
            vec3 along = speed > 1e-5f ? vel / speed : view.up;
            vec3 toEye = view.position - c;
            // Perpendicular to both the motion and the line to the eye, so the streak shows its
            // broad side. It vanishes when the particle flies straight at the eye, hence the
            // fallback.
            vec3 side = glm::cross(along, toEye);
            float sl = glm::length(side);
            side = sl > 1e-6f ? side / sl : view.right;
            float length = size * s.lengthScale + speed * s.velocityScale;
            ax = side * (size * 0.5f);
            ay = along * (length * 0.5f);
            // With size 0.2, length scale 2, speed 5 and velocity scale 0.1 the length is 0.4 +
            // 0.5 = 0.9; moving the centre back by 0.45 puts the front end on the particle's
            // position.
            c -= along * (length * 0.5f);  // the head leads, the tail trails
        } else {
            float a = glm::radians(p.rotation);
            float cs = std::cos(a), sn = std::sin(a);
            vec3 r = s.renderMode == ParticleRenderMode::Horizontal ? vec3(1, 0, 0) : view.right;
            vec3 u = s.renderMode == ParticleRenderMode::Horizontal ? vec3(0, 0, 1) : view.up;
            // Both axes turn by the same angle and stay perpendicular, so the quad spins in its
            // own plane.
            ax = (r * cs + u * sn) * (size * 0.5f);
            ay = (u * cs - r * sn) * (size * 0.5f);
        }
        RenderFrame::ParticleVertex q[4] = {
            {c - ax - ay, vec2(0, 0), col},
            {c + ax - ay, vec2(1, 0), col},
            {c + ax + ay, vec2(1, 1), col},
            {c - ax + ay, vec2(0, 1), col},
        };
        out.insert(out.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
    }
}

void ParticleGeometry::appendTrail(const TrailRenderer& trail, const RenderFrame::View& view,
                                   std::vector<RenderFrame::ParticleVertex>& out) {
    const auto& pts = trail.points();
    if (pts.size() < 2) return;
    Color tint = trail.sharedMaterial() ? trail.sharedMaterial()->color() : Color(1);
    float life = std::max(1e-4f, trail.time());
    auto edge = [&](size_t i, vec3& left, vec3& right, Color& color, float& v) {
        vec3 p = pts[i].position;
        // The direction runs from the previous point to the next; the two ends use themselves for
        // the missing neighbour.
        vec3 tangent = pts[std::min(i + 1, pts.size() - 1)].position - pts[i > 0 ? i - 1 : 0].position;
        vec3 side = glm::cross(tangent, view.position - p);
        float len = glm::length(side);
        side = len > 1e-6f ? side / len : view.right;
        // t is 1 at the object (newest point) and 0 at the tail.
        float t = std::clamp(1 - (trail.clock() - pts[i].born) / life, 0.0f, 1.0f);
        float w = glm::mix(trail.endWidth(), trail.startWidth(), t) * 0.5f;
        left = p - side * w;
        right = p + side * w;
        color = glm::mix(trail.endColor(), trail.startColor(), t) * tint;
        v = static_cast<float>(i) / static_cast<float>(pts.size() - 1);
    };
    vec3 l0, r0, l1, r1;
    Color c0, c1;
    float v0, v1;
    edge(0, l0, r0, c0, v0);
    for (size_t i = 1; i < pts.size(); ++i) {
        edge(i, l1, r1, c1, v1);
        RenderFrame::ParticleVertex a{l0, vec2(0, v0), c0}, b{r0, vec2(1, v0), c0};
        RenderFrame::ParticleVertex c{r1, vec2(1, v1), c1}, d{l1, vec2(0, v1), c1};
        out.insert(out.end(), {a, b, c, a, c, d});
        // The far edge becomes the next segment's near edge, so segments meet without gaps and
        // each edge is computed once.
        l0 = l1;
        r0 = r1;
        c0 = c1;
        v0 = v1;
    }
}

void ParticleGeometry::sortBackToFront(std::vector<RenderFrame::ParticleVertex>& v, const vec3& eye) {
    size_t quads = v.size() / 6;
    std::vector<size_t> order(quads);
    std::iota(order.begin(), order.end(), 0);
    std::vector<float> dist(quads);
    for (size_t i = 0; i < quads; ++i) {
        vec3 c = (v[i * 6].position + v[i * 6 + 2].position) * 0.5f;
        // Squared distance gives the same order and saves a square root.
        dist[i] = glm::dot(c - eye, c - eye);
    }
    // A stable sort keeps quads at equal distance in their existing order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return dist[a] > dist[b]; });
    std::vector<RenderFrame::ParticleVertex> sorted;
    sorted.reserve(v.size());
    for (size_t i : order)
        sorted.insert(sorted.end(), v.begin() + static_cast<long>(i * 6),
                      v.begin() + static_cast<long>(i * 6 + 6));
    v.swap(sorted);
}

}  // namespace engine
