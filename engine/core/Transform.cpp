/*
 * Keeps local placement as the source and derives world values from it on demand. A local setter
 * stores its value and calls markDirty, which raises the version and flags the subtree; the next
 * world read runs refreshWorld, which brings the parents up to date first. World setters convert
 * into the parent's space and end in the local setters. setParent and detachFromParent change both
 * sides of a link together and carry follower counts and hierarchy versions along the chains
 * concerned.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace engine {

LivenessPtr Transform::liveness() const {
    return owner_.liveness();
}
const std::string& Transform::name() const {
    return owner_.name();
}

void Transform::markDirty() {
    // Raised even when the transform is already dirty, so a second move before the next world read
    // is still noticed.
    ++version_;
    if (followedBelow_ > 0) owner_.runtime().noteTransformMove();
    if (!dirty_) markSubtreeDirty();
}

void Transform::countFollowers(int delta) const {
    for (const Transform* t = this; t; t = t->parent_) t->followedBelow_ += delta;
}

void Transform::noteHierarchyChange() {
    owner_.runtime().noteStructureChange();
    for (Transform* t = this; t; t = t->parent_) ++t->hierarchyVersion_;
}

// A dirty transform has only dirty descendants (a world matrix is cleaned parents first).
void Transform::markSubtreeDirty() {
    dirty_ = true;
    for (Transform* c : children_)
        if (!c->dirty_) c->markSubtreeDirty();
}

void Transform::setLocalPosition(const vec3& p) {
    localPosition_ = p;
    markDirty();
}

void Transform::setLocalRotation(const quat& q) {
    localRotation_ = glm::normalize(q);
    markDirty();
}

void Transform::setLocalScale(const vec3& s) {
    localScale_ = s;
    markDirty();
}

void Transform::refreshWorld() const {
    // Translation times rotation times scale, written out: the same numbers as the three products.
    const glm::mat3 r = glm::mat3_cast(localRotation_);
    mat4 local(vec4(r[0] * localScale_.x, 0), vec4(r[1] * localScale_.y, 0), vec4(r[2] * localScale_.z, 0),
               vec4(localPosition_, 1));
    if (parent_) {
        // Has to come before the next two lines: this call refreshes a dirty parent, and they read
        // its cached rotation and scale directly.
        world_ = parent_->localToWorldMatrix() * local;
        worldRotation_ = parent_->worldRotation_ * localRotation_;
        // Multiplied axis by axis without regard to rotation. Under a parent scaled (2,1,1), a
        // child turned 90 degrees about z reports (2,1,1), although its y axis is the one
        // stretched.
        worldScale_ = parent_->worldScale_ * localScale_;
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    dirty_ = false;
}

const mat4& Transform::localToWorldMatrix() const {
    if (dirty_) refreshWorld();
    return world_;
}

vec3 Transform::position() const {
    return vec3(localToWorldMatrix()[3]);
}

void Transform::setPosition(const vec3& p) {
    setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p);
}

quat Transform::rotation() const {
    if (dirty_) refreshWorld();
    return worldRotation_;
}

void Transform::setRotation(const quat& q) {
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::setPositionAndRotation(const vec3& p, const quat& q) {
    setPosition(p);
    setRotation(q);
}

vec3 Transform::lossyScale() const {
    if (dirty_) refreshWorld();
    return worldScale_;
}

vec3 Transform::transformPoint(const vec3& p) const {
    return vec3(localToWorldMatrix() * vec4(p, 1));
}

vec3 Transform::inverseTransformPoint(const vec3& p) const {
    return vec3(glm::inverse(localToWorldMatrix()) * vec4(p, 1));
}

vec3 Transform::transformVector(const vec3& v) const {
    // The w of 0 leaves translation out, but scale still applies, unlike in transformDirection.
    return vec3(localToWorldMatrix() * vec4(v, 0));
}

void Transform::translate(const vec3& delta, Space space) {
    if (space == Space::Self)
        setPosition(position() + transformDirection(delta));
    else
        setPosition(position() + delta);
}

void Transform::rotate(const vec3& eulerDegrees, Space space) {
    quat r = quatFromEuler(eulerDegrees);
    if (space == Space::Self)
        setLocalRotation(localRotation_ * r);
    else
        setRotation(r * rotation());
}

void Transform::rotateAround(const vec3& point, const vec3& axis, float degrees) {
    quat r = glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
    // Turns the offset from the point, then adds the point back. A position of (2,0,0) turned 90
    // degrees about z around (1,0,0) has offset (1,0,0), which becomes (0,1,0), giving (1,1,0).
    setPosition(point + r * (position() - point));
    setRotation(r * rotation());
}

void Transform::lookAt(const vec3& target, const vec3& up) {
    vec3 d = target - position();
    // A target at this position gives no direction, so the rotation is left as it is.
    if (glm::length(d) > 1e-6f) setRotation(lookRotation(d, up));
}

Transform* Transform::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

// Takes one name per step and goes down into the first child that matches, without backtracking.
// If two children are called "a" and only the second holds "b", "a/b" gives null.
Transform* Transform::find(const std::string& path) const {
    const Transform* at = this;
    size_t start = 0;
    while (at && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (Transform* c : at->children_)
            if (c->name() == part) {
                next = c;
                break;
            }
        at = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(at == this ? nullptr : at);
}

int Transform::siblingIndex() const {
    if (!parent_) return owner_.rootIndex();
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

void Transform::setSiblingIndex(int index) {
    if (!parent_) {
        owner_.runtime().setRootIndex(owner_, index);
        return;
    }
    owner_.runtime().noteStructureChange();
    auto& list = parent_->children_;
    list.erase(std::find(list.begin(), list.end(), this));
    // Clamped after the erase, so the index counts places among the remaining siblings. With three
    // children, two remain, and an index of 5 becomes 2, the end.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::isChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

void Transform::detachFromParent() {
    if (!parent_) return;
    parent_->noteHierarchyChange();
    // The old chain loses the count of the whole moved subtree, which has to happen while parent_
    // still leads to it.
    if (followedBelow_) parent_->countFollowers(-followedBelow_);
    auto& list = parent_->children_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    parent_ = nullptr;
}

bool Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return true;
    // isChildOf also answers true for the transform itself, so this refuses making it its own
    // parent too.
    if (parent && parent->isChildOf(this)) return false;
    // World values are read while the old parent is still linked; afterwards they could no longer
    // be derived from it.
    vec3 wp = position();
    quat wr = rotation();
    vec3 ws = lossyScale();
    bool wasActive = owner_.activeInHierarchy();
    // Taken over the old chain for the check at the end. If this is 10 and the new chain sums to
    // 4, version_ gains 7 and the sum becomes 11.
    const unsigned long long versionBefore = version();
    detachFromParent();
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(this);
        parent->noteHierarchyChange();
        if (followedBelow_) parent->countFollowers(followedBelow_);
    }
    owner_.onParentChanged(wasActive);
    if (worldPositionStays) {
        vec3 ps = parent_ ? parent_->lossyScale() : vec3(1);
        // Divides by the parent's scale with its sign kept apart: world 3 under parent -2 gives
        // -1.5. A parent scale of 0 counts as positive 1e-6, which avoids dividing by zero.
        localScale_ = ws / glm::max(glm::abs(ps), vec3(1e-6f)) * glm::sign(ps + vec3(1e-12f));
        localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * wr) : wr;
        localPosition_ = parent_ ? parent_->inverseTransformPoint(wp) : wp;
    }
    // Needed even when the local values are kept, because the world placement now follows another
    // parent, and below a dirty parent this transform must be dirty as well.
    markDirty();
    // The new chain may sum lower than the old one; the version must still grow.
    if (const unsigned long long now = version(); now <= versionBefore) version_ += versionBefore - now + 1;
    return true;
}

}  // namespace engine
