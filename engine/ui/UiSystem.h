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
class GridLayout;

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
//    runs lay out too, so game code can read rect positions. A pass walks the trees only when the UI
//    changed since the last one (see markLayoutDirty); otherwise it just re-places the root canvases,
//    which is what a whole pass would have done;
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
    // Enabled grids, whose children the layout pass watches for direct moves.
    void registerGrid(GridLayout& grid);
    void unregisterGrid(GridLayout& grid);
    // Enabled canvases on active objects that draw as their own group, lowest first.
    std::vector<Canvas*> canvases() const;

    // A layout pass; walks the canvases' trees only when layoutPending().
    void updateLayout();
    // A whole layout pass whatever changed.
    void forceLayout();
    // Marks the UI as needing a layout pass. Rects, texts, images, grids, canvases and selectables call
    // it on every change of theirs (not on a write of the value already there) and when they are
    // enabled, disabled or destroyed. Activation, parents, sibling order, objects made or destroyed (the
    // runtime's structure count), the screen size and grid children moved by their Transform are
    // noticed by the pass itself.
    void markLayoutDirty() { layoutDirty_ = true; }
    // The same for `runtime`'s UI, when it has one (a UI made later starts dirty).
    static void markLayoutDirty(const Runtime& runtime);
    // Whether the next pass has anything to lay out.
    bool layoutPending() const;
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
    std::vector<Ref<GridLayout>> grids_;
    // What the last whole pass saw; layoutPending() compares against it.
    bool layoutDirty_ = true;
    unsigned long long laidOutStructure_ = 0;
    int laidOutWidth_ = -1, laidOutHeight_ = -1;
    EventRouter router_;
};

}  // namespace engine::ui
