#pragma once
#include <algorithm>

#include "engine/core/Math.h"

namespace engine {

// An axis-aligned box given by centre and half extents. An empty box has negative extents and grows
// to the first point it meets.
struct Bounds {
    vec3 center{0};
    vec3 extents{-1};

    static Bounds fromMinMax(const vec3& lo, const vec3& hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }

    bool empty() const { return extents.x < 0 || extents.y < 0 || extents.z < 0; }
    vec3 min() const { return center - extents; }
    vec3 max() const { return center + extents; }
    vec3 size() const { return extents * 2.0f; }

    void encapsulate(const vec3& p) {
        if (empty()) {
            center = p;
            extents = vec3(0);
            return;
        }
        *this = fromMinMax(glm::min(min(), p), glm::max(max(), p));
    }
    void encapsulate(const Bounds& b) {
        if (b.empty()) return;
        encapsulate(b.min());
        encapsulate(b.max());
    }
    bool contains(const vec3& p) const {
        vec3 d = glm::abs(p - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }

    // The box around this one after transforming it by m (exact for the eight corners).
    Bounds transformed(const mat4& m) const {
        if (empty()) return *this;
        vec3 c = vec3(m * vec4(center, 1));
        glm::mat3 a(m);
        vec3 e(0);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) e[i] += std::abs(a[j][i]) * extents[j];
        return {c, e};
    }
};

}  // namespace engine
