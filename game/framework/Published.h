#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Utility {

// The one live provider of interface I. A lower folder owns I and reads it through current(); a
// component of a higher folder implements I and publishes itself, so the lower folder never includes
// the higher one. current() reads null once the publishing component is destroyed, and a later
// publish replaces an earlier one. Main thread only.
template <class I>
class Published {
public:
    static I* current() { return owner_ ? provider_ : nullptr; }
    static void publish(engine::Component& owner, I& provider) {
        owner_ = engine::Ref<engine::Component>(&owner);
        provider_ = &provider;
    }

private:
    static inline engine::Ref<engine::Component> owner_;
    static inline I* provider_ = nullptr;
};

}  // namespace Utility
