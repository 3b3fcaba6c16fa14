#pragma once
// Small builders for UI tests: a canvas and elements made in code, and pointer taps through the frame.
#include <string>

#include "engine/core/HeadlessHost.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "support/FixturePath.h"

namespace uitest {

using namespace engine;
using namespace engine::ui;

inline std::string fixture(const std::string& name) {
    return testsupport::fixturePath("ui/" + name);
}

// Sets the screen size for one test and puts the default back afterwards.
struct ScreenSize {
    ScreenSize(int w, int h) { Screen::setSize(w, h); }
    ~ScreenSize() { Screen::setSize(540, 960); }
};

inline Canvas* makeCanvas(Runtime& rt, const std::string& name = "Canvas", bool constantPixels = false) {
    SceneObject* o = rt.createObject(name);
    auto* c = o->addComponent<Canvas>();
    if (constantPixels) c->setScaleMode(Canvas::ScaleMode::ConstantPixelSize);
    return c;
}

// An element with a rect; anchors and pivot at the centre unless told.
inline RectTransform& makeRect(Runtime& rt, Transform& parent, const std::string& name, vec2 anchored,
                               vec2 size, vec2 anchorMin = vec2(0.5f), vec2 anchorMax = vec2(0.5f),
                               vec2 pivot = vec2(0.5f)) {
    SceneObject* o = rt.createObject(name, &parent);
    RectTransform& r = RectTransform::of(*o);
    r.setAnchorMin(anchorMin);
    r.setAnchorMax(anchorMax);
    r.setPivot(pivot);
    r.setSizeDelta(size);
    r.setAnchoredPosition(anchored);
    return r;
}

inline ui::Image* makeImage(Runtime& rt, Transform& parent, const std::string& name, vec2 anchored,
                            vec2 size) {
    RectTransform& r = makeRect(rt, parent, name, anchored, size);
    return r.sceneObject().addComponent<ui::Image>();
}

// Presses at `down`, runs a frame, releases at `up`, runs a frame.
inline void tap(Runtime& rt, HeadlessHost& host, vec2 down, vec2 up) {
    rt.input().setPointer(true, down);
    host.runFrames(1);
    rt.input().setPointer(false, up);
    host.runFrames(1);
}
inline void tap(Runtime& rt, HeadlessHost& host, vec2 at) {
    tap(rt, host, at, at);
}

inline vec2 centreOf(const RectTransform& r) {
    return r.worldRect().center();
}

}  // namespace uitest
