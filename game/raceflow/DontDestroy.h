#pragma once
#include "engine/core/Component.h"

// Keeps its scene object across scene loads.
class DontDestroy : public engine::Component {
public:
    void onCreate() override;
};
