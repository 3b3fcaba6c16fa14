/*
 * Keeps the overhead labels readable by shrinking distant ones, stacking those that would overlap
 * and hiding those that find no room. Each late update rescans the scene if it is due, picks the
 * next enemy to be hit, gathers the labels in view, sorts them by priority and fits them one at a
 * time against the boxes already taken. refresh records the resting positions and text colours,
 * and place works from those records each time, so lifts and scales do not build up from frame to
 * frame.
 */
#include "game/fight/OverheadLabelLayout.h"

#include <algorithm>
#include <limits>

#include "engine/core/Fields.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/fight/EnemyController.h"
#include "game/fight/FinishLine.h"
#include "game/fight/PointController.h"
#include "game/raceflow/GameManager.h"
#include "game/racer/PlayerControl.h"
#include "game/racer/UIWorldSpace.h"

namespace {
// Labels come and go with racers and enemies; the list is rebuilt this often.
constexpr int kRefreshFrames = 30;
// Each try lifts a label clear of one box; a label that still overlaps something at the twelfth
// test is hidden.
constexpr int kStackTries = 12;

struct Box {
    engine::vec2 min{0}, max{0};
    bool overlaps(const Box& o) const {
        // The comparisons are strict, so boxes that only touch do not count as overlapping.
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
};
}  // namespace

void OverheadLabelLayout::describe(engine::Fields& f) {
    f.field("nearDepth", nearDepth).field("farDepth", farDepth).field("minScale", minScale);
    f.field("gap", gap).field("targetScale", targetScale).field("targetColor", targetColor);
    f.field("hudLine", hudLine);
}

void OverheadLabelLayout::refresh() {
    std::vector<Label> fresh;
    for (UIWorldSpace* element : runtime().findObjectsOfType<UIWorldSpace>(true)) {
        auto known = std::find_if(labels.begin(), labels.end(),
                                  [&](const Label& l) { return l.element.get() == element; });
        // A known label is carried over whole. Its children already bear the layout's positions
        // and colours, and reading them again would make those the resting ones. Labels whose
        // element is gone are dropped, as only found elements reach the new list.
        if (known != labels.end()) {
            fresh.push_back(std::move(*known));
            continue;
        }
        Label label{engine::Ref<UIWorldSpace>(element), {}, {}, {}};
        // An enemy's label lives in its point container, which the finish row takes off the enemy.
        for (PointController* points : runtime().findObjectsOfType<PointController>(true))
            if (points->pointContainer &&
                (&points->pointContainer->transform() == &element->transform() ||
                 element->transform().isChildOf(&points->pointContainer->transform())))
                if (auto* enemy = points->getComponent<EnemyController>()) {
                    label.enemy = enemy;
                    // Kept apart from the reference, which is empty once the enemy is destroyed;
                    // the flag still tells that the label was an enemy's and has to be hidden.
                    label.ofEnemy = true;
                }
        for (engine::Transform* c : element->transform().children())
            if (auto* rect = c->sceneObject().getComponent<engine::ui::RectTransform>())
                label.children.push_back(
                    {engine::Ref<engine::ui::RectTransform>(rect), rect->anchoredPosition()});
        for (engine::ui::Text* t : element->getComponentsInChildren<engine::ui::Text>(true))
            label.texts.emplace_back(engine::Ref<engine::ui::Text>(t), t->color());
        fresh.push_back(std::move(label));
    }
    labels = std::move(fresh);
}

void OverheadLabelLayout::place(Label& label, const engine::vec2& offset, float scale, bool highlighted) {
    // The element's own scale is left to its hit and plus punches. Most labels hold still from frame
    // to frame (hidden, or at the same depth): writing the same place again would only cost.
    for (Base& b : label.children)
        if (b.child) {
            // A child resting at (0, 20) with scale 0.5 and offset (0, 8) goes to (0, 18). Scale 0
            // is how callers hide a label without deactivating it.
            const engine::vec2 at = b.position * scale + offset;
            if (b.child->anchoredPosition() != at) b.child->setAnchoredPosition(at);
            const engine::vec3 size(scale, scale, 1);
            if (b.child->transform().localScale() != size) b.child->transform().setLocalScale(size);
        }
    for (auto& [text, colour] : label.texts)
        if (text) text->setColor(highlighted ? targetColor : colour);
}

void OverheadLabelLayout::onLateUpdate() {
    // The labels are what a walk of the scene finds: they hold while the scene's structure does.
    if (--framesToRefresh <= 0) {
        if (runtime().structureChanges() != labelsScanned) {
            labelsScanned = runtime().structureChanges();
            refresh();
        }
        framesToRefresh = kRefreshFrames;
    }
    engine::Camera* camera = engine::Camera::main(runtime());
    if (!camera) return;
    GameManager* game = GameManager::Instance();
    PlayerControl* local = game ? game->player.get() : nullptr;
    const bool fighting = game && game->isEndGame;

    // In the fight the row is hit from the front: the next target is the nearest enemy still up.
    const EnemyController* next = nullptr;
    if (fighting)
        if (FinishLine* finish = FinishLine::Instance()) {
            float best = std::numeric_limits<float>::max();
            for (EnemyController* e : finish->getComponentsInChildren<EnemyController>()) {
                if (e->HP() <= 0 || !e->sceneObject().activeInHierarchy()) continue;
                const float z = e->transform().position().z;
                if (z < best) best = z, next = e;
            }
        }

    struct Candidate {
        Label* label;
        engine::vec3 screen;
        engine::vec2 size;
        bool local, target;
    };
    std::vector<Candidate> candidates;
    for (Label& label : labels) {
        UIWorldSpace* element = label.element.get();
        if (!element || !element->attachTo || !element->sceneObject().activeInHierarchy()) continue;
        engine::SceneObject& point = element->attachTo->sceneObject();
        const EnemyController* enemy =
            label.enemy ? label.enemy.get() : point.getComponentInParent<EnemyController>();
        // An enemy that is down, switched off or destroyed has its label shrunk to nothing, and
        // the label takes no room from the others.
        if ((label.ofEnemy && !enemy) ||
            (enemy && (enemy->HP() <= 0 || !enemy->sceneObject().activeInHierarchy()))) {
            place(label, engine::vec2(0), 0, false);
            continue;
        }
        const engine::vec3 screen = camera->worldToScreenPoint(element->attachTo->position());
        // At zero or negative depth the point is not in front of the camera and its screen
        // position is of no use, so the label is skipped and blocks nothing.
        if (screen.z <= 0) continue;
        auto* rect = element->getComponent<engine::ui::RectTransform>();
        auto* canvas = element->getComponentInParent<engine::ui::Canvas>();
        const float factor = canvas ? canvas->scaleFactor() : 1;
        // sizeDelta is in canvas units; the canvas factor brings it to the pixels of the screen
        // point.
        const engine::vec2 size = rect ? rect->sizeDelta() * factor : engine::vec2(0);
        const bool isLocal = local && point.getComponentInParent<PlayerControl>() == local;
        candidates.push_back({&label, screen, size, isLocal, enemy && enemy == next});
    }
    // The local racer's label first, then from the nearest.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.local != b.local) return a.local;
        return a.screen.z < b.screen.z;
    });

    const float ceiling = static_cast<float>(engine::Screen::height()) * hudLine;
    std::vector<Box> placed;
    for (const Candidate& c : candidates) {
        auto* canvas = c.label->element->getComponentInParent<engine::ui::Canvas>();
        const float factor = canvas ? canvas->scaleFactor() : 1;
        // With the default fields, depth 52.5 is halfway from 15 to 90, so t is 0.5 and the scale
        // 0.775. The floor of 1 keeps the division valid when farDepth is not beyond nearDepth.
        const float t =
            std::clamp((c.screen.z - nearDepth) / std::max(1.0f, farDepth - nearDepth), 0.0f, 1.0f);
        float scale = 1 + (minScale - 1) * t;
        // The target's size replaces the depth scale and is not multiplied with it, so it stands
        // out equally at any distance.
        if (c.target) scale = targetScale;
        const engine::vec2 size = c.size * scale;
        // The element's pivot is its bottom centre.
        Box box{{c.screen.x - size.x * 0.5f, c.screen.y}, {c.screen.x + size.x * 0.5f, c.screen.y + size.y}};
        float lift = 0;
        bool free = false;
        for (int tries = 0; tries < kStackTries; ++tries) {
            auto hit =
                std::find_if(placed.begin(), placed.end(), [&](const Box& p) { return p.overlaps(box); });
            if (hit == placed.end()) {
                free = true;
                break;
            }
            // For a box with its bottom at 180 that hits one with its top at 200, gap 6 and factor
            // 2 give a lift of 32 and a new bottom at 212. The lifted box may now hit another,
            // hence the loop.
            const float up = hit->max.y + gap * factor - box.min.y;
            box.min.y += up;
            box.max.y += up;
            lift += up;
        }
        // The playing screen's panels hold the top of the screen.
        if (box.max.y > ceiling) free = false;
        // A hidden label is not added to placed, so a later one may use the spot.
        if (!free) {
            place(*c.label, engine::vec2(0), 0, false);
            continue;
        }
        placed.push_back(box);
        // The lift was summed in pixels and anchored positions are in canvas units: 32 pixels at
        // factor 2 become 16.
        place(*c.label, engine::vec2(0, lift / factor), scale, c.target);
    }
}
