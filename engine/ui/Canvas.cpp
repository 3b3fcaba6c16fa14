/*
 * Fits a root canvas to the screen and works out the scale between reference units and pixels.
 * Setters mark the layout dirty when a value changes, then call applyPlacement, which writes the
 * rect and the Transform from size() and scaleFactor(). Nested canvases skip placement and take
 * their factor from the outermost canvas. The Transform version saved after each placement lets
 * applyPlacementIfMoved skip a canvas that nothing has touched.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

void Canvas::setScaleMode(ScaleMode m) {
    if (m != scaleMode_) UiSystem::markLayoutDirty(runtime());
    scaleMode_ = m;
    applyPlacement();
}

void Canvas::setReferenceResolution(vec2 r) {
    if (r != referenceResolution_) UiSystem::markLayoutDirty(runtime());
    referenceResolution_ = r;
    applyPlacement();
}

void Canvas::setMatchWidthOrHeight(float m) {
    // Clamped before the comparison, so passing 1.5 when the value is already 1 marks nothing
    // dirty.
    m = std::clamp(m, 0.0f, 1.0f);
    if (m != match_) UiSystem::markLayoutDirty(runtime());
    match_ = m;
    applyPlacement();
}

void Canvas::setScaleFactor(float f) {
    if (f != constantScale_) UiSystem::markLayoutDirty(runtime());
    constantScale_ = f;
    applyPlacement();
}

bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (t->sceneObject().getComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (auto* c = t->sceneObject().getComponent<Canvas>()) root = c;
    return root;
}

float Canvas::scaleFactor() const {
    // The recursion is one level deep, because rootCanvas() returns a canvas with none above it.
    // The cast is needed only because rootCanvas() is not const.
    if (!isRootCanvas()) return const_cast<Canvas*>(this)->rootCanvas()->scaleFactor();
    // A constant factor that is not finite or is not above 0.0001 falls back to 1, which keeps the
    // division in size() valid.
    if (scaleMode_ != ScaleMode::ScaleWithScreenSize)
        return std::isfinite(constantScale_) && constantScale_ > 1e-4f ? constantScale_ : 1.0f;
    // At least one pixel each way, so the logarithms below stay finite when the screen reports
    // zero.
    const int w = std::max(1, Screen::width()), h = std::max(1, Screen::height());
    ScaleMemo& memo = scaleMemo_;
    if (memo.width != w || memo.height != h || memo.reference != referenceResolution_ ||
        memo.match != match_) {
        vec2 ref = glm::max(referenceResolution_, vec2(1));
        float m = std::clamp(match_, 0.0f, 1.0f);
        float logW = std::log2(static_cast<float>(w) / ref.x),
              logH = std::log2(static_cast<float>(h) / ref.y);
        // Blends in log space. A 2160 x 1920 screen with a 1080 x 1920 reference gives logW = 1
        // and logH = 0; a match of 0.5 yields 2^0.5, about 1.414, and size() is then about 1527 x
        // 1358 units.
        float s = std::exp2(logW + (logH - logW) * m);
        memo = {w, h, referenceResolution_, match_, std::isfinite(s) && s > 1e-4f ? s : 1.0f};
    }
    return memo.factor;
}

vec2 Canvas::size() const {
    if (!isRootCanvas()) {
        auto* r = getComponent<RectTransform>();
        return r ? r->rect().size() : vec2(0);
    }
    return vec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())) / scaleFactor();
}

void Canvas::applyPlacement() {
    if (!isRootCanvas()) return;
    RectTransform& r = RectTransform::of(sceneObject());
    r.anchorMin_ = r.anchorMax_ = r.pivot_ = vec2(0.5f);
    r.sizeDelta_ = size();
    r.anchored_ = vec2(0);
    float s = scaleFactor();
    vec3 centre(static_cast<float>(Screen::width()) * 0.5f, static_cast<float>(Screen::height()) * 0.5f, 0);
    Transform& t = transform();
    // Each Transform value is written only when it differs, so placing a canvas that already fits
    // leaves it alone.
    if (t.localScale() != vec3(s)) t.setLocalScale(vec3(s));
    if (t.localRotation() != quat(1, 0, 0, 0)) t.setLocalRotation(quat(1, 0, 0, 0));
    if (t.parent()) {
        // Under a parent the world position is compared, with a small tolerance because it comes
        // out of the parent's transform and may not match the centre exactly.
        if (glm::length(t.position() - centre) > 1e-3f) t.setPosition(centre);
    } else if (t.localPosition() != centre) {
        t.setLocalPosition(centre);
    }
    placed_ = true;
    // Read after the writes above, so the placement's own changes do not count as a later move.
    placedVersion_ = t.version();
}

void Canvas::applyPlacementIfMoved() {
    if (placed_ && transform().version() == placedVersion_) return;
    applyPlacement();
}

void Canvas::forceUpdateCanvases() {
    if (Runtime* rt = Runtime::currentOrNull()) rt->system<UiSystem>().updateLayout();
}

void Canvas::describe(Fields& f) {
    f.field("sortingOrder", sortingOrder_).field("overrideSorting", overrideSorting_);
    f.field("scaleMode", scaleMode_).field("referenceResolution", referenceResolution_);
    f.field("matchWidthOrHeight", match_).field("scaleFactor", constantScale_);
    // The fields are bound to the members directly, bypassing the setters that would mark the
    // layout dirty.
    if (f.mode() == Fields::Mode::Read) UiSystem::markLayoutDirty(runtime());
}

void Canvas::onCreate() {
    RectTransform::of(sceneObject());
    applyPlacement();
}

void Canvas::onEnable() {
    applyPlacement();
    runtime().system<UiSystem>().registerCanvas(*this);
}

void Canvas::onDisable() {
    // Looks the system up and checks for null, so disabling works without a UiSystem present.
    if (auto* ui = runtime().findSystem<UiSystem>()) ui->unregisterCanvas(*this);
}

}  // namespace engine::ui
