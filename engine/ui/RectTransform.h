#pragma once
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

namespace engine {
class Camera;
}

namespace engine::ui {

class Canvas;

// The rectangle of a UI element, a component beside its object's Transform. The element's pivot sits
// at `anchoredPosition` from its anchor reference point: the point of the anchor box (anchorMin to
// anchorMax, fractions of the parent's rect) at the pivot's fraction. Its size is the anchor box's
// size plus `sizeDelta`. Units are the canvas's (reference-resolution units on a scaling canvas).
//
// The rect places the Transform: the object's local position (x, y) is derived from the rect and
// written at once by every setter, and again by the UI's layout pass each frame (input step and after
// the late ticks) when a parent's size changed. Moving the Transform directly (setPosition,
// setLocalPosition, a re-parent) is taken back into anchoredPosition, so both views stay one. On a
// screen canvas a world position is a screen pixel position.
//
// Scene fields: "anchorMin" [0.5, 0.5], "anchorMax" [0.5, 0.5], "pivot" [0.5, 0.5],
// "anchoredPosition" [0, 0], "sizeDelta" [100, 100].
class RectTransform : public Component {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

    // The object's rect; one is added when the object has none.
    static RectTransform& of(SceneObject& object);

    vec2 anchorMin() const { return anchorMin_; }
    void setAnchorMin(vec2 v);
    vec2 anchorMax() const { return anchorMax_; }
    void setAnchorMax(vec2 v);
    vec2 pivot() const { return pivot_; }
    // Keeps anchoredPosition, so the rect moves around the new pivot.
    void setPivot(vec2 v);
    vec2 anchoredPosition() const;
    void setAnchoredPosition(vec2 v);
    vec3 anchoredPosition3D() const;
    void setAnchoredPosition3D(const vec3& v);
    vec2 sizeDelta() const { return sizeDelta_; }
    void setSizeDelta(vec2 v);
    // Lower-left and upper-right corners relative to the anchors.
    vec2 offsetMin() const;
    void setOffsetMin(vec2 v);
    vec2 offsetMax() const;
    void setOffsetMax(vec2 v);
    void setSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors the rect to one edge of its parent, `inset` away from it, with `size` along that axis.
    void setInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // The rect in its own units, relative to the pivot.
    Rect rect() const;
    // Corners in local and world space: bottom-left, top-left, top-right, bottom-right.
    std::array<vec3, 4> localCorners() const;
    std::array<vec3, 4> worldCorners() const;
    // The bounds of the world corners; on a screen canvas these are screen pixels.
    Rect worldRect() const;
    // The bounds on screen as `camera` sees them (null: world x, y are pixels, as on a screen canvas).
    Rect screenRect(const Camera* camera = nullptr) const;

    RectTransform* parentRect() const;
    // The nearest canvas on this object or above it (enabled or not); null outside canvases.
    Canvas* canvas() const;
    // Places this rect and every rect below it now, instead of at the next layout pass.
    void forceUpdateRectTransforms();

    void describe(Fields& f) override;
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // The layout pass: writes the Transform's local x, y from the rect and the parent's current rect.
    void syncTransform();
    // The same against a parent rect the caller already knows (the pass walks down with it).
    void syncTransform(const Rect& parentRect);
    // The rect inside a parent of this rect (not for a root canvas, whose rect is the screen's).
    Rect rectIn(const Rect& parentRect) const;
    // Whether the Transform moved since the last sync wrote it (a move not yet taken back).
    bool movedSinceSync() const;

private:
    friend class Canvas;
    bool drivenByCanvas() const;
    vec2 anchorReference(const Rect& parent) const;
    Rect parentRectOrEmpty() const;
    // Takes a direct Transform move since the last sync back into anchored_.
    void absorbTransform() const;
    void markLayoutDirty() const;

    vec2 anchorMin_{0.5f};
    vec2 anchorMax_{0.5f};
    vec2 pivot_{0.5f};
    vec2 sizeDelta_{100, 100};
    mutable vec2 anchored_{0};
    // What the last sync wrote and against which parent and reference point.
    mutable vec2 syncedLocal_{0};
    mutable vec2 syncedRef_{0};
    mutable const Transform* syncedParent_ = nullptr;
    mutable bool synced_ = false;
};

}  // namespace engine::ui
