#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine::ui {
class Button;
class Image;
class Sprite;
class Text;
}  // namespace engine::ui

// One entry of the level map: a button for level `id`, marked passed, current or locked. A locked
// entry hides its number and ignores clicks; any other loads its level once (the button then stays
// disabled until the scene changes).
class LevelUnitIdentify : public engine::Component {
public:
    enum class STATUS { PASS = 0, CURRENT = 1, LOCK = 2 };

    engine::Ref<engine::ui::Text> txt_Number;
    engine::Ref<engine::ui::Button> btn;
    int id = 0;
    STATUS status = STATUS::PASS;
    engine::Ref<engine::ui::Image> statusImg;
    // Indexed by status value: PASS, CURRENT, LOCK.
    std::vector<std::shared_ptr<engine::ui::Sprite>> statusSprites;
    // Optional: a row whose images light one per star won, and the best time ("" when none).
    engine::Ref<engine::Transform> starRow;
    engine::Ref<engine::ui::Text> txt_Best;
    engine::Color starLit{1.0f, 0.82f, 0.2f, 1};
    engine::Color starDim{0.1f, 0.2f, 0.45f, 0.45f};

    STATUS LEVEL_STATUS() const { return status; }
    void setLEVEL_STATUS(STATUS value);
    // Fills the entry for `level`: current when it is ResourceManager's current level, passed when it
    // is below the player save file's lastLevel, locked otherwise. Stars and best time come from the
    // level's kept results (LevelStars), the best time else from the save file's entry.
    void SetData(int level);
    void OnClick_LoadLevel();

    void describe(engine::Fields& f) override;
    void onStart() override;
};
