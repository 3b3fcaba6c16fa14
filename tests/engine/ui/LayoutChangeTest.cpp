// The layout pass walks the UI only after a change: every kind of change marks it, a write of the
// value already there does not, and a pass skipped on no change leaves exactly the rects a whole pass
// would.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <nlohmann/json.hpp>
#include <vector>

#include "UiTestKit.h"
#include "engine/core/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

using namespace uitest;

namespace {

// A small screen of every kind of element: a stretched panel with a grid of three cells, a label,
// a button and a bar inside a nested group.
struct Screenful {
    // Members are built in declaration order, so the screen size is set before rt exists and
    // before the constructor makes a canvas that scales to it.
    ScreenSize screen{540, 960};
    Runtime rt;
    HeadlessHost host{rt};
    Canvas* canvas = nullptr;
    RectTransform* panel = nullptr;
    GridLayout* grid = nullptr;
    // The list is not updated when a case destroys a cell or its rect, so that entry must not be
    // used after the frame that carries out the destroy.
    std::vector<RectTransform*> cells;
    Text* label = nullptr;
    Button* button = nullptr;
    RectTransform* group = nullptr;
    ui::Image* bar = nullptr;

    // Builds the tree from the canvas down, then lets frames run until the marks left by building
    // it are used up. The tests rely on a new Screenful having no layout pending.
    Screenful() {
        canvas = makeCanvas(rt);
        Transform& root = canvas->transform();
        // Anchored to both corners of the canvas, the panel is 40 units narrower and 400 shorter
        // than it. Its size therefore follows the canvas, and a change of screen or canvas scale
        // reaches everything below.
        panel = &makeRect(rt, root, "Panel", vec2(0), vec2(-40, -400), vec2(0), vec2(1));
        RectTransform& gridRect = makeRect(rt, panel->transform(), "Grid", vec2(0, -100), vec2(600, 300),
                                           vec2(0.5f, 1), vec2(0.5f, 1), vec2(0.5f, 1));
        grid = gridRect.sceneObject().addComponent<GridLayout>();
        grid->setCellSize(vec2(180, 120));
        grid->setSpacing(vec2(10, 10));
        grid->setConstraint(GridLayout::Constraint::FixedColumnCount);
        // Two columns for three cells leave the second row half empty, so a change to the columns
        // or the start corner really moves cells.
        grid->setConstraintCount(2);
        for (int i = 0; i < 3; ++i)
            cells.push_back(&makeRect(rt, gridRect.transform(), "Cell", vec2(0), vec2(50), vec2(0.5f),
                                      vec2(0.5f), vec2(0.5f, 0)));
        label = makeRect(rt, panel->transform(), "Label", vec2(0, 200), vec2(400, 80))
                    .sceneObject()
                    .addComponent<Text>();
        // The no-change test writes this same string again, so the two must stay equal.
        label->setText("Level 1");
        RectTransform& buttonRect = makeRect(rt, panel->transform(), "Button", vec2(0, -200), vec2(300, 100));
        buttonRect.sceneObject().addComponent<ui::Image>();
        button = buttonRect.sceneObject().addComponent<Button>();
        group = &makeRect(rt, panel->transform(), "Group", vec2(0, 0), vec2(500, 60));
        bar = makeImage(rt, group->transform(), "Bar", vec2(0), vec2(-20, 0));
        // With anchors at both corners of the group the bar stretches with it, so a change to the
        // group's size also has to reach a child.
        RectTransform::of(bar->sceneObject()).setAnchorMin(vec2(0));
        RectTransform::of(bar->sceneObject()).setAnchorMax(vec2(1));
        // Without these frames the marks made by construction would still be pending, and no test
        // could tell them from the mark of its own change.
        host.runFrames(2);
    }

    UiSystem& ui() { return rt.system<UiSystem>(); }
};

// What a layout pass decides, bit for bit: every rect under the canvas, where its Transform sits
// and the look the selectables gave their graphics.
struct Snapshot {
    // One flat run of floats in walk order: 11 for a rect (own rect, world rect, local position),
    // then 5 for each graphic (fade colour and alpha). No names are stored, so two snapshots
    // compare only by position in the walk.
    std::vector<float> values;
    // The sizes are compared first, so memcmp stays inside both buffers. Comparing bytes is
    // stricter than comparing floats: 0.0 and -0.0 count as different, and there is no tolerance
    // for a pass that lands nearly on the same value.
    bool operator==(const Snapshot& o) const {
        return values.size() == o.values.size() &&
               std::memcmp(values.data(), o.values.data(), values.size() * sizeof(float)) == 0;
    }
};

// Appends this object's values and then those of its children in sibling order, depth first. An
// object without a RectTransform or a Graphic adds nothing itself, but its children are still
// visited.
void record(Transform& t, Snapshot& s) {
    SceneObject& o = t.sceneObject();
    if (auto* r = o.getComponent<RectTransform>()) {
        const Rect own = r->rect(), world = r->worldRect();
        const vec3 local = t.localPosition();
        s.values.insert(s.values.end(), {own.x, own.y, own.width, own.height, world.x, world.y, world.width,
                                         world.height, local.x, local.y, local.z});
    }
    for (Graphic* g : o.getComponents<Graphic>()) {
        const Color c = g->crossFadeColor();
        s.values.insert(s.values.end(), {c.x, c.y, c.z, c.w, g->crossFadeAlpha()});
    }
    for (Transform* c : t.children()) record(*c, s);
}

Snapshot snapshot(Screenful& s) {
    Snapshot out;
    record(s.canvas->transform(), out);
    return out;
}

struct Change {
    const char* what;
    std::function<void(Screenful&)> apply;
};

}  // namespace

TEST(LayoutChange, EveryKindOfChangeMarksTheUiAndItsPassMatchesAWholeOne) {
    // Each case must really alter the Screenful built above; a value equal to the one already set
    // would leave the layout unmarked and fail the test.
    const Change cases[] = {
        {"rect position", [](Screenful& s) { s.group->setAnchoredPosition(vec2(30, 40)); }},
        {"grid cell position", [](Screenful& s) { s.cells[0]->setAnchoredPosition(vec2(30, 40)); }},
        {"rect size", [](Screenful& s) { s.group->setSizeDelta(vec2(420, 90)); }},
        {"rect anchor min", [](Screenful& s) { s.panel->setAnchorMin(vec2(0.1f, 0)); }},
        {"rect anchor max", [](Screenful& s) { s.panel->setAnchorMax(vec2(1, 0.8f)); }},
        {"rect pivot", [](Screenful& s) { s.group->setPivot(vec2(0, 0)); }},
        {"rect offset min", [](Screenful& s) { s.panel->setOffsetMin(vec2(50, 60)); }},
        {"rect offset max", [](Screenful& s) { s.panel->setOffsetMax(vec2(-10, -30)); }},
        {"rect inset from an edge",
         [](Screenful& s) { s.group->setInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 10, 300); }},
        {"rect fields set by a script",
         [](Screenful& s) {
             const nlohmann::json data{{"sizeDelta", {320, 70}}};  // the reader keeps a reference to it
             Fields f = Fields::reader(data, s.group, nullptr);
             // Here the new size comes in through the field reader instead of setSizeDelta, so
             // this path has to mark the layout as well.
             s.group->describe(f);
         }},
        {"text", [](Screenful& s) { s.label->setText("Level 2"); }},
        {"font size", [](Screenful& s) { s.label->setFontSize(30); }},
        {"image fill", [](Screenful& s) { s.bar->setFillAmount(0.25f); }},
        {"image type", [](Screenful& s) { s.bar->setType(ui::Image::Type::Filled); }},
        {"grid cell size", [](Screenful& s) { s.grid->setCellSize(vec2(150, 100)); }},
        {"grid spacing", [](Screenful& s) { s.grid->setSpacing(vec2(30, 5)); }},
        {"grid columns", [](Screenful& s) { s.grid->setConstraintCount(3); }},
        {"grid padding",
         [](Screenful& s) {
             s.grid->setPadding(Padding{5, 5, 20, 0});
         }},
        {"grid start corner", [](Screenful& s) { s.grid->setStartCorner(GridLayout::Corner::LowerRight); }},
        {"grid switched off", [](Screenful& s) { s.grid->setEnabled(false); }},
        {"grid cell deactivated", [](Screenful& s) { s.cells[0]->sceneObject().setActive(false); }},
        {"group deactivated", [](Screenful& s) { s.group->sceneObject().setActive(false); }},
        {"grid cell moved by its Transform",
         [](Screenful& s) { s.cells[1]->transform().setLocalPosition(vec3(5, 5, 0)); }},
        {"grid cell to the front", [](Screenful& s) { s.cells[2]->transform().setSiblingIndex(0); }},
        {"re-parented", [](Screenful& s) { s.bar->transform().setParent(&s.panel->transform(), false); }},
        {"element added",
         [](Screenful& s) { makeRect(s.rt, s.grid->transform(), "Extra", vec2(0), vec2(10)); }},
        // Destroys take effect at the end of the frame, after its layout step.
        {"element destroyed",
         [](Screenful& s) {
             // This destroys the whole object, so the grid is left with two cells.
             s.rt.destroy(&s.cells[1]->sceneObject());
             s.host.runFrames(1);
         }},
        {"rect removed",
         [](Screenful& s) {
             // Only the RectTransform component is destroyed here. The object stays under the
             // grid, and record() then finds no rect on it.
             s.rt.destroy(s.cells[0]);
             s.host.runFrames(1);
         }},
        {"screen size", [](Screenful&) { Screen::setSize(600, 800); }},
        {"canvas match", [](Screenful& s) { s.canvas->setMatchWidthOrHeight(1); }},
        {"canvas reference size", [](Screenful& s) { s.canvas->setReferenceResolution(vec2(720, 1280)); }},
        {"button switched off", [](Screenful& s) { s.button->setInteractable(false); }},
        {"button pressed", [](Screenful& s) { s.button->onPointerDown(PointerEvent{}); }},
    };
    for (const Change& c : cases) {
        // A new scene for each case keeps one change from hiding or adding to the next, and its
        // ScreenSize puts 540 x 960 back after the case that resizes the screen.
        Screenful s;
        // A pass already pending would make the check after apply() pass for the wrong reason, so
        // the test stops here.
        ASSERT_FALSE(s.ui().layoutPending()) << c.what;
        c.apply(s);
        EXPECT_TRUE(s.ui().layoutPending()) << c.what;
        // The pass is called directly, not through a frame, so the snapshot holds the work of this
        // one pass and nothing else a frame does.
        s.ui().updateLayout();
        EXPECT_FALSE(s.ui().layoutPending()) << c.what;
        // This must be taken before forceLayout(), which would overwrite whatever the marked pass
        // left out. An element missed by the marked pass then shows up as a difference between the
        // two snapshots.
        const Snapshot marked = snapshot(s);
        s.ui().forceLayout();
        EXPECT_TRUE(snapshot(s) == marked) << c.what;
    }
}

// Writes of the value already there, and moves a rect finishes by itself: no pass is due, and a whole
// one would change nothing.
TEST(LayoutChange, WritesThatLeaveNothingToLayOutMarkNothing) {
    // Most of these read a value and write it straight back, so it is equal to the last bit. The
    // text and button cases instead repeat the state Screenful starts with.
    const Change cases[] = {
        {"rect position", [](Screenful& s) { s.group->setAnchoredPosition(s.group->anchoredPosition()); }},
        {"rect size", [](Screenful& s) { s.group->setSizeDelta(s.group->sizeDelta()); }},
        {"rect anchors and pivot",
         [](Screenful& s) {
             s.panel->setAnchorMin(s.panel->anchorMin());
             s.panel->setAnchorMax(s.panel->anchorMax());
             s.panel->setPivot(s.panel->pivot());
         }},
        {"text", [](Screenful& s) { s.label->setText("Level 1"); }},
        {"image fill", [](Screenful& s) { s.bar->setFillAmount(s.bar->fillAmount()); }},
        {"grid", [](Screenful& s) { s.grid->setCellSize(s.grid->cellSize()); }},
        {"canvas", [](Screenful& s) { s.canvas->setMatchWidthOrHeight(s.canvas->matchWidthOrHeight()); }},
        {"button", [](Screenful& s) { s.button->setInteractable(true); }},
        // Outside a grid a rect's own Transform is all a move changes, and the rect places it at once.
        {"label moved by its Transform",
         [](Screenful& s) { s.label->transform().setLocalPosition(vec3(12, 34, 0)); }},
    };
    for (const Change& c : cases) {
        Screenful s;
        c.apply(s);
        EXPECT_FALSE(s.ui().layoutPending()) << c.what;
        // Taken after the change, not before it, because moving the label does alter its rect.
        // What is checked is that a whole pass has nothing to add to that.
        const Snapshot skipped = snapshot(s);
        s.ui().forceLayout();
        EXPECT_TRUE(snapshot(s) == skipped) << c.what;
    }
}

TEST(LayoutChange, FramesWithNothingChangedKeepTheRectsOfAWholePass) {
    Screenful s;
    // The scene is first moved away from its initial state, with one change that needs a pass and
    // one that does not, so the frames below have to keep a mixed result.
    s.grid->setConstraintCount(3);
    s.label->transform().setLocalPosition(vec3(12, 34, 0));
    s.host.runFrames(1);
    const Snapshot before = snapshot(s);
    for (int i = 0; i < 3; ++i) {
        // Checked before each frame, so a frame that marks the layout by itself is caught on the
        // next turn of the loop.
        EXPECT_FALSE(s.ui().layoutPending());
        s.host.runFrames(1);
        EXPECT_TRUE(snapshot(s) == before);
    }
    // Equal snapshots so far show only that nothing moved; the forced pass shows that the values
    // kept were also the right ones.
    s.ui().forceLayout();
    EXPECT_TRUE(snapshot(s) == before);
    // A root canvas moved by its Transform is put back over the screen without a walk.
    s.canvas->transform().setLocalPosition(vec3(0));
    // The snapshot includes the canvas's own local position, so the comparison below fails if this
    // frame leaves the canvas at zero.
    s.host.runFrames(1);
    EXPECT_TRUE(snapshot(s) == before);
}

// Separates the two levels of marking: changes to a label, a group and a grid cell leave a pass
// pending but not a whole one, while a canvas setting asks for the whole.
TEST(LayoutChange, AnElementsChangeIsLaidOutOnItsOwnAndTheCanvasesAsAWhole) {
    Screenful s;
    s.label->setText("Level 2");
    s.group->setSizeDelta(vec2(420, 90));
    s.cells[0]->setAnchoredPosition(vec2(30, 40));
    EXPECT_TRUE(s.ui().layoutPending());
    EXPECT_FALSE(s.ui().wholeLayoutPending());
    // On this screen both ratios are 0.5 (540 / 1080 and 960 / 1920), so the scale comes out the
    // same for any match. The whole pass is due because the setting changed, not because the
    // result did.
    s.canvas->setMatchWidthOrHeight(1);
    EXPECT_TRUE(s.ui().wholeLayoutPending());
}
