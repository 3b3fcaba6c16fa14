#include "engine/render/TrailRenderer.h"

#include "engine/core/Fields.h"
#include "engine/core/Time.h"

namespace engine {

Bounds TrailRenderer::bounds() const {
    Bounds b;
    for (const Point& p : points_) b.encapsulate(p.position);
    if (!b.empty()) b.extents += vec3(std::max(startWidth_, endWidth_) * 0.5f);
    return b;
}

void TrailRenderer::describe(Fields& f) {
    Renderer::describe(f);
    f.field("time", time_);
    f.field("minVertexDistance", minVertexDistance_);
    f.field("startWidth", startWidth_);
    f.field("endWidth", endWidth_);
    f.field("startColor", startColor_);
    f.field("endColor", endColor_);
    f.field("emitting", emitting_);
}

void TrailRenderer::onEnable() {
    Renderer::onEnable();
    // A trail switched back on starts fresh instead of joining the place it was switched off.
    points_.clear();
}

void TrailRenderer::onLateUpdate() {
    clock_ += Time::deltaTime();
    while (!points_.empty() && clock_ - points_.front().born > time_) points_.pop_front();
    if (!emitting_) return;
    vec3 here = transform().position();
    if (points_.size() < 2 ||
        glm::length(here - points_[points_.size() - 2].position) >= minVertexDistance_) {
        points_.push_back({here, clock_});
        // Bounded even when the time is huge and the object never stops.
        if (points_.size() > 4096) points_.pop_front();
    } else {
        points_.back() = {here, clock_};
    }
}

}  // namespace engine
