/*
 * Edits the label's text from this frame's key presses; the label itself holds the name, so no
 * second copy can drift from it.
 */
#include "game/online/RoomNameField.h"

#include "engine/core/Fields.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Text.h"

void RoomNameField::describe(engine::Fields& f) {
    f.field("placeholder", placeholder);
}

void RoomNameField::onUpdate() {
    auto* label = getComponent<engine::ui::Text>();
    if (!label) return;
    const engine::Input& in = runtime().input();
    std::string text = label->text();
    // Backspace goes first, so in a full name a letter pressed in the same frame replaces the last
    // one.
    if (in.keyPressedThisFrame(engine::Key::Backspace) && !text.empty()) text.pop_back();
    // The offset within the key range is added to base: the third key from A gives 'A' + 2, 'C'.
    auto type = [&](engine::Key first, engine::Key last, char base) {
        for (int k = static_cast<int>(first); k <= static_cast<int>(last); ++k)
            if (in.keyPressedThisFrame(static_cast<engine::Key>(k)) && text.size() < kMaxLength)
                text.push_back(static_cast<char>(base + (k - static_cast<int>(first))));
    };
    type(engine::Key::A, engine::Key::Z, 'A');
    type(engine::Key::Num0, engine::Key::Num9, '0');
    // A space is refused while the name is empty, so typing cannot begin it with one.
    if (in.keyPressedThisFrame(engine::Key::Space) && !text.empty() && text.size() < kMaxLength)
        text.push_back(' ');
    if (text != label->text()) label->setText(text);
    if (placeholder && placeholder->activeSelf() != text.empty()) placeholder->setActive(text.empty());
}
