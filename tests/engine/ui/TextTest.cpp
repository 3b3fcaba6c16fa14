// Labels: wrapping and truncation in the rect, best fit, and what is handed to the screen drawing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestKit.h"
#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/render/RenderWorld.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Text.h"

using namespace uitest;

namespace {
struct Label {
    ScreenSize screen{540, 960};  // canvas scale 0.5
    Runtime rt;
    HeadlessHost host{rt};
    Canvas* canvas = makeCanvas(rt);
    Text* text = nullptr;
    explicit Label(vec2 size) {
        text = makeRect(rt, canvas->transform(), "Label", {0, 0}, size).sceneObject().addComponent<Text>();
        text->setText("one two three four five");
        text->setFontSize(40);
    }
};
}  // namespace

TEST(Text, WrapsToTheWidthAndTruncatesToTheHeight) {
    Label l({260, 1000});
    auto lines = l.text->visibleLines();
    ASSERT_GT(lines.size(), 1u);
    std::string joined;
    for (const auto& s : lines) joined += (joined.empty() ? "" : " ") + s;
    EXPECT_EQ(joined, l.text->text());

    RectTransform::of(l.text->sceneObject()).setSizeDelta({260, 100});  // room for two lines of ~47 units
    EXPECT_EQ(l.text->visibleLines().size(), 2u);
    l.text->setVerticalOverflow(Text::VerticalOverflow::Overflow);
    EXPECT_EQ(l.text->visibleLines().size(), lines.size());

    l.text->setHorizontalOverflow(Text::HorizontalOverflow::Overflow);
    EXPECT_EQ(l.text->visibleLines(), std::vector<std::string>{l.text->text()});
    EXPECT_GT(l.text->preferredWidth(), 260);
}

TEST(Text, BestFitShrinksUntilTheTextFits) {
    Label l({300, 60});
    l.text->setBestFit(true);
    int size = l.text->effectiveFontSize();
    EXPECT_LT(size, 40);
    EXPECT_GE(size, 10);
    std::string joined;
    for (const auto& s : l.text->visibleLines()) joined += (joined.empty() ? "" : " ") + s;
    EXPECT_EQ(joined, l.text->text());
    l.text->setText("ok");
    EXPECT_EQ(l.text->effectiveFontSize(), 40);  // never above the set size
}

TEST(Text, LargerTextGrowsALabelAsFarAsItsRectHasRoom) {
    struct Restore {
        ~Restore() { Text::setSizeScale(1); }
    } restore;
    Label roomy({1000, 400});
    roomy.text->setText("PLAY");
    Label tight({300, 60});
    Text::setSizeScale(1.3f);
    EXPECT_EQ(roomy.text->effectiveFontSize(), 52);
    const int tightSize = tight.text->effectiveFontSize();
    EXPECT_EQ(tightSize, 40) << "never smaller than it was, never cut";
    // The answer follows the text and the rect, not the first question asked.
    std::string many;
    for (int i = 0; i < 80; ++i) many += "word ";
    roomy.text->setText(many);
    EXPECT_LT(roomy.text->effectiveFontSize(), 52);
    Text::setSizeScale(1);
    EXPECT_EQ(tight.text->effectiveFontSize(), 40);
    Text::setSizeScale(-3);
    EXPECT_EQ(Text::sizeScale(), 1) << "a nonsense scale is no scale";
}

TEST(Text, DrawsInScreenPixelsWithItsEffects) {
    Label l({400, 100});
    l.text->setText("PLAY");
    l.text->setAlignment(TextAnchor::MiddleCenter);
    l.text->setColor({1, 1, 1, 1});
    l.text->sceneObject().addComponent<Outline>()->setEffectDistance({2, 2});
    l.host.runFrames(1);
    const auto& items = l.rt.system<RenderWorld>().screenDraw().items();
    ASSERT_EQ(items.size(), 5u);  // four outline copies, then the text
    const ScreenText& t = *items[4].text;
    EXPECT_EQ(t.text, "PLAY");
    EXPECT_FLOAT_EQ(t.size, 20);  // 40 units at half scale
    EXPECT_FLOAT_EQ(t.rect.x, 270 - 100);
    EXPECT_FLOAT_EQ(t.rect.width, 200);
    EXPECT_EQ(t.anchor, TextAnchor::MiddleCenter);
    EXPECT_EQ(t.color, Color(1, 1, 1, 1));
    EXPECT_FLOAT_EQ(items[0].text->rect.x, t.rect.x + 1);  // 2 units = 1 pixel
    EXPECT_EQ(items[0].text->color, Color(0, 0, 0, 0.5f));
}

// Titles and numbers (bold labels) take the rounded display face; without its file they fall back to
// the default font's bold face and say so once in the log, and the label still draws.
TEST(Text, BoldLabelsUseTheDisplayFontOrFallBackToTheDefaultBold) {
    Label l({400, 100});
    Text* bold = l.text;
    bold->setFontStyle(Text::FontStyle::Bold);
    const std::string shipped = Font::displayPath();
    if (auto display = Font::displayFont()) {
        EXPECT_EQ(bold->resolvedFont(), display);
        EXPECT_NE(display, Font::defaultFont());
    }

    Font::setDisplayPath(shipped + ".missing");
    Log::clear();
    auto fallback = bold->resolvedFont();
    ASSERT_TRUE(fallback);
    EXPECT_NE(fallback, Font::displayFont());
    bold->resolvedFont();
    size_t warnings = 0;
    for (const auto& e : Log::entries())
        if (e.level == LogLevel::Warning && e.text.find("titles and numbers use the default font") == 0 &&
            e.text.find("fonts-comfortaa") != std::string::npos)
            ++warnings;
    EXPECT_EQ(warnings, 1u);
    EXPECT_FALSE(bold->visibleLines().empty());
    Font::setDisplayPath(shipped);
}
