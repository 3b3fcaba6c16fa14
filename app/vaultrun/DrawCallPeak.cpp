/*
 * Keeps a running maximum of the draw calls per frame, taking each frame number once however often
 * it is sampled.
 */
#include "DrawCallPeak.h"

#include <algorithm>

#include "engine/core/HeadlessHost.h"
#include "engine/core/Runtime.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderWorld.h"

DrawCallPeak::DrawCallPeak(engine::HeadlessHost& host)
    : world_(host.runtime().system<engine::RenderWorld>()) {
    host.runtime().system<engine::NullRenderer>();
}

void DrawCallPeak::sample() {
    const engine::RenderStats& s = world_.lastFrameStats();
    if (s.frame == sampled_) return;
    sampled_ = s.frame;
    highest_ = std::max(highest_, s.drawCalls);
}

// Samples once more first, so the latest frame counts too.
int DrawCallPeak::highest() {
    sample();
    return highest_;
}
