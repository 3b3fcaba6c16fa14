// Pointer routing: the topmost raycast target takes the event, handlers are found by bubbling up,
// hit-test filters veto hits, and inactive objects and disabled components get nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestKit.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiSystem.h"

using namespace uitest;

namespace {

std::vector<std::string> g_log;

struct Recorder : Component, IPointerDownHandler, IPointerUpHandler, IPointerClickHandler {
    void onPointerDown(const PointerEvent&) override { g_log.push_back(name() + ":down"); }
    void onPointerUp(const PointerEvent&) override { g_log.push_back(name() + ":up"); }
    void onPointerClick(const PointerEvent&) override { g_log.push_back(name() + ":click"); }
};

// Lets hits through on the left half of the screen only.
struct LeftHalfOnly : Component, IRaycastFilter {
    bool isRaycastLocationValid(vec2 p) override { return p.x < static_cast<float>(Screen::width()) / 2; }
};

// Reads the pointer as game code would, in the per-frame tick after the UI took the press.
struct GameInput : Component {
    int presses = 0;
    void onUpdate() override { presses += Input::getMouseButtonDown(0) ? 1 : 0; }
};

struct Scene {
    ScreenSize screen{1000, 1000};
    Runtime rt;
    HeadlessHost host{rt};
    Canvas* canvas = makeCanvas(rt, "Canvas", true);
    Scene() { g_log.clear(); }

    ui::Image* element(Transform& parent, const std::string& name, vec2 at, vec2 size, bool handler = true) {
        ui::Image* img = makeImage(rt, parent, name, at, size);
        if (handler) img->sceneObject().addComponent<Recorder>();
        return img;
    }
};

const vec2 kCentre(500, 500);

}  // namespace

TEST(EventRouting, TopmostTargetWinsAndCanvasSortOrderComesFirst) {
    Scene s;
    s.element(s.canvas->transform(), "Back", {0, 0}, {400, 400});
    s.element(s.canvas->transform(), "Front", {0, 0}, {200, 200});  // later sibling: on top
    tap(s.rt, s.host, kCentre);
    EXPECT_EQ(g_log, (std::vector<std::string>{"Front:down", "Front:up", "Front:click"}));

    // Outside the front element the one behind it is hit.
    g_log.clear();
    tap(s.rt, s.host, kCentre + vec2(150, 0));
    EXPECT_EQ(g_log.front(), "Back:down");

    // Between canvases the sort order decides, and at equal order the later one in the hierarchy.
    Canvas* overlay = makeCanvas(s.rt, "Overlay", true);
    s.element(overlay->transform(), "Popup", {0, 0}, {100, 100});
    struct Case {
        int order;
        const char* winner;
    } cases[] = {{5, "Popup:down"}, {-1, "Front:down"}, {0, "Popup:down"}};
    for (const auto& c : cases) {
        overlay->setSortingOrder(c.order);
        g_log.clear();
        tap(s.rt, s.host, kCentre);
        EXPECT_EQ(g_log.front(), c.winner) << "overlay order " << c.order;
    }
}

TEST(EventRouting, EventsBubbleToTheNearestParentWithAnEnabledHandler) {
    Scene s;
    ui::Image* panel = s.element(s.canvas->transform(), "Panel", {0, 0}, {400, 400});
    ui::Image* label = s.element(panel->transform(), "Label", {0, 0}, {100, 100}, false);
    ui::Image* icon = s.element(label->transform(), "Icon", {0, 0}, {50, 50}, false);
    (void)icon;
    tap(s.rt, s.host, kCentre);
    EXPECT_EQ(g_log, (std::vector<std::string>{"Panel:down", "Panel:up", "Panel:click"}));

    // A disabled handler does not take the event: it goes on up.
    auto* labelHandler = label->sceneObject().addComponent<Recorder>();
    labelHandler->setEnabled(false);
    g_log.clear();
    tap(s.rt, s.host, kCentre);
    EXPECT_EQ(g_log.front(), "Panel:down");
    labelHandler->setEnabled(true);
    g_log.clear();
    tap(s.rt, s.host, kCentre);
    EXPECT_EQ(g_log.front(), "Label:down");
}

TEST(EventRouting, InactiveObjectsAndNonTargetsAreNotHit) {
    Scene s;
    s.element(s.canvas->transform(), "Back", {0, 0}, {400, 400});
    ui::Image* front = s.element(s.canvas->transform(), "Front", {0, 0}, {200, 200});
    front->sceneObject().setActive(false);
    tap(s.rt, s.host, kCentre);
    EXPECT_EQ(g_log.front(), "Back:down");

    front->sceneObject().setActive(true);
    front->setRaycastTarget(false);
    g_log.clear();
    tap(s.rt, s.host, kCentre);
    EXPECT_EQ(g_log.front(), "Back:down");

    front->setRaycastTarget(true);
    front->setEnabled(false);  // a disabled graphic is neither drawn nor hit
    g_log.clear();
    tap(s.rt, s.host, kCentre);
    EXPECT_EQ(g_log.front(), "Back:down");

    s.canvas->setEnabled(false);
    g_log.clear();
    tap(s.rt, s.host, kCentre);
    EXPECT_TRUE(g_log.empty());
}

TEST(EventRouting, HitTestFiltersOnTheElementOrAParentVetoHits) {
    Scene s;
    s.element(s.canvas->transform(), "Back", {0, 0}, {800, 800});
    ui::Image* holder = s.element(s.canvas->transform(), "Holder", {0, 0}, {600, 600}, false);
    holder->setRaycastTarget(false);
    s.element(holder->transform(), "Front", {0, 0}, {600, 600});
    auto* filter = holder->sceneObject().addComponent<LeftHalfOnly>();

    tap(s.rt, s.host, {400, 500});
    EXPECT_EQ(g_log.front(), "Front:down");
    g_log.clear();
    tap(s.rt, s.host, {600, 500});
    EXPECT_EQ(g_log.front(), "Back:down");

    filter->setEnabled(false);  // a disabled filter vetoes nothing
    g_log.clear();
    tap(s.rt, s.host, {600, 500});
    EXPECT_EQ(g_log.front(), "Front:down");
    EXPECT_EQ(s.rt.system<UiSystem>().raycastAll({600, 500}).size(), 2u);
}

TEST(EventRouting, UpGoesToThePressedObjectAndClickNeedsTheSameTarget) {
    Scene s;
    s.element(s.canvas->transform(), "Left", {-200, 0}, {200, 200});
    s.element(s.canvas->transform(), "Right", {200, 0}, {200, 200});
    tap(s.rt, s.host, {300, 500}, {700, 500});  // a drag from Left to Right
    EXPECT_EQ(g_log, (std::vector<std::string>{"Left:down", "Left:up"}));

    g_log.clear();
    tap(s.rt, s.host, {300, 500}, {50, 50});  // released over nothing
    EXPECT_EQ(g_log, (std::vector<std::string>{"Left:down", "Left:up"}));
}

TEST(EventRouting, HandlersMayDeactivateWhatTheyTouch) {
    Scene s;
    ui::Image* button = s.element(s.canvas->transform(), "Button", {0, 0}, {200, 200});
    struct HideOnDown : Component, IPointerDownHandler {
        void onPointerDown(const PointerEvent&) override { sceneObject().setActive(false); }
    };
    button->sceneObject().addComponent<HideOnDown>();
    tap(s.rt, s.host, kCentre);
    // The object switched itself off on the down: the up and the click find nothing to go to.
    EXPECT_EQ(g_log, (std::vector<std::string>{"Button:down"}));
    EXPECT_FALSE(button->sceneObject().activeSelf());
}

TEST(EventRouting, GameInputStillSeesAPointerThatHitTheUi) {
    Scene s;
    s.element(s.canvas->transform(), "Button", {0, 0}, {200, 200});
    auto* game = s.rt.createObject("Runner")->addComponent<GameInput>();
    s.rt.input().setPointer(true, kCentre);
    s.host.runFrames(1);
    EXPECT_EQ(game->presses, 1);
    EXPECT_EQ(g_log, std::vector<std::string>{"Button:down"});
    EXPECT_TRUE(s.rt.system<UiSystem>().isPointerOverUi());
}
