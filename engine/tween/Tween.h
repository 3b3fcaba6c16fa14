#pragma once
#include <concepts>
#include <functional>
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

class Runtime;
class SceneObject;
class Transform;

// What a tween acts on: the key that killAll / completeAll / pauseAll match, and the liveness whose
// end drops the tween silently. Null liveness: nothing to outlive.
struct TweenTarget {
    const void* key = nullptr;
    LivenessPtr liveness;
};

// A screen rectangle the UI toolkit plugs in: anything with an anchored position and a liveness.
template <class R>
concept AnchoredRect = requires(R& r, const R& cr, vec2 v) {
    { cr.anchoredPosition() } -> std::convertible_to<vec2>;
    r.setAnchoredPosition(v);
    { cr.liveness() } -> std::convertible_to<LivenessPtr>;
};

// The key of an object's tweens: transform tweens are keyed by the transform, so a scene object and
// its transform name the same tweens.
inline const void* tweenKey(const SceneObject& object);
inline const void* tweenKey(const TweenTarget& target) { return target.key; }
template <class T>
const void* tweenKey(const T& target) {
    return &target;
}

// Timed changes of transforms and other values, run by the TweenSystem of the current runtime in
// step 9 of the frame (see TweenSystem for the timing contract). Every tween uses game time and the
// OutQuad ease unless its handle says otherwise. Start values are taken when a tween starts (after its
// delay), so several tweens of different axes of one transform combine. A tween made for a destroyed
// target does nothing.
class Tween {
public:
    // World position, whole or one axis.
    static TweenHandle move(Transform& t, const vec3& to, float duration);
    static TweenHandle moveX(Transform& t, float to, float duration);
    static TweenHandle moveY(Transform& t, float to, float duration);
    static TweenHandle moveZ(Transform& t, float to, float duration);
    // Local position, whole or one axis.
    static TweenHandle localMove(Transform& t, const vec3& to, float duration);
    static TweenHandle localMoveX(Transform& t, float to, float duration);
    static TweenHandle localMoveY(Transform& t, float to, float duration);
    static TweenHandle localMoveZ(Transform& t, float to, float duration);
    // Rotations along the short arc; euler angles in degrees.
    static TweenHandle rotate(Transform& t, const vec3& eulerDegrees, float duration);
    static TweenHandle rotate(Transform& t, const quat& to, float duration);
    static TweenHandle localRotate(Transform& t, const vec3& eulerDegrees, float duration);
    static TweenHandle localRotate(Transform& t, const quat& to, float duration);
    // Local scale.
    static TweenHandle scale(Transform& t, const vec3& to, float duration);
    static TweenHandle scale(Transform& t, float uniform, float duration);
    static TweenHandle scaleX(Transform& t, float to, float duration);
    static TweenHandle scaleY(Transform& t, float to, float duration);
    static TweenHandle scaleZ(Transform& t, float to, float duration);
    // Shakes the local scale (position) around its start value by up to `punch`, `vibrato`
    // half-swings over the duration, fading out, and ends exactly on the start value. Elasticity 0..1:
    // how far the swings go past the start the other way (0: never). Linear time unless eased.
    static TweenHandle punchScale(Transform& t, const vec3& punch, float duration, int vibrato = 10,
                                  float elasticity = 1);
    static TweenHandle punchPosition(Transform& t, const vec3& punch, float duration, int vibrato = 10,
                                     float elasticity = 1);

    // Anchored position of a UI rectangle (see AnchoredRect), whole or one axis.
    template <AnchoredRect R>
    static TweenHandle anchorPos(R& rect, const vec2& end, float duration) {
        R* r = &rect;
        return Tween::to(TweenTarget{&rect, rect.liveness()}, std::function<vec2()>([r] { return vec2(r->anchoredPosition()); }),
                         std::function<void(vec2)>([r](vec2 v) { r->setAnchoredPosition(v); }), end, duration);
    }
    template <AnchoredRect R>
    static TweenHandle anchorPosX(R& rect, float end, float duration) {
        R* r = &rect;
        return Tween::to(
            TweenTarget{&rect, rect.liveness()}, std::function<float()>([r] { return vec2(r->anchoredPosition()).x; }),
            std::function<void(float)>([r](float x) { r->setAnchoredPosition(vec2(x, vec2(r->anchoredPosition()).y)); }),
            end, duration);
    }
    template <AnchoredRect R>
    static TweenHandle anchorPosY(R& rect, float end, float duration) {
        R* r = &rect;
        return Tween::to(
            TweenTarget{&rect, rect.liveness()}, std::function<float()>([r] { return vec2(r->anchoredPosition()).y; }),
            std::function<void(float)>([r](float y) { r->setAnchoredPosition(vec2(vec2(r->anchoredPosition()).x, y)); }),
            end, duration);
    }

    // Any value through a getter and a setter; the getter is read when the tween starts.
    static TweenHandle to(TweenTarget target, std::function<float()> get, std::function<void(float)> set, float end,
                          float duration);
    static TweenHandle to(TweenTarget target, std::function<vec2()> get, std::function<void(vec2)> set, vec2 end,
                          float duration);
    static TweenHandle to(TweenTarget target, std::function<vec3()> get, std::function<void(vec3)> set, vec3 end,
                          float duration);
    static TweenHandle to(TweenTarget target, std::function<vec4()> get, std::function<void(vec4)> set, vec4 end,
                          float duration);
    // A number from `from` to `end`, with no target.
    static TweenHandle value(float from, float end, float duration, std::function<void(float)> set);
    // Calls `callback` after `delay` seconds (a tween without a value).
    static TweenHandle delayedCall(float delay, std::function<void()> callback);

    // All tweens of a target: a transform, a scene object (its transform), a UI rectangle, or a key
    // given in a TweenTarget. Each returns how many tweens it reached (0 without a current runtime).
    template <class T>
    static int killAll(const T& target) {
        return killAllOf(tweenKey(target));
    }
    template <class T>
    static int completeAll(const T& target) {
        return completeAllOf(tweenKey(target));
    }
    template <class T>
    static int pauseAll(const T& target) {
        return pauseAllOf(tweenKey(target));
    }
    template <class T>
    static int playAll(const T& target) {
        return playAllOf(tweenKey(target));
    }
    template <class T>
    static int count(const T& target) {
        return countOf(tweenKey(target));
    }

    static int killAllOf(const void* key);
    static int completeAllOf(const void* key);
    static int pauseAllOf(const void* key);
    static int playAllOf(const void* key);
    static int countOf(const void* key);

    // Builds a tween in the current runtime's TweenSystem; the Tween functions above all end here.
    static TweenHandle start(Runtime* runtime, TweenTarget target, float duration,
                             std::function<void(TweenState&)> begin, std::function<void(TweenState&, float)> apply);
};

}  // namespace engine

#include "engine/core/SceneObject.h"

namespace engine {
inline const void* tweenKey(const SceneObject& object) { return &object.transform(); }
}  // namespace engine
