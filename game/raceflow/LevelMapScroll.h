#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine::ui {
class RectTransform;
}

// Lets the level map hold more entries than its page shows: a drag up or down on the page moves the
// grid (`content`) inside the page (`viewport`), the Up and Down keys move it a row, and an entry not
// wholly inside the page is hidden (scaled to nothing), so it neither shows over the card's edge nor
// takes a click. When the map opens, the current level's row is brought into view.
class LevelMapScroll : public engine::Component {
public:
    engine::Ref<engine::ui::RectTransform> content;
    engine::Ref<engine::ui::RectTransform> viewport;
    float rowStep = 224;  // one row of entries, for the keys

    // How far the grid is moved up, in the page's units: 0 shows the first row, maxOffset() the last.
    float offset() const { return offset_; }
    float maxOffset() const;
    void scrollTo(float offset);
    // Brings the entry at `entry` (a child of `content`) wholly into view.
    void reveal(engine::Transform& entry);

    void describe(engine::Fields& f) override;
    void onEnable() override;
    void onUpdate() override;

private:
    void place();
    void clip();
    bool revealCurrent();

    float offset_ = 0;
    bool dragging_ = false;
    float dragStartY_ = 0;
    float dragStartOffset_ = 0;
    bool revealed_ = false;
};
