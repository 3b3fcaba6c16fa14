// Rects on scaling canvases: anchors, pivots and stretch at two screen sizes, and the Transform view
// of the same rects.
#include <gtest/gtest.h>

#include <cmath>

#include "UiTestKit.h"
#include "engine/ui/RectTransformUtility.h"

using namespace uitest;

namespace {

// Compares the corner and size one by one with non-fatal checks, so a failure reports every number
// that is off. The default tolerance suits values of a few hundred; callers pass a wider one where
// scaling adds rounding.
void expectRect(const Rect& got, const Rect& want, float tol = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.width, want.width, tol);
    EXPECT_NEAR(got.height, want.height, tol);
}

}  // namespace

// No frame is run here: the scale, size and world rect must be right as soon as the match is set.
// The landscape case at 0.5 also fixes the kind of blend. The ratios are 1.778 and 0.5625, whose
// geometric mean is 1, while a plain average would give 1.17.
TEST(Layout, CanvasScaleBlendsWidthAndHeightRatios) {
    struct Case {
        int w, h;
        // 0 takes the width ratio alone, 1 the height ratio alone, and values between blend the
        // two.
        float match;
        // Screen pixels per canvas unit.
        float scale;
    } cases[] = {
        {540, 960, 0.5f, 0.5f},  // same aspect: any match gives the same factor
        {1080, 1920, 0.0f, 1.0f},
        {1920, 1080, 0.5f, 1.0f},  // landscape: the two ratios cancel out
        {1920, 1080, 0.0f, 1920.0f / 1080.0f},
        {1920, 1080, 1.0f, 1080.0f / 1920.0f},
    };
    for (const auto& c : cases) {
        ScreenSize screen(c.w, c.h);
        Runtime rt;
        Canvas* canvas = makeCanvas(rt);
        canvas->setMatchWidthOrHeight(c.match);
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f) << c.w << "x" << c.h << " match " << c.match;
        // The canvas size is the screen divided by the scale: 540 pixels at 0.5 make 1080 units.
        // Multiplying back must give the screen width.
        EXPECT_NEAR(canvas->size().x * c.scale, static_cast<float>(c.w), 1e-2f);
        // The canvas covers the screen: its world rect is the screen.
        expectRect(RectTransform::of(canvas->sceneObject()).worldRect(),
                   Rect{0, 0, static_cast<float>(c.w), static_cast<float>(c.h)}, 1e-2f);
    }
}

// Checks each rect three ways: in screen pixels, in its own pivot-based units, and by where its
// Transform sits. For the top-right case in portrait, the anchor is at (1080, 1920), the offset
// (-20, -30) puts the pivot at (1060, 1890), and taking off the 200 x 100 size gives the corner
// (860, 1790).
TEST(Layout, AnchorsAndPivotsAtTwoScreenSizes) {
    // Canvas units: 1080 x 1920 on a portrait screen, 1920 x 1080 on a landscape one.
    struct Case {
        const char* what;
        // Where the anchors differ on an axis, the size is added to the span between them. The
        // stretched case spans 1080 x 960 in portrait, so (-40, -20) gives 1040 x 940, and
        // centring it leaves margins of 20 and 10.
        vec2 anchorMin, anchorMax, pivot, anchored, size;
        // Expected rect in canvas units (origin bottom-left of the canvas) for each canvas size.
        Rect portrait, landscape;
    } cases[] = {
        {"top-right corner",
         {1, 1},
         {1, 1},
         {1, 1},
         {-20, -30},
         {200, 100},
         {860, 1790, 200, 100},
         {1700, 950, 200, 100}},
        {"bottom-left, pivot centre",
         {0, 0},
         {0, 0},
         {0.5f, 0.5f},
         {150, 80},
         {100, 60},
         {100, 50, 100, 60},
         {100, 50, 100, 60}},
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 100},
         {300, 200},
         {390, 960, 300, 200},
         {810, 540, 300, 200}},
        {"stretched bottom half with margins",
         {0, 0},
         {1, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {-40, -20},
         {20, 10, 1040, 940},
         {20, 10, 1880, 520}},
        {"top bar, pivot top",
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {0, -10},
         {-100, 150},
         {50, 1760, 980, 150},
         {50, 920, 1820, 150}},
    };
    // Inside this test the name hides the engine's Screen, so the screen is sized through
    // ScreenSize.
    struct Screen {
        int w, h;
        float scale;
        bool portrait;
    } screens[] = {{540, 960, 0.5f, true}, {1920, 1080, 1.0f, false}};
    for (const auto& s : screens) {
        ScreenSize size(s.w, s.h);
        Runtime rt;
        HeadlessHost host(rt);
        Canvas* canvas = makeCanvas(rt);
        // The rects pile up as siblings on one canvas; each is placed by its own anchors, so
        // earlier ones do not shift later ones.
        for (const auto& c : cases) {
            RectTransform& r = makeRect(rt, canvas->transform(), c.what, c.anchored, c.size, c.anchorMin,
                                        c.anchorMax, c.pivot);
            host.runFrames(1);
            Rect want = s.portrait ? c.portrait : c.landscape;
            // World rects are in pixels while the table is in canvas units. At scale 0.5 the
            // corner {860, 1790, 200, 100} becomes {430, 895, 100, 50}.
            Rect pixels{want.x * s.scale, want.y * s.scale, want.width * s.scale, want.height * s.scale};
            SCOPED_TRACE(std::string(c.what) + (s.portrait ? " portrait" : " landscape"));
            expectRect(r.worldRect(), pixels);
            // The local rect is measured from the pivot and stays in canvas units whatever the
            // scale. The portrait top bar, 980 x 150 with pivot (0.5, 1), has its corner at (-490,
            // -150).
            expectRect(r.rect(),
                       Rect{-c.pivot.x * want.width, -c.pivot.y * want.height, want.width, want.height});
            // The Transform sits at the pivot.
            vec3 p = r.transform().position();
            EXPECT_NEAR(p.x, pixels.x + c.pivot.x * pixels.width, 1e-3f);
            EXPECT_NEAR(p.y, pixels.y + c.pivot.y * pixels.height, 1e-3f);
        }
    }
}

TEST(Layout, RectsFollowAScreenResizeAtTheNextLayoutPass) {
    ScreenSize size(540, 960);
    Runtime rt;
    HeadlessHost host(rt);
    Canvas* canvas = makeCanvas(rt);
    RectTransform& bar =
        makeRect(rt, canvas->transform(), "Bar", {0, -10}, {-100, 150}, {0, 1}, {1, 1}, {0.5f, 1});
    RectTransform& icon =
        makeRect(rt, bar.transform(), "Icon", {10, 0}, {50, 50}, {0, 0.5f}, {0, 0.5f}, {0, 0.5f});
    // Lays everything out for the portrait screen first, so the frame after the resize has old
    // results to replace.
    host.runFrames(1);
    Screen::setSize(1920, 1080);
    host.runFrames(1);
    expectRect(bar.worldRect(), Rect{50, 920, 1820, 150});
    // The icon hangs from the bar's left middle, so it is right only if the bar was laid out for
    // the new screen: x is 50 + 10, and y is 920 + 75 - 25.
    expectRect(icon.worldRect(), Rect{60, 970, 50, 50});
}

TEST(Layout, MovingTheTransformMovesTheRect) {
    ScreenSize size(540, 960);
    Runtime rt;
    HeadlessHost host(rt);
    Canvas* canvas = makeCanvas(rt);
    RectTransform& panel = makeRect(rt, canvas->transform(), "Panel", {0, 0}, {400, 400});
    // With anchors and pivot all at (0, 0), the page's position is the panel's bottom-left corner
    // plus half its anchored position. That corner is at (170, 380) pixels: the centre (270, 480)
    // less 200 units at half scale.
    RectTransform& page = makeRect(rt, panel.transform(), "Page", {0, 0}, {100, 100}, {0, 0}, {0, 0}, {0, 0});
    host.runFrames(1);

    // A world move (screen pixels on a screen canvas) comes back as anchored units.
    page.transform().setPosition(vec3(300, 500, 0));
    // (300 - 170) / 0.5 is 260 units. No frame has run since the move, so the anchored position
    // has to follow at once.
    EXPECT_NEAR(page.anchoredPosition().x, (300 - (270 - 100)) / 0.5f, 1e-3f);
    EXPECT_NEAR(page.anchoredPosition().y, (500 - (480 - 100)) / 0.5f, 1e-3f);
    host.runFrames(1);
    // A layout pass must keep the moved position, not put the rect back where it was.
    EXPECT_NEAR(page.transform().position().x, 300, 1e-3f);

    // And an anchored move shows in the Transform at once.
    page.setAnchoredPosition({20, 40});
    EXPECT_NEAR(page.transform().position().x, 170 + 10, 1e-3f);
    EXPECT_NEAR(page.transform().position().y, 380 + 20, 1e-3f);

    // Re-parenting keeps the world position and re-expresses it from the new parent's anchors.
    page.transform().setParent(&canvas->transform());
    host.runFrames(1);
    EXPECT_NEAR(page.transform().position().x, 180, 1e-3f);
    // The same 180 pixels are now measured from the canvas's left edge, not the panel's, which
    // makes 360 units.
    EXPECT_NEAR(page.anchoredPosition().x, (180 - 0) / 0.5f, 1e-3f);  // canvas anchors (0, 0) = screen left
}

// The canvas scale is 1 here, so units and pixels agree, and no frame is run: each setter must
// show in the rect by itself.
TEST(Layout, OffsetsAndEdgeInsets) {
    ScreenSize size(1080, 1920);
    Runtime rt;
    Canvas* canvas = makeCanvas(rt);
    RectTransform& r = makeRect(rt, canvas->transform(), "R", {0, 0}, {0, 0}, {0, 0}, {1, 1});
    r.setOffsetMin({30, 40});
    // The upper corner is measured back from the parent's top right: (1080 - 50, 1920 - 60) is
    // (1030, 1860), which leaves 1000 x 1820 above the lower corner (30, 40).
    r.setOffsetMax({-50, -60});
    expectRect(r.worldRect(), Rect{30, 40, 1000, 1820});
    r.setInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 100, 200);
    // Each call settles one axis. Top gives y = 1920 - 100 - 200 = 1620, and Right gives x = 1080
    // - 10 - 300 = 770.
    r.setInsetAndSizeFromParentEdge(RectTransform::Edge::Right, 10, 300);
    expectRect(r.worldRect(), Rect{770, 1620, 300, 200});
    r.setSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 500);
    EXPECT_NEAR(r.rect().width, 500, 1e-3f);
}

TEST(Layout, ScreenPointToLocalPointInRectangle) {
    ScreenSize size(540, 960);
    Runtime rt;
    Canvas* canvas = makeCanvas(rt);
    // At half scale this covers 100 x 50 pixels around (270, 480), so its sides lie 50 pixels from
    // the centre. The probes at 49 and 51 fall just inside and just outside.
    RectTransform& r = makeRect(rt, canvas->transform(), "R", {0, 0}, {200, 100});
    vec2 local;
    ASSERT_TRUE(RectTransformUtility::screenPointToLocalPointInRectangle(r, {280, 500}, nullptr, local));
    EXPECT_NEAR(local.x, 20, 1e-3f);  // 10 pixels at half scale
    EXPECT_NEAR(local.y, 40, 1e-3f);
    EXPECT_TRUE(RectTransformUtility::rectangleContainsScreenPoint(r, {270 + 49, 480}, nullptr));
    EXPECT_FALSE(RectTransformUtility::rectangleContainsScreenPoint(r, {270 + 51, 480}, nullptr));

    // Turned a quarter about the screen axis, the rect's x runs up the screen.
    r.transform().setLocalEulerAngles({0, 0, 90});
    // Ten pixels above the centre now count as 20 units along the rect's own x.
    ASSERT_TRUE(RectTransformUtility::screenPointToLocalPointInRectangle(r, {270, 490}, nullptr, local));
    EXPECT_NEAR(local.x, 20, 1e-3f);
    EXPECT_NEAR(local.y, 0, 1e-3f);
    EXPECT_TRUE(RectTransformUtility::rectangleContainsScreenPoint(r, {270, 480 + 49}, nullptr));
    // After the turn the rect reaches 50 pixels up but only 25 sideways, so the offset that was
    // inside along x before now misses.
    EXPECT_FALSE(RectTransformUtility::rectangleContainsScreenPoint(r, {270 + 49, 480}, nullptr));
}
