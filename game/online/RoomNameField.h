#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine::ui {
class Text;
}

// The typed room name: while its object is shown, letters, digits and spaces typed on the keyboard go
// into the text label on the same object and Backspace takes the last one away. The placeholder object
// shows while the name is empty.
class RoomNameField : public engine::Component {
public:
    static constexpr size_t kMaxLength = 20;

    engine::Ref<engine::SceneObject> placeholder;

    void describe(engine::Fields& f) override;
    void onUpdate() override;
};
