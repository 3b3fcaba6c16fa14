#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine::ui {
class Text;
}

// Shows the local racer's own point value on the playing screen ("Lv" and the number, as the
// enemies' labels read), so a player can weigh it against the enemies ahead. Punches when it grows.
//
// Scene fields: "text" (the Text to write).
class RacerPointsText : public engine::Component {
public:
    engine::Ref<engine::ui::Text> text;

    void describe(engine::Fields& f) override;
    void onUpdate() override;

private:
    int shown = -1;
};
