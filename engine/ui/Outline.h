#pragma once
#include "engine/ui/Shadow.h"

namespace engine::ui {

// An outline around the graphic on the same object: four shadow copies, one towards each diagonal.
// Same scene fields as Shadow.
class Outline : public Shadow {
public:
    std::vector<vec2> offsets() const override;
};

}  // namespace engine::ui
