#pragma once
#include <memory>
#include <optional>
#include <utility>

#include "engine/core/Component.h"
#include "engine/render/ScreenDraw.h"
#include "engine/ui/Rect.h"
#include "engine/ui/UiMesh.h"

namespace engine {
class Texture;
}

namespace engine::ui {

class Canvas;
class RectTransform;

// How an element draws this frame: its screen layer (its canvas's sort order), the feedback
// transform of a pressed button above it (a screen point p is drawn at p * scale + offset) and the
// clip rectangle, if any.
struct DrawContext {
    int layer = 0;
    float scale = 1;
    vec2 offset{0};
    std::optional<ScreenRect> clip;
    vec2 apply(vec2 p) const { return p * scale + offset; }
};

// A visible UI element: a colour, a raycast-target flag and the geometry it draws. The UI draws the
// graphics of active canvases in the render step, in hierarchy order (later siblings on top), and
// hit-tests raycast targets against their rects in the input step.
//
// Scene fields: "color" ([1, 1, 1, 1]), "raycastTarget" (true).
class Graphic : public Component {
public:
    Color color() const { return color_; }
    void setColor(const Color& c) { color_ = c; }
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool on) { raycastTarget_ = on; }

    RectTransform& rectTransform() const;
    // The nearest canvas above the element; null outside canvases.
    Canvas* canvas() const;
    Rect getPixelAdjustedRect() const;

    // The state look of selectables and toggles, multiplied into the colour when drawn; not scene data.
    Color crossFadeColor() const { return crossFadeColor_; }
    void setCrossFadeColor(const Color& c) { crossFadeColor_ = c; }
    float crossFadeAlpha() const { return crossFadeAlpha_; }
    void setCrossFadeAlpha(float a) { crossFadeAlpha_ = a; }
    // The colour the element draws with: colour x state tint x state alpha.
    Color drawColor() const;

    // Whether a screen point lies on the element's rect (filters aside).
    virtual bool raycastHit(vec2 screenPoint) const;

    // Builds the element's geometry in its rect's units (origin at the pivot). The UI calls it every
    // time it draws the element; subclasses override it to shape their own quads. The default is the
    // whole rect in the element's colour.
    virtual void populateMesh(UiMesh& mesh);
    // The texture the mesh samples; null draws plain colour.
    virtual std::shared_ptr<Texture> mainTexture() const { return nullptr; }
    // Submits the element to the frame's screen drawing; called by the UI in the render step.
    virtual void draw(const DrawContext& context);

    void describe(Fields& f) override;
    void onCreate() override;

protected:
    // Writes `value` into `field`; a different value marks the UI for layout.
    template <class T, class U>
    void assign(T& field, U&& value) {
        if (field == value) return;
        field = std::forward<U>(value);
        markLayoutDirty();
    }
    void markLayoutDirty() const;

    // Places a mesh on the screen and submits it, tinted by `tint`, or in `replace` colour (its alpha
    // times each vertex's alpha when `keepVertexAlpha`), shifted by `localOffset` rect units.
    void submitMesh(const UiMesh& mesh, const std::shared_ptr<Texture>& texture, const DrawContext& context,
                    const Color& tint, const std::optional<Color>& replace = {}, vec2 localOffset = vec2(0),
                    bool keepVertexAlpha = true) const;

    Color color_{1, 1, 1, 1};
    bool raycastTarget_ = true;
    Color crossFadeColor_{1, 1, 1, 1};
    float crossFadeAlpha_ = 1;
};

}  // namespace engine::ui
