#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class SceneObject;

enum class Space { World, Self };

// Placement of one scene object in its parent's space. Every scene object has exactly one, owned by
// the object. World values are derived on demand and cached until the transform or a parent moves.
// Re-parenting keeps the world placement unless told otherwise.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& sceneObject() const { return owner_; }
    LivenessPtr liveness() const;
    const std::string& name() const;

    vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(const vec3& p);
    quat localRotation() const { return localRotation_; }
    void setLocalRotation(const quat& q);
    vec3 localScale() const { return localScale_; }
    void setLocalScale(const vec3& s);
    vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
    void setLocalEulerAngles(const vec3& degrees) { setLocalRotation(quatFromEuler(degrees)); }

    vec3 position() const;
    void setPosition(const vec3& p);
    quat rotation() const;
    void setRotation(const quat& q);
    vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
    void setEulerAngles(const vec3& degrees) { setRotation(quatFromEuler(degrees)); }
    vec3 lossyScale() const;
    void setPositionAndRotation(const vec3& p, const quat& q);

    vec3 forward() const { return rotation() * vec3(0, 0, 1); }
    vec3 right() const { return rotation() * vec3(1, 0, 0); }
    vec3 up() const { return rotation() * vec3(0, 1, 0); }
    void setForward(const vec3& f) { setRotation(lookRotation(f)); }

    const mat4& localToWorldMatrix() const;
    mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
    vec3 transformPoint(const vec3& p) const;
    vec3 inverseTransformPoint(const vec3& p) const;
    vec3 transformDirection(const vec3& d) const { return rotation() * d; }
    vec3 inverseTransformDirection(const vec3& d) const { return glm::inverse(rotation()) * d; }
    vec3 transformVector(const vec3& v) const;

    void translate(const vec3& delta, Space space = Space::Self);
    void rotate(const vec3& eulerDegrees, Space space = Space::Self);
    void rotateAround(const vec3& point, const vec3& axis, float degrees);
    void lookAt(const vec3& target, const vec3& up = vec3(0, 1, 0));

    Transform* parent() const { return parent_; }
    // Re-parents; a null parent makes this a root. Refuses (and returns false) to create a cycle.
    bool setParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* child(int index) const;
    // A child by name, or a '/'-separated path of names below this transform.
    Transform* find(const std::string& path) const;
    int siblingIndex() const;
    void setSiblingIndex(int index);
    Transform* root();
    bool isChildOf(const Transform* other) const;

    // Grows with every change of the world placement of this transform; lets systems notice moves
    // cheaply. The sum of the own-change counts up the chain, so a move need not visit descendants.
    unsigned long long version() const {
        unsigned long long v = 0;
        for (const Transform* t = this; t; t = t->parent_) v += t->version_;
        return v;
    }
    // Grows whenever a component is added to or destroyed in this transform's subtree, or a child
    // joins or leaves anywhere in it; lets systems keep lists of a subtree's components without
    // walking it every frame. Activation changes do not count.
    unsigned long long hierarchyVersion() const { return hierarchyVersion_; }

    // A system that follows this transform's moves (physics: bodies and colliders) says so, and says
    // when it stops, one call for one; Runtime::transformMoves counts only the moves of a transform
    // with a followed one at or below it, so a bone swinging in a racer's arm costs physics nothing.
    void followMoves() const { countFollowers(+1); }
    void unfollowMoves() const { countFollowers(-1); }
    bool movesFollowed() const { return followedBelow_ > 0; }

private:
    friend class Runtime;
    friend class SceneObject;
    void markDirty();
    void markSubtreeDirty();
    void detachFromParent();
    void noteHierarchyChange();            // this transform and every parent up to the root
    void countFollowers(int delta) const;  // this transform and every parent up to the root

    SceneObject& owner_;
    vec3 localPosition_{0};
    quat localRotation_{1, 0, 0, 0};
    vec3 localScale_{1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    // World matrix, rotation and lossy scale, worked out together when a dirty transform is read.
    void refreshWorld() const;
    mutable mat4 world_{1};
    mutable quat worldRotation_{1, 0, 0, 0};
    mutable vec3 worldScale_{1};
    mutable bool dirty_ = true;
    unsigned long long version_ = 0;  // own changes only; see version()
    unsigned long long hierarchyVersion_ = 0;
    mutable int followedBelow_ = 0;  // followMoves calls at or below, less unfollowMoves
};

}  // namespace engine
