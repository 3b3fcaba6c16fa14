#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"

namespace Utility {

// Base of a component of which one live instance is reached through T::Instance(), T being the
// concrete class. The first T created while no live instance exists becomes the instance (and,
// with isDestroyOnLoad false, survives scene loads); any later T destroys its whole scene object at
// the end of the frame. The instance is never cleared, but it reads as null once destroyed, so the
// first T of the next scene takes over.
//
// Subclasses that override onCreate call Singleton<T>::onCreate() first, and those that override
// describe call Singleton<T>::describe(f) first. A copy that is about to go still runs the rest of
// its subclass's onCreate once.
template <class T>
class Singleton : public engine::Component {
public:
    // The live instance, or null.
    static T* Instance() { return instance_.get(); }

    bool isDestroyOnLoad = true;

    void describe(engine::Fields& f) override { f.field("isDestroyOnLoad", isDestroyOnLoad); }

    void onCreate() override {
        if (!instance_) {
            instance_ = engine::Ref<T>(getComponent<T>());
            if (!isDestroyOnLoad && instance_) runtime().dontDestroyOnLoad(&instance_->sceneObject());
        } else if (instance_.get() != this) {
            runtime().destroy(&sceneObject());
        }
    }

protected:
    Singleton() = default;

private:
    static inline engine::Ref<T> instance_;
};

}  // namespace Utility
