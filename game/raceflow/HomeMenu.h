#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine::ui {
class RectTransform;
}

// The home screen's buttons that leave for other scenes: the shop and the multiplayer menu, or the
// coming-soon notice while the build does not have them yet. (Play switches on the offline launcher;
// the level map needs no code here.)
class HomeMenu : public engine::Component {
public:
    engine::Ref<engine::ui::RectTransform> comingSoonObj;

    void ShowShopScene();
    void MultiplayerButton();
    void ComingSoon();

    void describe(engine::Fields& f) override;
};
