#pragma once
#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine::ui {

// A picture on a rect: a sprite (or plain colour without one) tinted by the colour. Types:
//   Simple (0)  the whole sprite stretched over the rect (or fitted, with preserveAspect);
//   Sliced (1)  nine-slice: the sprite's borders keep their size, the middle stretches;
//   Filled (3)  a part of the sprite by fillAmount (0..1), horizontally (fillMethod 0) from the left
//               (fillOrigin 0) or the right (1), or vertically (fillMethod 1) from the bottom (0) or
//               the top (1); a sprite with borders fills as its sliced shape cut at the fill's edge
//               (a rounded bar keeps its rounded start).
// Subclasses may override populateMesh to draw their own geometry (see Graphic).
//
// Scene fields: Graphic's, plus "sprite" (a sprite path, e.g. "ui/RoundedRect" or "sprites/Star"),
// "imageType" (0), "fillMethod" (0), "fillOrigin" (0), "fillAmount" (1), "preserveAspect" (false),
// "fillCenter" (true), "pixelsPerUnitMultiplier" (1: border pixels per rect unit).
// Scene-callable: "setFillAmount" (float).
class Image : public Graphic {
public:
    enum class Type { Simple = 0, Sliced = 1, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1 };

    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void setSprite(std::shared_ptr<Sprite> sprite) { assign(sprite_, std::move(sprite)); }
    Type type() const { return type_; }
    void setType(Type t) { assign(type_, t); }
    FillMethod fillMethod() const { return fillMethod_; }
    void setFillMethod(FillMethod m) { assign(fillMethod_, m); }
    int fillOrigin() const { return fillOrigin_; }
    void setFillOrigin(int origin) { assign(fillOrigin_, origin); }
    float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1.
    void setFillAmount(float amount);
    bool preserveAspect() const { return preserveAspect_; }
    void setPreserveAspect(bool on) { assign(preserveAspect_, on); }
    bool fillCenter() const { return fillCenter_; }
    void setFillCenter(bool on) { assign(fillCenter_, on); }
    float pixelsPerUnitMultiplier() const { return pixelsPerUnitMultiplier_; }
    void setPixelsPerUnitMultiplier(float m) { assign(pixelsPerUnitMultiplier_, m); }

    // Sizes the rect to the sprite's pixel size.
    void setNativeSize();

    void populateMesh(UiMesh& mesh) override;
    std::shared_ptr<Texture> mainTexture() const override;
    void describe(Fields& f) override;

private:
    Rect drawingRect() const;
    // Nine-slice quads, cut to [clipLo, clipHi] along clipAxis when that is 0 or 1.
    void addSliced(UiMesh& mesh, const Rect& r, int clipAxis = -1, float clipLo = 0, float clipHi = 0) const;
    void addFilled(UiMesh& mesh, const Rect& r) const;

    std::shared_ptr<Sprite> sprite_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    int fillOrigin_ = 0;
    float fillAmount_ = 1;
    bool preserveAspect_ = false;
    bool fillCenter_ = true;
    float pixelsPerUnitMultiplier_ = 1;
};

}  // namespace engine::ui
