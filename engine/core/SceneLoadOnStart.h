#pragma once
#include <string>

#include "engine/core/Component.h"

namespace engine {

// Loads a scene of the build list once this component has started (boot and splash scenes).
class SceneLoadOnStart : public Component {
public:
    std::string sceneName;
    float delay = 0;

    void describe(Fields& f) override;
    void onStart() override;

private:
    Routine loadAfterDelay();
};

}  // namespace engine
