// The shipped UI demo scene loads cleanly, every label fits its rect at the default window size, and
// its buttons answer taps.
#include <gtest/gtest.h>

#include <string>

#include "UiTestKit.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

using namespace uitest;

TEST(DemoScene, LoadsLaysOutAndAnswersTaps) {
    // The first two sizes share the 9:16 shape at different scales; 720 x 1600 is 9:20, relatively
    // narrower, which tests widths harder.
    for (auto [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}, std::pair{720, 1600}}) {
        ScreenSize screen(w, h);
        // The log outlives a single pass, so it is emptied to keep earlier entries out of this
        // one.
        Log::clear();
        Runtime rt;
        HeadlessHost host(rt);
        std::string error;
        ASSERT_TRUE(rt.loadSceneNow("scenes/UiDemo", error)) << error;
        host.runFrames(1);
        // Every entry fails the test, whatever its level: loading and one frame must log nothing.
        for (const auto& e : Log::entries()) ADD_FAILURE() << e.text;

        const std::vector<Text*> texts = rt.findObjectsOfType<Text>();
        ASSERT_EQ(texts.size(), 24u);
        for (Text* t : texts) {
            std::string shown;
            // Wrapped lines are joined with one space, the character a wrap replaces. "one two"
            // shown as two lines compares equal again, while cut-off words make the strings
            // differ.
            for (const auto& line : t->visibleLines()) shown += (shown.empty() ? "" : " ") + line;
            EXPECT_EQ(shown, t->text()) << t->name() << " does not fit its rect at " << w << "x" << h;
            // Everything stays on the screen.
            Rect r = RectTransform::of(t->sceneObject()).worldRect();
            // Half a pixel of tolerance absorbs rounding from canvas scaling.
            EXPECT_GE(r.x, -0.5f) << t->name();
            EXPECT_LE(r.x + r.width, static_cast<float>(w) + 0.5f) << t->name();
            EXPECT_GE(r.y, -0.5f) << t->name();
            EXPECT_LE(r.y + r.height, static_cast<float>(h) + 0.5f) << t->name();
        }
        auto* levels = rt.find("Canvas/Levels")->getComponent<GridLayout>();
        EXPECT_EQ(levels->columnCount(), 3);
        EXPECT_EQ(levels->rowCount(), 2);

        Text* status = rt.find("Canvas/Status")->getComponent<Text>();
        tap(rt, host, centreOf(RectTransform::of(*rt.find("Canvas/Play"))));
        EXPECT_EQ(status->text(), "Let's go!");
        tap(rt, host, centreOf(RectTransform::of(*rt.find("Canvas/Levels/Level5"))));
        EXPECT_EQ(status->text(), "Level 5 is locked");
        auto* sound = rt.find("Canvas/Card/Sound")->getComponent<Toggle>();
        // The tap lands on the child Box, while the Toggle sits on its parent Sound, so the click
        // has to bubble up.
        tap(rt, host, centreOf(RectTransform::of(*rt.find("Canvas/Card/Sound/Box"))));
        EXPECT_TRUE(sound->isOn());
        EXPECT_EQ(status->text(), "Sound switched");
    }
}
