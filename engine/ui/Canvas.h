#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Camera;
}

namespace engine::ui {

// A screen-space overlay canvas: the root of a tree of UI elements drawn over the 3D view. A root
// canvas (no canvas above it) covers the screen: its object is placed at the screen's centre and
// scaled by the scale factor, so its elements' world positions are screen pixels and their own units
// are reference units. Canvases draw and take pointer events by sort order (higher on top), then by
// hierarchy order. A canvas inside another is part of it unless it overrides sorting.
//
// Scale: with "scaleMode" 1 (scale with screen size, the default) the factor blends the width ratio
// and the height ratio to the reference resolution logarithmically by "matchWidthOrHeight"
// (0 width, 1 height); with 0 (constant pixel size) it is "scaleFactor".
//
// Scene fields: "sortingOrder" (0), "overrideSorting" (false), "scaleMode" (1),
// "referenceResolution" ([1080, 1920]), "matchWidthOrHeight" (0.5), "scaleFactor" (1).
class Canvas : public Component {
public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order) { sortingOrder_ = order; }
    bool overrideSorting() const { return overrideSorting_; }
    void setOverrideSorting(bool on) { overrideSorting_ = on; }
    ScaleMode scaleMode() const { return scaleMode_; }
    void setScaleMode(ScaleMode m);
    vec2 referenceResolution() const { return referenceResolution_; }
    void setReferenceResolution(vec2 r);
    float matchWidthOrHeight() const { return match_; }
    void setMatchWidthOrHeight(float m);
    // The factor in force (root canvases; a nested canvas answers its root's).
    float scaleFactor() const;
    // The constant-pixel-size factor.
    void setScaleFactor(float f);

    // True when no canvas is above this one.
    bool isRootCanvas() const;
    Canvas* rootCanvas();
    // Whether this canvas draws as a group of its own (root canvases and overriding nested ones).
    bool sortsOnItsOwn() const { return isRootCanvas() || overrideSorting_; }
    // The canvas's size in its own units (the screen divided by the scale factor).
    vec2 size() const;
    // Screen-space overlay canvases have no camera.
    Camera* worldCamera() const { return nullptr; }

    // Lays out every canvas of the current runtime now (grids and rects), as the frame's layout
    // passes do; for code that reads positions right after changing sizes or grids.
    static void forceUpdateCanvases();

    // Places a root canvas's object over the screen; the layout pass calls it.
    void applyPlacement();
    // The same, unless the canvas's Transform has not moved since (screen and settings changes lay
    // out the whole UI, which places every canvas).
    void applyPlacementIfMoved();

    void describe(Fields& f) override;
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

private:
    // The scaling factor of the screen and settings it was worked out for: every rect asks for it.
    struct ScaleMemo {
        int width = 0, height = 0;
        vec2 reference{0};
        float match = -1;
        float factor = 1;
    };

    mutable ScaleMemo scaleMemo_;
    // The Transform version the last placement left.
    unsigned long long placedVersion_ = 0;
    bool placed_ = false;
    int sortingOrder_ = 0;
    bool overrideSorting_ = false;
    ScaleMode scaleMode_ = ScaleMode::ScaleWithScreenSize;
    vec2 referenceResolution_{1080, 1920};
    float match_ = 0.5f;
    float constantScale_ = 1;
};

}  // namespace engine::ui
