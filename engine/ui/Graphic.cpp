/*
 * Draws a UI element as textured, tinted quads on the screen. draw() has populateMesh build
 * geometry in rect units, then passes it to submitMesh once for each offset of an enabled Shadow
 * and once for the element itself. submitMesh takes every vertex through the world matrix and the
 * draw context, and pairs triangles into quads. The cross-fade colour and alpha stay out of the
 * mesh and are multiplied in at submission.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

RectTransform& Graphic::rectTransform() const {
    return RectTransform::of(sceneObject());
}

Canvas* Graphic::canvas() const {
    return rectTransform().canvas();
}

Rect Graphic::getPixelAdjustedRect() const {
    return rectTransform().rect();
}

Color Graphic::drawColor() const {
    Color c = color_ * crossFadeColor_;
    c.w *= crossFadeAlpha_;
    return c;
}

bool Graphic::raycastHit(vec2 screenPoint) const {
    return RectTransformUtility::rectangleContainsScreenPoint(rectTransform(), screenPoint, nullptr);
}

void Graphic::populateMesh(UiMesh& mesh) {
    mesh.clear();
    Rect r = getPixelAdjustedRect();
    // Uses the plain colour, not drawColor(): submitMesh applies the cross-fade tint, which would
    // otherwise count twice.
    mesh.addRect(r.min(), r.max(), vec2(0), vec2(1), color_);
}

void Graphic::draw(const DrawContext& context) {
    if (crossFadeAlpha_ <= 0) return;
    UiMesh mesh;
    populateMesh(mesh);
    if (mesh.triangleCount() == 0) return;
    auto texture = mainTexture();
    Color tint = crossFadeColor_;
    tint.w *= crossFadeAlpha_;
    // Effect copies are submitted before the element, so its own quads come after them.
    for (Shadow* effect : getComponents<Shadow>()) {
        if (!effect->enabled()) continue;
        for (vec2 d : effect->offsets())
            submitMesh(mesh, texture, context, tint, effect->effectColor(), d, effect->useGraphicAlpha());
    }
    submitMesh(mesh, texture, context, tint);
}

void Graphic::submitMesh(const UiMesh& mesh, const std::shared_ptr<Texture>& texture,
                         const DrawContext& context, const Color& tint, const std::optional<Color>& replace,
                         vec2 localOffset, bool keepVertexAlpha) const {
    const mat4& m = transform().localToWorldMatrix();
    const auto& v = mesh.vertices();
    auto place = [&](uint32_t i) {
        ScreenVertex out = v[i];
        // The offset is added before the matrix, so it scales and rotates with the element.
        vec4 w = m * vec4(out.position + localOffset, 0, 1);
        out.position = context.apply(vec2(w));
        // A replacement colour ignores the tint's RGB but keeps its alpha: 0.5 with vertex alpha
        // 0.8 and tint alpha 0.5 gives 0.2, or 0.25 without the vertex alpha.
        if (replace)
            out.color = Color(vec3(*replace), replace->w * (keepVertexAlpha ? out.color.w : 1.0f) * tint.w);
        else
            out.color *= tint;
        return out;
    };
    const auto& idx = mesh.indices();
    const auto n = static_cast<uint32_t>(v.size());
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        uint32_t a = idx[t], b = idx[t + 1], c = idx[t + 2];
        // A triangle with an index beyond the vertices is skipped, as place() reads without a
        // bounds check.
        if (a >= n || b >= n || c >= n) continue;
        ScreenQuad q;
        q.texture = texture;
        // Two triangles (a, b, c), (c, d, a) make one quad; a lone triangle is a quad with a doubled corner.
        uint32_t d = c;
        // Indices 0, 1, 2, 2, 3, 0 match: d becomes 3 and the extra step of t passes over the
        // second triangle.
        if (t + 5 < idx.size() && idx[t + 3] == c && idx[t + 5] == a && idx[t + 4] < n) {
            d = idx[t + 4];
            t += 3;
        }
        q.corners = {place(a), place(b), place(c), place(d)};
        ScreenDraw::quad(q, context.layer, context.clip);
    }
}

void Graphic::describe(Fields& f) {
    f.field("color", color_).field("raycastTarget", raycastTarget_);
    // Reading sets the members without going through assign(), so the layout is marked here.
    if (f.mode() == Fields::Mode::Read) markLayoutDirty();
}

void Graphic::markLayoutDirty() const {
    UiSystem::markLayoutDirty(runtime(), &sceneObject());
}

void Graphic::onCreate() {
    RectTransform::of(sceneObject());
}

}  // namespace engine::ui
