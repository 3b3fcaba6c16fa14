/*
 * Turns a loaded target into a typed reference and writes one back as its object, picking the path
 * for T at compile time.
 */
#pragma once
// Template bodies of the reference fields; they need the full object and component types.
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace engine {

template <class T>
Ref<T> refFromTarget(const RefTarget& t) {
    if constexpr (std::is_same_v<T, SceneObject>) {
        return Ref<T>(t.object);
    } else if constexpr (std::is_same_v<T, Transform>) {
        return t.object ? Ref<T>(&t.object->transform()) : Ref<T>();
    } else {
        // A component that is not a T falls through to the object lookup, so it can still resolve
        // when t.object is set.
        if (t.component)
            if (T* c = dynamic_cast<T*>(t.component)) return Ref<T>(c);
        if (t.object) return Ref<T>(t.object->getComponent<T>());
        return {};
    }
}

template <class T>
void FieldIo<Ref<T>>::write(const Ref<T>& v, json& out) {
    if (!v) writeRefTarget(nullptr, out);
    else if constexpr (std::is_same_v<T, SceneObject>) writeRefTarget(v.get(), out);
    else writeRefTarget(&v->sceneObject(), out);
}

}  // namespace engine
