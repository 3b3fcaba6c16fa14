/*
 * Builds the quads that show a sprite or a plain colour on a rect. populateMesh() settles the
 * drawing rect first, then emits a single quad, nine-slice cells or a partial fill; a fill of a
 * bordered sprite goes through the nine-slice path with a clip span. Sprite pixels become rect
 * units by the factor 100 / pixelsPerUnit.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void Image::setFillAmount(float amount) {
    assign(fillAmount_, std::clamp(amount, 0.0f, 1.0f));
}

void Image::setNativeSize() {
    if (!sprite_) return;
    // A 64-pixel side at 200 pixels per unit becomes 32 units. The difference to the present size
    // goes into the size delta: width 80 with delta -20 and a target of 50 gives delta -50.
    vec2 s = sprite_->size() * (100.0f / sprite_->pixelsPerUnit());
    RectTransform& r = rectTransform();
    vec2 d = r.sizeDelta();
    Rect now = r.rect();
    // Keep stretched axes stretched: only the fixed size changes.
    r.setSizeDelta(d + s - now.size());
}

std::shared_ptr<Texture> Image::mainTexture() const {
    return sprite_ ? sprite_->texture() : nullptr;
}

// Fits the sprite's aspect ratio by shrinking one side and sharing the spare room by the pivot. A
// square sprite in a 200 x 100 rect with pivot 0.5 becomes 100 wide and moves 50 right. Sliced
// images keep the whole rect.
Rect Image::drawingRect() const {
    Rect r = getPixelAdjustedRect();
    if (!preserveAspect_ || !sprite_ || type_ == Type::Sliced) return r;
    vec2 s = sprite_->size();
    // Guards the two ratios below against division by zero.
    if (s.x <= 0 || s.y <= 0 || r.width <= 0 || r.height <= 0) return r;
    float spriteRatio = s.x / s.y, rectRatio = r.width / r.height;
    vec2 pivot = rectTransform().pivot();
    if (spriteRatio > rectRatio) {
        float h = r.width / spriteRatio;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    } else {
        float w = r.height * spriteRatio;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    }
    return r;
}

void Image::populateMesh(UiMesh& mesh) {
    // Cleared before the early return, so an empty rect leaves no old quads behind.
    mesh.clear();
    Rect r = drawingRect();
    if (r.width <= 0 || r.height <= 0) return;
    // Without borders there is nothing to slice, and the image falls through to the single quad.
    if (type_ == Type::Sliced && sprite_ && sprite_->border() != vec4(0))
        addSliced(mesh, r);
    else if (type_ == Type::Filled)
        addFilled(mesh, r);
    else
        mesh.addRect(r.min(), r.max(), vec2(0), vec2(1), color_);
}

void Image::addSliced(UiMesh& mesh, const Rect& r, int clipAxis, float clipLo, float clipHi) const {
    vec2 tex = glm::max(sprite_->size(), vec2(1));
    vec4 b = sprite_->border();  // left, bottom, right, top in pixels
    // A larger multiplier makes thinner borders: 20 pixels at 100 per unit and multiplier 2 give
    // 10 units.
    float unitsPerPixel = (100.0f / sprite_->pixelsPerUnit()) / std::max(pixelsPerUnitMultiplier_, 1e-3f);
    vec4 u = b * unitsPerPixel;
    // Borders wider than the rect shrink together, so rounded corners stay round.
    float k = 1;
    // Borders of 30 and 30 in a width of 40 scale by 2/3 to 20 each, leaving no middle column.
    if (u.x + u.z > r.width) k = std::min(k, r.width / (u.x + u.z));
    if (u.y + u.w > r.height) k = std::min(k, r.height / (u.y + u.w));
    u *= k;
    float xs[4] = {r.x, r.x + u.x, r.x + r.width - u.z, r.x + r.width};
    float ys[4] = {r.y, r.y + u.y, r.y + r.height - u.w, r.y + r.height};
    // Texture cuts use the unscaled border, so a shrunken border still shows all of its art.
    float us[4] = {0, b.x / tex.x, 1 - b.z / tex.x, 1};
    float vs[4] = {0, b.y / tex.y, 1 - b.w / tex.y, 1};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !fillCenter_) continue;
            vec2 lo(xs[i], ys[j]), hi(xs[i + 1], ys[j + 1]);
            vec2 uvLo(us[i], vs[j]), uvHi(us[i + 1], vs[j + 1]);
            if (clipAxis >= 0) {
                // Cut the cell to the filled span, its texture coordinates with it.
                int a = clipAxis;
                float from = std::max(lo[a], clipLo), to = std::min(hi[a], clipHi);
                // Getting past this also proves that the cell has length, so dividing by span is
                // defined.
                if (to <= from) continue;
                float span = hi[a] - lo[a];
                // A cell from 10 to 30 clipped at 20 gets t1 = 0.5 and ends halfway through its
                // texture range.
                float t0 = (from - lo[a]) / span, t1 = (to - lo[a]) / span;
                float uv0 = uvLo[a] + (uvHi[a] - uvLo[a]) * t0, uv1 = uvLo[a] + (uvHi[a] - uvLo[a]) * t1;
                lo[a] = from;
                hi[a] = to;
                uvLo[a] = uv0;
                uvHi[a] = uv1;
            }
            // A side without a border yields cells of no width or height.
            if (hi.x - lo.x <= 0 || hi.y - lo.y <= 0) continue;
            mesh.addRect(lo, hi, uvLo, uvHi, color_);
        }
}

void Image::addFilled(UiMesh& mesh, const Rect& r) const {
    float a = fillAmount_;
    if (a <= 0) return;
    vec2 lo = r.min(), hi = r.max(), uvLo(0), uvHi(1);
    int axis = fillMethod_ == FillMethod::Vertical ? 1 : 0;
    float size = hi[axis] - lo[axis];
    // A fill of 0.25 on a width of 200 covers 0 to 50 from origin 0, else 150 to 200 with texture
    // 0.75 to 1. Any origin other than 0 counts as the far end.
    if (fillOrigin_ == 0) {
        hi[axis] = lo[axis] + size * a;
        uvHi[axis] = a;
    } else {
        lo[axis] = hi[axis] - size * a;
        uvLo[axis] = 1 - a;
    }
    // A sprite with borders fills as its sliced shape, cut off at the fill's edge.
    if (sprite_ && sprite_->border() != vec4(0))
        addSliced(mesh, r, axis, lo[axis], hi[axis]);
    else
        mesh.addRect(lo, hi, uvLo, uvHi, color_);
}

void Image::describe(Fields& f) {
    Graphic::describe(f);
    f.field("sprite", sprite_)
        .field("imageType", type_)
        .field("fillMethod", fillMethod_)
        .field("fillOrigin", fillOrigin_);
    f.field("fillAmount", fillAmount_)
        .field("preserveAspect", preserveAspect_)
        .field("fillCenter", fillCenter_);
    f.field("pixelsPerUnitMultiplier", pixelsPerUnitMultiplier_);
    // Reading bypasses setFillAmount(), so its clamp is repeated.
    if (f.mode() == Fields::Mode::Read) fillAmount_ = std::clamp(fillAmount_, 0.0f, 1.0f);
    f.method("setFillAmount", &Image::setFillAmount);
}

}  // namespace engine::ui
