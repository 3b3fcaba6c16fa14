#pragma once
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine::ui {
class RectTransform;
class Text;
}  // namespace engine::ui
class EnemyController;
class UIWorldSpace;

// Lays out the overhead labels of racers and enemies every frame, after the world has moved: the
// local racer's label stays over its head, every other label keeps its place unless it would overlap
// one placed before it (nearer labels first), in which case it stacks above; far labels shrink, and a
// label that finds no free place is not drawn. The label of an enemy that is switched off or down is
// not drawn. In the finish fight the label of the enemy to be hit next stands out.
//
// Labels are the scene's UIWorldSpace elements attached to a racer's or an enemy's point; the layout
// moves and scales their children, so the element itself still follows its point.
//
// Scene fields: "nearDepth" (15), "farDepth" (90), "minScale" (0.55), "gap" (6 canvas units),
// "targetScale" (1.4), "targetColor" ([0.45, 1, 0.55, 1]), "hudLine" (0.72).
class OverheadLabelLayout : public engine::Component {
public:
    float nearDepth = 15;
    float farDepth = 90;
    float minScale = 0.55f;
    float gap = 6;
    float targetScale = 1.4f;
    engine::Color targetColor{0.45f, 1, 0.55f, 1};
    // Share of the screen height (from the bottom) above which no label goes: the screen's panels.
    float hudLine = 0.72f;

    void describe(engine::Fields& f) override;
    void onLateUpdate() override;

private:
    struct Base {
        engine::Ref<engine::ui::RectTransform> child;
        engine::vec2 position{0};
    };
    struct Label {
        engine::Ref<UIWorldSpace> element;
        std::vector<Base> children;
        std::vector<std::pair<engine::Ref<engine::ui::Text>, engine::Color>> texts;
        engine::Ref<EnemyController> enemy;
        bool ofEnemy = false;
    };

    void refresh();
    void place(Label& label, const engine::vec2& offset, float scale, bool highlighted);

    std::vector<Label> labels;
    int framesToRefresh = 0;
    unsigned long long labelsScanned = ~0ull;  // the scene's structure count at the last scan
};
