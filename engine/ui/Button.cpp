#include "engine/ui/Button.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace engine::ui {

void Button::press() {
    if (!isActiveAndEnabled() || !interactable()) return;
    onClick.invoke();
}

void Button::onPointerClick(const PointerEvent&) {
    press();
}

void Button::describe(Fields& f) {
    Selectable::describe(f);
    f.field("onClick", onClick.persistentCalls());
    f.method("press", &Button::press);
}

void Button::onCreate() {
    Selectable::onCreate();
    // A binding that cannot work is a content fault: say so when the scene starts, not at the click.
    for (const auto& call : onClick.persistentCalls()) {
        std::string error;
        if (!call.validate(0, error)) Log::warning("Button '" + name() + "' onClick: " + error);
    }
}

}  // namespace engine::ui
