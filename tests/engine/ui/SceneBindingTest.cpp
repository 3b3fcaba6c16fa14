// UI in scene files: rects and widgets read from JSON, and button and toggle events bound to named
// methods of components.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "UiTestKit.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSystem.h"
#include "support/TempDataDir.h"

using namespace uitest;

namespace {
// Target for calls bound in the scene files. It only counts or stores what it receives, one method
// for each argument shape (none, int, bool), so a test can tell which calls ran, how often and
// with what value.
struct BindingProbe : Component {
    int starts = 0;
    int total = 0;
    // Keeps each state in the order received, so a repeated or swapped toggle event would show.
    std::vector<bool> music;
    void StartGame() { ++starts; }
    void Add(int n) { total += n; }
    void SetMusic(bool on) { music.push_back(on); }
    // Scene files bind by the strings given here, not by the C++ names. A binding to a name
    // missing from this list is logged as having no such method.
    void describe(Fields& f) override {
        f.method("StartGame", &BindingProbe::StartGame).method("Add", &BindingProbe::Add);
        f.method("SetMusic", &BindingProbe::SetMusic);
    }
};
// Registers the type so that a scene file can create it; the tests never add the component
// themselves, they find it on GameManager after loading.
VAULTRUN_COMPONENT(BindingProbe);

// Searches everything logged since the last clear, so a test has to call Log::clear() before the
// step whose messages it wants.
bool logHas(const std::string& part) {
    for (const auto& e : Log::entries())
        if (e.text.find(part) != std::string::npos) return true;
    return false;
}
}  // namespace

TEST(SceneBinding, ButtonAndToggleCallMethodsNamedInTheScene) {
    ScreenSize screen(1080, 1920);
    Runtime rt;
    HeadlessHost host(rt);
    std::string error;
    ASSERT_TRUE(rt.loadSceneNow(fixture("Bindings.json"), error)) << error;
    // The rects need a layout pass before centreOf() can give a point where the tap lands on the
    // button.
    host.runFrames(1);
    auto* probe = rt.find("GameManager")->getComponent<BindingProbe>();
    auto* play = rt.find("Canvas/Play")->getComponent<Button>();
    auto* status = rt.find("Canvas/Status")->getComponent<Text>();
    ASSERT_TRUE(probe && play && status);
    // The four calls show up below as four effects: the start count, the total, the hidden banner
    // and the new status text.
    ASSERT_EQ(play->onClick.persistentCalls().size(), 4u);
    EXPECT_EQ(status->alignment(), TextAnchor::MiddleCenter);

    tap(rt, host, centreOf(RectTransform::of(play->sceneObject())));
    EXPECT_EQ(probe->starts, 1);
    EXPECT_EQ(probe->total, 3);
    EXPECT_FALSE(rt.findAny("Banner")->activeSelf());
    EXPECT_EQ(status->text(), "Go!");

    // Code listeners run after the scene's calls, and can be removed again.
    int heard = 0;
    // The returned handle is what removes this listener later; the calls from the scene stay
    // bound.
    auto listener = play->onClick.addListener([&] { ++heard; });
    play->press();
    play->onClick.removeListener(listener);
    play->press();
    EXPECT_EQ(heard, 1);
    // One tap and two direct presses: removing the code listener did not stop the scene's own
    // calls.
    EXPECT_EQ(probe->starts, 3);

    // A call without args gets the toggle's new state; one with args gets its own.
    auto* music = rt.find("Canvas/Music")->getComponent<Toggle>();
    tap(rt, host, centreOf(RectTransform::of(music->sceneObject())));
    tap(rt, host, centreOf(RectTransform::of(music->sceneObject())));
    // The toggle starts off, so two taps report on and then off.
    EXPECT_EQ(probe->music, (std::vector<bool>{true, false}));
    EXPECT_EQ(probe->total, 3 * 3 + 2 * 10);  // three clicks so far, two toggle changes
}

TEST(SceneBinding, BrokenBindingsAreReportedAndSkipped) {
    ScreenSize screen(1080, 1920);
    // The broken bindings are reported while the scene loads, so the log is emptied before that
    // and not just before the tap.
    Log::clear();
    Runtime rt;
    HeadlessHost host(rt);
    std::string error;
    // A binding that cannot be resolved does not fail the load, unlike the malformed data in the
    // last test.
    ASSERT_TRUE(rt.loadSceneNow(fixture("BrokenBinding.json"), error)) << error;
    EXPECT_TRUE(logHas("no method 'NoSuchMethod' on 'GameManager'"));
    EXPECT_TRUE(logHas("no component Camera on 'GameManager'"));
    host.runFrames(1);
    tap(rt, host, {540, 960});
    // The working call still runs.
    EXPECT_EQ(rt.find("GameManager")->getComponent<BindingProbe>()->starts, 1);
}

TEST(SceneBinding, WidgetsRoundTripThroughSceneData) {
    ScreenSize screen(1080, 1920);
    Runtime rt;
    HeadlessHost host(rt);
    std::string error;
    ASSERT_TRUE(rt.loadSceneNow(fixture("Bindings.json"), error)) << error;
    host.runFrames(1);
    // A copy made through scene data keeps rects, looks and bindings, pointing at the same targets.
    SceneObject* copy = rt.instantiate(*rt.find("Canvas/Play"), &rt.find("Canvas")->transform());
    auto* r = copy->getComponent<RectTransform>();
    EXPECT_EQ(r->anchoredPosition(), vec2(-200, 0));
    EXPECT_EQ(r->sizeDelta(), vec2(200, 100));
    auto* img = copy->getComponent<ui::Image>();
    EXPECT_EQ(img->type(), ui::Image::Type::Sliced);
    EXPECT_EQ(img->sprite()->assetPath(), "ui/Button");
    auto* button = copy->getComponent<Button>();
    ASSERT_EQ(button->onClick.persistentCalls().size(), 4u);
    // Only the copy is pressed, so a total of 3 shows that its binding reaches the original
    // GameManager.
    button->press();
    EXPECT_EQ(rt.find("GameManager")->getComponent<BindingProbe>()->total, 3);
}

// Puts one faulty component at a time into an otherwise valid scene and expects the load to fail
// with both the reason and the place. The reference to id 1 resolves to the canvas, so in that
// case the misspelt field is the only fault; id 99 belongs to no object.
TEST(SceneBinding, BrokenUiDataIsReportedWithItsPath) {
    namespace fs = std::filesystem;
    struct Case {
        const char* component;
        const char* expect;
    } cases[] = {
        {R"({"type": "Button", "onClick": "StartGame"})", "onClick: expected a list"},
        {R"({"type": "Button", "onClick": [{"target": {"ref": 1}, "methd": "StartGame"}]})",
         "unknown field 'methd'"},
        {R"({"type": "Button", "onClick": [{"target": {"ref": 99}, "method": "StartGame"}]})",
         "dangling reference"},
        {R"({"type": "Image", "sprite": "sprites/NoSuchPicture"})", "sprite"},
        {R"({"type": "RectTransform", "anchorMin": [0.5]})", "anchorMin: expected 2 numbers"},
        {R"({"type": "Text", "alignment": "MiddleCenter"})", "alignment: expected an integer"},
    };
    fs::path file = testsupport::uniqueTempDir("ui") / "broken.json";
    for (const auto& c : cases) {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before it is loaded. Opening it again replaces the previous case's text.
        std::ofstream(file) << R"({"objects": [{"id": 1, "name": "Canvas", "components": [{"type": "Canvas"}],
            "children": [{"name": "Bad", "components": [)"
                            << c.component << "]}]}]}";
        Runtime rt;
        std::string error;
        EXPECT_FALSE(rt.loadSceneNow(file.string(), error)) << c.component;
        EXPECT_NE(error.find(c.expect), std::string::npos) << error;
        // The path leads to the first component of the first child of the first object, which is
        // where the faulty text was inserted.
        EXPECT_NE(error.find("/objects/0/children/0/components/0"), std::string::npos) << error;
    }
    // Removes the whole temporary directory, not just the file in it.
    fs::remove_all(file.parent_path());
}
