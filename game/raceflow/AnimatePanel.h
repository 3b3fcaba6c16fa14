#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

// A panel whose parts fly in when it is shown and back out when it is hidden: each listed part moves
// its anchored position between fromPosition and toPosition (x and y) over `speed` seconds.
class AnimatePanel : public engine::Component {
public:
    struct Data {
        engine::Ref<engine::SceneObject> gameObject;
        engine::vec3 fromPosition{0};
        engine::vec3 toPosition{0};
        float speed = 0;
        void describe(engine::Fields& f);
    };

    engine::Ref<engine::SceneObject> container;
    std::vector<Data> datas;

    // Switches the container on, then flies every part from fromPosition to toPosition.
    void Show();
    // Switches the container off at once; the parts move back to fromPosition while hidden.
    void Hide();

    void describe(engine::Fields& f) override;

private:
    void completeMoves();
};
