#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine::ui {
class Text;
}

// The number of the ready countdown: the countdown clip's events call ShowCount ("3", "2", "1",
// "GO!"); an empty text hides the label.
class CountdownText : public engine::Component {
public:
    engine::Ref<engine::ui::Text> label;

    void ShowCount(std::string text);

    void describe(engine::Fields& f) override;
};
