/*
 * Adds the UI component classes to the global component registry under their type names, then
 * registers the sprite loader.
 */
#include "engine/ui/UiRegistration.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

void registerUiTypes() {
    auto& components = ::engine::ComponentRegistry::global();
    // Each string is the key its class is registered under, so renaming a class need not change
    // the key. A new UI component needs its include above and a line here to be registered by this
    // function.
    components.add<engine::ui::Button>("Button");
    components.add<engine::ui::Canvas>("Canvas");
    components.add<engine::ui::GridLayout>("GridLayout");
    components.add<engine::ui::Image>("Image");
    components.add<engine::ui::Outline>("Outline");
    components.add<engine::ui::RectTransform>("RectTransform");
    components.add<engine::ui::Shadow>("Shadow");
    components.add<engine::ui::Text>("Text");
    components.add<engine::ui::Toggle>("Toggle");
    components.add<engine::ui::ToggleGroup>("ToggleGroup");
    ui::registerSpriteLoader();
}

}  // namespace engine
