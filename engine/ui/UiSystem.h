#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/RuntimeSystem.h"
#include "engine/ui/EventRouter.h"
#include "engine/ui/Graphic.h"

namespace engine {
class Runtime;
class Transform;
}  // namespace engine

namespace engine::ui {

class Canvas;

// One graphic as the UI draws it: its canvas and its drawing context.
struct UiElement {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    DrawContext context;
};

// The UI's per-runtime service (Runtime::system<UiSystem>(), created by the first canvas enabled):
//  - layout pass, in the input step (before events; Runtime::frame, step 4) and in the UI layout step
//    (step 13, after late ticks, cameras and audio, before render): root canvases are placed over the
//    screen, grid layouts run, rects write their Transforms, selectables update their look; headless
//    runs lay out too, so game code can read rect positions;
//  - event routing, in the input step (EventRouter);
//  - drawing, in the render step (step 14, before the renderers work out the frame): the graphics of
//    every active canvas go to ScreenDraw, canvases by sort order then hierarchy order, elements in
//    hierarchy order (later siblings on top). With no renderer working out frames the submission
//    waits until the list is read in that frame, and is skipped when nothing reads it.
// Only objects active in the hierarchy and enabled components take part.
class UiSystem : public RuntimeSystem {
public:
    static constexpr SystemOrder kOrder = SystemOrder::UiSystem;

    explicit UiSystem(Runtime& runtime) : runtime_(runtime) {}

    // Of the current runtime; null when there is none.
    static UiSystem* current();

    void registerCanvas(Canvas& canvas);
    void unregisterCanvas(Canvas& canvas);
    // Enabled canvases on active objects that draw as their own group, lowest first.
    std::vector<Canvas*> canvases() const;

    void updateLayout();
    // Every graphic of the enabled canvases in drawing order (bottom first).
    std::vector<UiElement> elements() const;
    // Raycast targets under a screen point that pass their hit-test filters, topmost first.
    std::vector<Graphic*> raycastAll(vec2 screenPoint) const;
    Graphic* raycast(vec2 screenPoint) const;
    // Whether the primary pointer is over a raycast target now.
    bool isPointerOverUi() const;
    // Submits every element to ScreenDraw (the render step does this).
    void draw() const;

    EventRouter& events() { return router_; }

    void routeInput() override;
    void layoutUi() override;
    void render() override;
    void sceneWillUnload() override;

private:
    // parentRect: the rect of t's parent; null for a root canvas.
    void layoutSubtree(Transform& t, const Rect* parentRect) const;
    void collect(Transform& t, Canvas& canvas, const DrawContext& context, std::vector<UiElement>& out) const;

    Runtime& runtime_;
    std::vector<Ref<Canvas>> canvases_;
    EventRouter router_;
};

}  // namespace engine::ui
