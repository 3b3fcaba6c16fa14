/*
 * Shows the given text on the label and switches the label's object on or off with it; without a
 * label nothing happens.
 */
#include "game/online/CountdownText.h"

#include "engine/core/Fields.h"
#include "engine/ui/Text.h"

void CountdownText::describe(engine::Fields& f) {
    f.field("label", label);
    f.method("ShowCount", &CountdownText::ShowCount);
}

void CountdownText::ShowCount(std::string text) {
    engine::ui::Text* t = label.get();
    if (!t) return;
    t->setText(text);
    t->sceneObject().setActive(!text.empty());
}
