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
//    runs lay out too, so game code can read rect positions. A pass re-places the root canvases and
//    walks only what changed since the last one (see markLayoutDirty): the whole trees after a change
//    of structure, screen or canvas, else the subtrees of the changed elements (a grid's cell from its
//    grid), which is what a whole pass would have done;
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

    // A layout pass; walks only what changed (nothing when !layoutPending()).
    void updateLayout();
    // A whole layout pass whatever changed.
    void forceLayout();
    // Marks the UI as needing a layout pass: all of it, or (with `changed`) the subtree of the object
    // that changed. Rects, texts, images, grids and selectables mark their object on every change of
    // theirs (not on a write of the value already there); canvases, and rects made, enabled, disabled
    // or destroyed, mark the whole UI. Activation, parents, sibling order, objects made or destroyed
    // (the runtime's structure count), the screen size and grid cells moved by their Transform are
    // noticed by the pass itself and lay out the whole UI.
    void markLayoutDirty(const SceneObject* changed = nullptr);
    // The same for `runtime`'s UI, when it has one (a UI made later starts dirty).
    static void markLayoutDirty(const Runtime& runtime, const SceneObject* changed = nullptr);
    // Whether the next pass has anything to lay out.
    bool layoutPending() const;
    // Whether it lays out the whole UI.
    bool wholeLayoutPending() const;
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
    void layoutChangedSubtrees();
    void collect(Transform& t, Canvas& canvas, const DrawContext& context, std::vector<UiElement>& out) const;

    Runtime& runtime_;
    std::vector<Ref<Canvas>> canvases_;
    std::vector<Ref<GridLayout>> grids_;
    // What the last whole pass saw; layoutPending() compares against it.
    bool layoutDirty_ = true;
    std::vector<Ref<SceneObject>> changed_;
    std::vector<Ref<Canvas>> laidOutRoots_;
    unsigned long long laidOutStructure_ = 0;
    int laidOutWidth_ = -1, laidOutHeight_ = -1;
    EventRouter router_;
};

}  // namespace engine::ui
