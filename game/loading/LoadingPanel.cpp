/*
 * Drives the panel from a single clock, t. onStart must record the graphics' alphas and the dots'
 * rest positions before Animate runs, because each frame is computed from those records and not
 * from the frame before. When the clock runs out, DestroyPanel sends the message and removes the
 * object.
 */
#include "game/loading/LoadingPanel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace {
constexpr float kBounceSpeed = 9;    // radians per second
constexpr float kDotStagger = 0.9f;  // phase between neighbouring dots
}  // namespace

void LoadingPanel::describe(engine::Fields& f) {
    Singleton::describe(f);
    f.field("holdTime", holdTime).field("fadeTime", fadeTime).field("bar", bar).field("dots", dots);
    f.field("dotHeight", dotHeight);
}

void LoadingPanel::onStart() {
    for (engine::ui::Graphic* g : getComponentsInChildren<engine::ui::Graphic>(true))
        graphics.emplace_back(g, g->color().w);
    // An empty reference still adds an entry, so dotRest[i] keeps matching dots[i].
    for (const auto& d : dots) dotRest.push_back(d ? d->anchoredPosition() : engine::vec2(0));
    startRoutine("Animate", Animate());
}

void LoadingPanel::setOpacity(float k) {
    for (auto& [g, alpha] : graphics) {
        if (!g) continue;
        engine::Color c = g->color();
        // Scales the recorded alpha; scaling the current one would compound the fade from frame to
        // frame.
        c.w = alpha * k;
        g->setColor(c);
    }
}

engine::Routine LoadingPanel::Animate() {
    float total = std::max(0.0f, holdTime) + std::max(0.0f, fadeTime);
    for (float t = 0; t < total; t += engine::Time::deltaTime()) {
        // A holdTime of zero shows a full bar and avoids the division.
        if (bar) bar->setFillAmount(holdTime > 0 ? std::min(1.0f, t / holdTime) : 1.0f);
        for (size_t i = 0; i < dots.size() && i < dotRest.size(); ++i)
            if (dots[i]) {
                // The negative half of the sine is cut off, so a dot rests between hops. Each dot
                // trails the one before it by 0.9 / 9 = 0.1 seconds.
                float lift = std::max(0.0f, std::sin(t * kBounceSpeed - float(i) * kDotStagger));
                dots[i]->setAnchoredPosition(dotRest[i] + engine::vec2(0, lift * dotHeight));
            }
        // With the default times, t = 0.975 gives 1 - 0.175 / 0.35, which is half opacity.
        if (t > holdTime && fadeTime > 0) setOpacity(1 - std::min(1.0f, (t - holdTime) / fadeTime));
        co_await engine::nextFrame();
    }
    startRoutine(DestroyPanel());
}

engine::Routine LoadingPanel::DestroyPanel() {
    // Sent before the destroy call, so listeners run while the panel still exists.
    onAnimateDone.Send();
    runtime().destroy(&sceneObject());
    co_await engine::nextFrame();
}
