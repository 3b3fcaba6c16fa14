#pragma once
#include <deque>

#include "engine/render/Renderer.h"

namespace engine {

// A ribbon left behind a moving object: a point is added whenever the object has moved
// "minVertexDistance" since the last one, each point lives "time" seconds, and the ribbon faces the
// camera, narrowing from "startWidth" at the object to "endWidth" at the tail and blending from
// "startColor" to "endColor". Drawn with material slot 0 (its texture and blending) in the
// particle pass. Points are recorded in the late tick, by game time, also in headless runs.
class TrailRenderer : public Renderer {
public:
    struct Point {
        vec3 position;
        float born;
    };

    float time() const { return time_; }
    void setTime(float t) { time_ = t; }
    float startWidth() const { return startWidth_; }
    void setStartWidth(float w) { startWidth_ = w; }
    float endWidth() const { return endWidth_; }
    void setEndWidth(float w) { endWidth_ = w; }
    Color startColor() const { return startColor_; }
    void setStartColor(const Color& c) { startColor_ = c; }
    Color endColor() const { return endColor_; }
    void setEndColor(const Color& c) { endColor_ = c; }
    bool emitting() const { return emitting_; }
    void setEmitting(bool on) { emitting_ = on; }
    void clear() { points_.clear(); }

    // Oldest first; the last entry follows the object until the next point is laid.
    const std::deque<Point>& points() const { return points_; }
    float clock() const { return clock_; }
    Bounds bounds() const override;
    TrailRenderer* asTrailRenderer() override { return this; }

    void describe(Fields& f) override;
    void onEnable() override;
    void onLateUpdate() override;

private:
    float time_ = 0.5f;
    float minVertexDistance_ = 0.1f;
    float startWidth_ = 0.3f;
    float endWidth_ = 0;
    Color startColor_{1};
    Color endColor_{1, 1, 1, 0};
    bool emitting_ = true;
    std::deque<Point> points_;
    float clock_ = 0;
};

}  // namespace engine
