/*
 * Builds tweens from two closures: begin reads the start value and works out the end, apply writes
 * the value for an eased progress. The helper templates make such pairs for whole values, single
 * axes, rotations, punches and getters with setters, and the public functions choose helper and
 * accessors. Tween::start wraps the pair in a TweenState and hands it to the TweenSystem, which
 * steps it from then on. The bulk calls reach that system by target key.
 */
#include "engine/tween/Tween.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenSystem.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

Runtime* runtimeOf(Transform& t) { return &t.sceneObject().runtime(); }

// The key is the transform's address, as tweenKey gives for its scene object, so bulk calls
// through either find these tweens.
TweenTarget targetOf(Transform& t) { return TweenTarget{&t, t.liveness()}; }

// Looks in the current runtime, while transform tweens go to their object's own; bulk calls reach
// those only when the two are the same.
TweenSystem* systemOrNull() {
    Runtime* rt = Runtime::currentOrNull();
    return rt ? rt->findSystem<TweenSystem>() : nullptr;
}

// A whole value of a transform: `read` gives it, `write` sets it.
template <class V, class Read, class Write>
TweenHandle valueTween(Transform& t, V end, float duration, Read read, Write write) {
    Transform* tr = &t;
    // begin and apply each hold their own copy of their captures, so the values they share sit
    // behind shared pointers. The raw transform pointer relies on the target's liveness.
    auto from = std::make_shared<V>();
    auto to = std::make_shared<V>(end);
    // Relative: start 2 and end 6 run from 2 to 8. The sum uses the captured `end`, not *to, so
    // running begin again would not pile up offsets.
    return Tween::start(
        runtimeOf(t), targetOf(t), duration,
        [tr, from, to, end, read](TweenState& s) {
            *from = read(*tr);
            *to = s.relative ? *from + end : end;
        },
        [tr, from, to, write](TweenState&, float e) { write(*tr, glm::mix(*from, *to, e)); });
}

// One axis of a transform vector.
template <class Read, class Write>
TweenHandle axisTween(Transform& t, int axis, float end, float duration, Read read, Write write) {
    Transform* tr = &t;
    auto from = std::make_shared<float>(0.0f);
    auto to = std::make_shared<float>(end);
    return Tween::start(
        runtimeOf(t), targetOf(t), duration,
        [tr, from, to, end, axis, read](TweenState& s) {
            *from = read(*tr)[axis];
            *to = s.relative ? *from + end : end;
        },
        [tr, from, to, axis, read, write](TweenState&, float e) {
            // Read afresh on each step with one component replaced, so moveX and moveY can run
            // together; writing back a stored vector would undo the other's progress. From 2 to 6,
            // e = 0.5 gives 4.
            vec3 v = read(*tr);
            v[axis] = *from + (*to - *from) * e;
            write(*tr, v);
        });
}

// Rotations combine by multiplication and blend by slerp. A relative `end` multiplies on the left,
// so it turns about the axes of the space being read, not the object's own. slerp takes the
// shorter way: a relative 270 degrees turns 90 the other way.
template <class Read, class Write>
TweenHandle rotationTween(Transform& t, const quat& end, float duration, Read read, Write write) {
    Transform* tr = &t;
    auto from = std::make_shared<quat>();
    auto to = std::make_shared<quat>(end);
    return Tween::start(
        runtimeOf(t), targetOf(t), duration,
        [tr, from, to, end, read](TweenState& s) {
            *from = read(*tr);
            *to = s.relative ? end * *from : end;
        },
        [tr, from, to, write](TweenState&, float e) { write(*tr, glm::slerp(*from, *to, e)); });
}

// Swings around the start value and settles on it.
template <class Read, class Write>
TweenHandle punchTween(Transform& t, const vec3& punch, float duration, int vibrato, float elasticity, Read read,
                       Write write) {
    Transform* tr = &t;
    auto from = std::make_shared<vec3>();
    const float swings = static_cast<float>(std::max(1, vibrato));
    const float back = std::clamp(elasticity, 0.0f, 1.0f);
    TweenHandle h = Tween::start(
        runtimeOf(t), targetOf(t), duration, [tr, from, read](TweenState&) { *from = read(*tr); },
        [tr, from, punch, swings, back, write](TweenState&, float p) {
            // An overshooting ease can pass 1, where the fade below would turn negative, so the
            // start value itself is written.
            if (p >= 1) {
                write(*tr, *from);
                return;
            }
            // One half-wave per swing, faded by 1 - p. With 10 swings, p = 0.05 gives sin(pi/2) =
            // 1 and 0.95 of the punch; p = 0.15 gives -1, which elasticity 0.5 and the fade cut to
            // -0.425.
            float wave = std::sin(p * swings * kPi);
            if (wave < 0) wave *= back;
            write(*tr, *from + punch * (wave * (1 - p)));
        });
    return h;
}

// Accessor pairs for the helpers. Both halves must use the same space, or a start read in one is
// written in another.
vec3 readPosition(Transform& t) { return t.position(); }
void writePosition(Transform& t, const vec3& v) { t.setPosition(v); }
vec3 readLocalPosition(Transform& t) { return t.localPosition(); }
void writeLocalPosition(Transform& t, const vec3& v) { t.setLocalPosition(v); }
vec3 readLocalScale(Transform& t) { return t.localScale(); }
void writeLocalScale(Transform& t, const vec3& v) { t.setLocalScale(v); }
quat readRotation(Transform& t) { return t.rotation(); }
void writeRotation(Transform& t, const quat& q) { t.setRotation(q); }
quat readLocalRotation(Transform& t) { return t.localRotation(); }
void writeLocalRotation(Transform& t, const quat& q) { t.setLocalRotation(q); }

// An empty getter or setter gives an empty handle at once, because calling an empty std::function
// throws. With no transform to ask, the current runtime is used.
template <class V>
TweenHandle getterTween(TweenTarget target, std::function<V()> get, std::function<void(V)> set, V end, float duration) {
    if (!get || !set) return {};
    auto from = std::make_shared<V>();
    auto to = std::make_shared<V>(end);
    return Tween::start(
        Runtime::currentOrNull(), std::move(target), duration,
        [get, from, to, end](TweenState& s) {
            *from = get();
            *to = s.relative ? *from + end : end;
        },
        [set, from, to](TweenState&, float e) { set(*from + (*to - *from) * e); });
}

}  // namespace

// A null runtime or a dead target adds nothing and gives an empty handle. begin and apply are
// stored as given and may be null (value and delayedCall do this), so whatever runs a state must
// test them.
TweenHandle Tween::start(Runtime* runtime, TweenTarget target, float duration, std::function<void(TweenState&)> begin,
                         std::function<void(TweenState&, float)> apply) {
    if (!runtime || (target.liveness && !target.liveness->alive)) return {};
    auto s = std::make_shared<TweenState>();
    s->target = target.key;
    s->liveness = std::move(target.liveness);
    s->duration = std::max(0.0f, duration);
    s->begin = std::move(begin);
    s->apply = std::move(apply);
    return TweenHandle(runtime->system<TweenSystem>().add(std::move(s)));
}

TweenHandle Tween::move(Transform& t, const vec3& to, float d) { return valueTween(t, to, d, readPosition, writePosition); }
TweenHandle Tween::moveX(Transform& t, float to, float d) { return axisTween(t, 0, to, d, readPosition, writePosition); }
TweenHandle Tween::moveY(Transform& t, float to, float d) { return axisTween(t, 1, to, d, readPosition, writePosition); }
TweenHandle Tween::moveZ(Transform& t, float to, float d) { return axisTween(t, 2, to, d, readPosition, writePosition); }

TweenHandle Tween::localMove(Transform& t, const vec3& to, float d) {
    return valueTween(t, to, d, readLocalPosition, writeLocalPosition);
}
TweenHandle Tween::localMoveX(Transform& t, float to, float d) {
    return axisTween(t, 0, to, d, readLocalPosition, writeLocalPosition);
}
TweenHandle Tween::localMoveY(Transform& t, float to, float d) {
    return axisTween(t, 1, to, d, readLocalPosition, writeLocalPosition);
}
TweenHandle Tween::localMoveZ(Transform& t, float to, float d) {
    return axisTween(t, 2, to, d, readLocalPosition, writeLocalPosition);
}

// A quaternion keeps an orientation, not a count of turns: from no rotation, 360 degrees about one
// axis does not turn at all.
TweenHandle Tween::rotate(Transform& t, const vec3& euler, float d) { return rotate(t, quatFromEuler(euler), d); }
TweenHandle Tween::rotate(Transform& t, const quat& to, float d) {
    return rotationTween(t, to, d, readRotation, writeRotation);
}
TweenHandle Tween::localRotate(Transform& t, const vec3& euler, float d) {
    return localRotate(t, quatFromEuler(euler), d);
}
TweenHandle Tween::localRotate(Transform& t, const quat& to, float d) {
    return rotationTween(t, to, d, readLocalRotation, writeLocalRotation);
}

TweenHandle Tween::scale(Transform& t, const vec3& to, float d) {
    return valueTween(t, to, d, readLocalScale, writeLocalScale);
}
TweenHandle Tween::scale(Transform& t, float uniform, float d) { return scale(t, vec3(uniform), d); }
TweenHandle Tween::scaleX(Transform& t, float to, float d) { return axisTween(t, 0, to, d, readLocalScale, writeLocalScale); }
TweenHandle Tween::scaleY(Transform& t, float to, float d) { return axisTween(t, 1, to, d, readLocalScale, writeLocalScale); }
TweenHandle Tween::scaleZ(Transform& t, float to, float d) { return axisTween(t, 2, to, d, readLocalScale, writeLocalScale); }

TweenHandle Tween::punchScale(Transform& t, const vec3& punch, float d, int vibrato, float elasticity) {
    TweenHandle h = punchTween(t, punch, d, vibrato, elasticity, readLocalScale, writeLocalScale);
    // Keeps the half-swings equally long; the default OutQuad would bunch them at the beginning.
    return h.setEase(Ease::Linear);
}

TweenHandle Tween::punchPosition(Transform& t, const vec3& punch, float d, int vibrato, float elasticity) {
    TweenHandle h = punchTween(t, punch, d, vibrato, elasticity, readLocalPosition, writeLocalPosition);
    return h.setEase(Ease::Linear);
}

TweenHandle Tween::to(TweenTarget target, std::function<float()> get, std::function<void(float)> set, float end,
                      float duration) {
    return getterTween<float>(std::move(target), std::move(get), std::move(set), end, duration);
}
TweenHandle Tween::to(TweenTarget target, std::function<vec2()> get, std::function<void(vec2)> set, vec2 end,
                      float duration) {
    return getterTween<vec2>(std::move(target), std::move(get), std::move(set), end, duration);
}
TweenHandle Tween::to(TweenTarget target, std::function<vec3()> get, std::function<void(vec3)> set, vec3 end,
                      float duration) {
    return getterTween<vec3>(std::move(target), std::move(get), std::move(set), end, duration);
}
TweenHandle Tween::to(TweenTarget target, std::function<vec4()> get, std::function<void(vec4)> set, vec4 end,
                      float duration) {
    return getterTween<vec4>(std::move(target), std::move(get), std::move(set), end, duration);
}

// `from` is fixed at the call, so a relative setting does not move the end. With no liveness,
// whatever `set` captures must outlive the tween.
TweenHandle Tween::value(float from, float end, float duration, std::function<void(float)> set) {
    if (!set) return {};
    return start(Runtime::currentOrNull(), TweenTarget{}, duration, nullptr,
                 [from, end, set](TweenState&, float e) { set(from + (end - from) * e); });
}

// A tween of zero length with nothing to apply: the delay does the waiting and completion runs the
// callback.
TweenHandle Tween::delayedCall(float delay, std::function<void()> callback) {
    TweenHandle h = start(Runtime::currentOrNull(), TweenTarget{}, 0, nullptr, nullptr);
    return h.setDelay(delay).onComplete(std::move(callback));
}

// For this call and the four below, 0 can mean no system as well as no matching tween.
int Tween::killAllOf(const void* key) {
    TweenSystem* s = systemOrNull();
    return s ? s->killAll(key) : 0;
}
int Tween::completeAllOf(const void* key) {
    TweenSystem* s = systemOrNull();
    return s ? s->completeAll(key) : 0;
}
int Tween::pauseAllOf(const void* key) {
    TweenSystem* s = systemOrNull();
    return s ? s->pauseAll(key) : 0;
}
int Tween::playAllOf(const void* key) {
    TweenSystem* s = systemOrNull();
    return s ? s->playAll(key) : 0;
}
int Tween::countOf(const void* key) {
    TweenSystem* s = systemOrNull();
    return s ? s->count(key) : 0;
}

}  // namespace engine
