/*
 * Keeps anchored layout values and the Transform's local position in step. The layout setters take
 * up any outside move of the Transform, change their value, write the position back and mark the
 * layout if something changed. The synced fields remember the last position, reference point and
 * parent, which is how an outside move or a new parent is noticed. The size is worked out on
 * demand from the parent rects, up to a root canvas, whose own rect is left out of the syncing.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

RectTransform& RectTransform::of(SceneObject& object) {
    if (auto* r = object.getComponent<RectTransform>()) return *r;
    return *object.addComponent<RectTransform>();
}

bool RectTransform::drivenByCanvas() const {
    auto* c = getComponent<Canvas>();
    return c && c->isRootCanvas();
}

RectTransform* RectTransform::parentRect() const {
    Transform* p = transform().parent();
    return p ? p->sceneObject().getComponent<RectTransform>() : nullptr;
}

// The search starts at this object, so a canvas on it counts, and the nearest one wins.
Canvas* RectTransform::canvas() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* c = t->sceneObject().getComponent<Canvas>()) return c;
    return nullptr;
}

// Without a parent rect the anchors contribute nothing: the size is the size delta and positions
// count from the parent's origin.
Rect RectTransform::parentRectOrEmpty() const {
    RectTransform* p = parentRect();
    return p ? p->rect() : Rect{};
}

// The point in the parent's space that the anchored position counts from. A parent from -100 to
// 100 with anchors 0 and 1 and pivot 0.5 gives 0. When both anchors are equal, the pivot has no
// effect.
vec2 RectTransform::anchorReference(const Rect& parent) const {
    vec2 lo = parent.min() + anchorMin_ * parent.size();
    vec2 hi = parent.min() + anchorMax_ * parent.size();
    return lo + (hi - lo) * pivot_;
}

Rect RectTransform::rect() const {
    if (drivenByCanvas()) {
        vec2 size = getComponent<Canvas>()->size();
        // The rect is in the object's own space with the pivot at zero: size 100 and pivot 0.5
        // start at -50.
        vec2 lo = -pivot_ * size;
        return Rect{lo.x, lo.y, size.x, size.y};
    }
    return rectIn(parentRectOrEmpty());
}

Rect RectTransform::rectIn(const Rect& parentRect) const {
    // A parent of 200 with anchors 0.25 and 0.75 and a delta of 10 gives 110.
    vec2 size = parentRect.size() * (anchorMax_ - anchorMin_) + sizeDelta_;
    vec2 lo = -pivot_ * size;
    return Rect{lo.x, lo.y, size.x, size.y};
}

void RectTransform::absorbTransform() const {
    // Before the first sync there is no position to compare with, so the stored anchored position
    // stands.
    if (!synced_ || drivenByCanvas()) return;
    const Transform& t = transform();
    vec2 local(t.localPosition());
    if (t.parent() != syncedParent_) {
        // Re-parented: the position it kept now counts from the new parent's anchors.
        syncedParent_ = t.parent();
        syncedRef_ = anchorReference(parentRectOrEmpty());
        anchored_ = local - syncedRef_;
        syncedLocal_ = local;
    } else if (local != syncedLocal_) {
        // Uses the remembered reference, not the present one; otherwise a parent resized since the
        // last sync would be mistaken for part of the move.
        anchored_ = local - syncedRef_;
        syncedLocal_ = local;
    }
}

bool RectTransform::movedSinceSync() const {
    if (!synced_) return false;
    const vec3 local = transform().localPosition();
    return local.x != syncedLocal_.x || local.y != syncedLocal_.y;
}

void RectTransform::markLayoutDirty() const {
    UiSystem::markLayoutDirty(runtime(), &sceneObject());
}

void RectTransform::syncTransform() {
    if (drivenByCanvas()) return;
    syncTransform(parentRectOrEmpty());
}

void RectTransform::syncTransform(const Rect& parentRect) {
    // Must come before the write below, which would otherwise overwrite an outside move.
    absorbTransform();
    Transform& t = transform();
    vec2 ref = anchorReference(parentRect);
    vec2 local = ref + anchored_;
    vec3 current = t.localPosition();
    // Depth is not part of the layout, so z is passed through.
    if (current.x != local.x || current.y != local.y) t.setLocalPosition(vec3(local, current.z));
    syncedLocal_ = local;
    syncedRef_ = ref;
    syncedParent_ = t.parent();
    synced_ = true;
}

void RectTransform::forceUpdateRectTransforms() {
    syncTransform();
    // Goes down only through objects with a rect; one without it ends its branch.
    for (Transform* c : transform().children())
        if (auto* r = c->sceneObject().getComponent<RectTransform>()) r->forceUpdateRectTransforms();
}

vec2 RectTransform::anchoredPosition() const {
    absorbTransform();
    return anchored_;
}

void RectTransform::setAnchoredPosition(vec2 v) {
    // An outside move has to be taken up before the new value is stored. Left to syncTransform(),
    // it would be absorbed afterwards and replace v.
    absorbTransform();
    const bool changed = anchored_ != v;
    anchored_ = v;
    syncTransform();
    if (changed) markLayoutDirty();
}

vec3 RectTransform::anchoredPosition3D() const {
    return vec3(anchoredPosition(), transform().localPosition().z);
}

void RectTransform::setAnchoredPosition3D(const vec3& v) {
    setAnchoredPosition(vec2(v));
    vec3 p = transform().localPosition();
    if (p.z != v.z) transform().setLocalPosition(vec3(p.x, p.y, v.z));
}

// The anchored position keeps its value while its reference moves, so the object shifts with the
// anchor.
void RectTransform::setAnchorMin(vec2 v) {
    absorbTransform();
    const bool changed = anchorMin_ != v;
    anchorMin_ = v;
    syncTransform();
    if (changed) markLayoutDirty();
}

void RectTransform::setAnchorMax(vec2 v) {
    absorbTransform();
    const bool changed = anchorMax_ != v;
    anchorMax_ = v;
    syncTransform();
    if (changed) markLayoutDirty();
}

// The anchored position stays, so the edges move: with equal anchors, width 100 and a pivot going
// from 0 to 0.5, the left edge shifts 50 to the left.
void RectTransform::setPivot(vec2 v) {
    absorbTransform();
    const bool changed = pivot_ != v;
    pivot_ = v;
    syncTransform();
    if (changed) markLayoutDirty();
}

void RectTransform::setSizeDelta(vec2 v) {
    absorbTransform();
    const bool changed = sizeDelta_ != v;
    sizeDelta_ = v;
    syncTransform();
    if (changed) markLayoutDirty();
}

vec2 RectTransform::offsetMin() const {
    return anchoredPosition() - sizeDelta_ * pivot_;
}

vec2 RectTransform::offsetMax() const {
    return anchoredPosition() + sizeDelta_ * (vec2(1) - pivot_);
}

// Moves the lower-left corner and keeps the upper-right one. With anchored 10, delta 100 and pivot
// 0.5 the offsets are -40 and 60; setting -20 gives delta 80 and anchored 20, so the upper offset
// is still 60.
void RectTransform::setOffsetMin(vec2 v) {
    vec2 offset = v - offsetMin();
    sizeDelta_ -= offset;
    setAnchoredPosition(anchoredPosition() + offset * (vec2(1) - pivot_));
    // With pivot 1 the anchored position does not change and its setter marks nothing, though the
    // size did change.
    if (offset != vec2(0)) markLayoutDirty();
}

void RectTransform::setOffsetMax(vec2 v) {
    vec2 offset = v - offsetMax();
    sizeDelta_ += offset;
    // The opposite corner stays put here, so the position moves by the pivot's share, and not at
    // all at pivot 0.
    setAnchoredPosition(anchoredPosition() + offset * pivot_);
    if (offset != vec2(0)) markLayoutDirty();
}

void RectTransform::setSizeWithCurrentAnchors(Axis axis, float size) {
    int i = static_cast<int>(axis);
    vec2 parentSize = parentRectOrEmpty().size();
    vec2 d = sizeDelta_;
    // With a parent of 200, anchors 0 and 1 and a wanted size of 150, the delta is -50.
    d[i] = size - parentSize[i] * (anchorMax_[i] - anchorMin_[i]);
    setSizeDelta(d);
}

void RectTransform::setInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    bool fromEnd = edge == Edge::Top || edge == Edge::Right;
    absorbTransform();
    // The fields are written directly so that the Transform is synced once; the old values decide
    // whether the layout is marked.
    const vec2 before[] = {anchorMin_, anchorMax_, sizeDelta_, anchored_};
    float anchor = fromEnd ? 1.0f : 0.0f;
    anchorMin_[axis] = anchor;
    anchorMax_[axis] = anchor;
    sizeDelta_[axis] = size;
    // Inset 10 from the right with size 100 and pivot 0.5 gives -60; from the left it gives 60.
    anchored_[axis] = fromEnd ? -inset - size * (1 - pivot_[axis]) : inset + size * pivot_[axis];
    syncTransform();
    if (before[0] != anchorMin_ || before[1] != anchorMax_ || before[2] != sizeDelta_ ||
        before[3] != anchored_)
        markLayoutDirty();
}

std::array<vec3, 4> RectTransform::localCorners() const {
    Rect r = rect();
    // Clockwise from the lower left: lower left, upper left, upper right, lower right.
    return {vec3(r.x, r.y, 0), vec3(r.x, r.y + r.height, 0), vec3(r.x + r.width, r.y + r.height, 0),
            vec3(r.x + r.width, r.y, 0)};
}

std::array<vec3, 4> RectTransform::worldCorners() const {
    auto c = localCorners();
    for (auto& p : c) p = transform().transformPoint(p);
    return c;
}

namespace {
Rect bounds(const std::array<vec2, 4>& pts) {
    // Starts from a real point, since starting at zero would stretch the box to the origin.
    vec2 lo = pts[0], hi = pts[0];
    for (const auto& p : pts) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}
}  // namespace

// An upright box around the corners, so a rotated rect gets a box larger than itself.
Rect RectTransform::worldRect() const {
    auto c = worldCorners();
    return bounds({vec2(c[0]), vec2(c[1]), vec2(c[2]), vec2(c[3])});
}

Rect RectTransform::screenRect(const Camera* camera) const {
    auto c = worldCorners();
    std::array<vec2, 4> s;
    // Without a camera, world positions are taken as screen positions.
    for (size_t i = 0; i < 4; ++i) s[i] = camera ? vec2(camera->worldToScreenPoint(c[i])) : vec2(c[i]);
    return bounds(s);
}

void RectTransform::describe(Fields& f) {
    // Brings the anchored position up to date before it is read or written; merely listing the
    // fields leaves the state alone.
    if (f.mode() != Fields::Mode::List) absorbTransform();
    f.field("anchorMin", anchorMin_).field("anchorMax", anchorMax_).field("pivot", pivot_);
    f.field("anchoredPosition", anchored_).field("sizeDelta", sizeDelta_);
    // A scripted set on a live rect moves the Transform at once, as a setter would.
    if (f.mode() == Fields::Mode::Read && synced_) syncTransform();
    if (f.mode() == Fields::Mode::Read) markLayoutDirty();
}

void RectTransform::onCreate() {
    // On a first sync nothing is absorbed, so the stored layout values set the Transform's
    // position.
    syncTransform();
    UiSystem::markLayoutDirty(runtime());
}

void RectTransform::onEnable() {
    syncTransform();
    UiSystem::markLayoutDirty(runtime());
}

void RectTransform::onDisable() {
    UiSystem::markLayoutDirty(runtime());
}

void RectTransform::onDestroy() {
    UiSystem::markLayoutDirty(runtime());
}

}  // namespace engine::ui
