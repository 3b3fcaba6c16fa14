// Image geometry (fill, slices, aspect), the mesh hook of subclasses, and sprites from files and
// generators.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "UiTestKit.h"
#include "engine/render/Image.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "support/TempDataDir.h"

using namespace uitest;

namespace {

// Members are initialised in declaration order, and `host` and `canvas` both use `rt`, so `rt`
// must stay above them.
struct Fixture {
    ScreenSize screen{1080, 1920};
    Runtime rt;
    HeadlessHost host{rt};
    Canvas* canvas = makeCanvas(rt, "Canvas", true);
};

// Lowest and highest vertex positions and texture coordinates of a mesh.
struct Extent {
    // Starts inside out, so the first vertex replaces both bounds; an empty mesh keeps `lo` above
    // `hi`.
    vec2 lo{1e9f}, hi{-1e9f}, uvLo{1e9f}, uvHi{-1e9f};
};
// Works per component, so a bound may take its x from one vertex and its y from another.
Extent extentOf(const UiMesh& m) {
    Extent e;
    for (const auto& v : m.vertices()) {
        e.lo = glm::min(e.lo, v.position);
        e.hi = glm::max(e.hi, v.position);
        e.uvLo = glm::min(e.uvLo, v.uv);
        e.uvHi = glm::max(e.uvHi, v.uv);
    }
    return e;
}

// A slanted quad, as a decoration might draw one: the top edge shifted right, the right edge up.
struct SlantedImage : engine::ui::Image {
    float skewX = 10, skewY = 5;
    void populateMesh(UiMesh& mesh) override {
        ui::Image::populateMesh(mesh);
        Rect r = getPixelAdjustedRect();
        // Drops the vertices the base class just added; without this the plain quad would be drawn
        // along with the slanted one.
        mesh.clear();
        Color c = color();
        // Vertices run lower left, upper left, upper right, lower right, and the two triangles
        // share the diagonal from 0 to 2. The drawn quad's corners come out in this same order.
        mesh.addVert({r.x - skewX, r.y - skewY}, c, {0, 0});
        mesh.addVert({r.x + skewX, r.y + r.height - skewY}, c, {0, 1});
        mesh.addVert({r.x + r.width + skewX, r.y + r.height + skewY}, c, {1, 1});
        mesh.addVert({r.x + r.width - skewX, r.y + skewY}, c, {1, 0});
        mesh.addTriangle(0, 1, 2);
        mesh.addTriangle(2, 3, 0);
    }
};

}  // namespace

// The rect is centred on its origin, so x runs from -200 to 200. A quarter from origin 0 keeps
// -200 to -100 with texture 0 to 0.25; from origin 1 it keeps 100 to 200 with 0.75 to 1. Cutting
// the texture along with the quad keeps the picture from being squeezed.
TEST(ImageMesh, FillAmountCutsTheQuadAndItsTextureFromTheOrigin) {
    Fixture f;
    ui::Image* img = makeImage(f.rt, f.canvas->transform(), "Bar", {0, 0}, {400, 100});
    img->setType(ui::Image::Type::Filled);
    struct Case {
        ui::Image::FillMethod method;
        int origin;
        float amount;
        vec2 lo, hi, uvLo, uvHi;
    } cases[] = {
        {ui::Image::FillMethod::Horizontal, 0, 0.25f, {-200, -50}, {-100, 50}, {0, 0}, {0.25f, 1}},
        {ui::Image::FillMethod::Horizontal, 1, 0.25f, {100, -50}, {200, 50}, {0.75f, 0}, {1, 1}},
        {ui::Image::FillMethod::Vertical, 0, 0.5f, {-200, -50}, {200, 0}, {0, 0}, {1, 0.5f}},
        {ui::Image::FillMethod::Horizontal, 0, 2.0f, {-200, -50}, {200, 50}, {0, 0}, {1, 1}},  // clamped to 1
    };
    for (const auto& c : cases) {
        img->setFillMethod(c.method);
        img->setFillOrigin(c.origin);
        img->setFillAmount(c.amount);
        UiMesh mesh;
        // Called directly, so the mesh can be checked without running a frame.
        img->populateMesh(mesh);
        Extent e = extentOf(mesh);
        EXPECT_EQ(e.lo, c.lo);
        EXPECT_EQ(e.hi, c.hi);
        EXPECT_EQ(e.uvLo, c.uvLo);
        EXPECT_EQ(e.uvHi, c.uvHi);
    }
    // An amount of zero must give no triangles at all, not a quad of zero width.
    img->setFillAmount(0);
    UiMesh empty;
    img->populateMesh(empty);
    EXPECT_EQ(empty.triangleCount(), 0);
}

TEST(ImageMesh, FilledSlicedSpriteKeepsItsRoundedStart) {
    Fixture f;
    ui::Image* img = makeImage(f.rt, f.canvas->transform(), "Bar", {0, 0}, {400, 60});
    // Two borders of 65 need 130 but the height is 60, so both scale by 60/130 to 30. The rounded
    // start then spans x from -200 to -170.
    img->setSprite(f.rt.assets().load<Sprite>("ui/Pill"));  // border 65: shrinks to 30 on a 60-high rect
    img->setType(ui::Image::Type::Filled);
    img->setFillAmount(0.5f);
    UiMesh mesh;
    img->populateMesh(mesh);
    Extent e = extentOf(mesh);
    EXPECT_EQ(e.lo, vec2(-200, -30));
    EXPECT_EQ(e.hi, vec2(0, 30));
    EXPECT_EQ(e.uvLo, vec2(0, 0));
    // The start keeps the whole rounded end of the picture; the cut falls inside the stretched middle.
    EXPECT_EQ(mesh.vertices()[0].position, vec2(-200, -30));
    // Vertex 2 is the corner opposite vertex 0 in the first quad. Its y is 0 because the shrunken
    // lower and upper borders of 30 meet at half height.
    EXPECT_EQ(mesh.vertices()[2].position, vec2(-170, 0));
    // The middle is 340 wide and the cut at x = 0 lies 170 into it. Its texture share is 2/132, so
    // the edge is at 65/132 + 1/132 = 0.5.
    EXPECT_NEAR(e.uvHi.x, 65.0f / 132.0f + (1 - 130.0f / 132.0f) * (170.0f / 340.0f), 1e-5f);
}

TEST(ImageMesh, SlicedKeepsBordersAndShrinksThemTogetherOnSmallRects) {
    Fixture f;
    ui::Image* img = makeImage(f.rt, f.canvas->transform(), "Panel", {0, 0}, {300, 200});
    img->setSprite(f.rt.assets().load<Sprite>("ui/RoundedRect"));  // border 25 on every side
    img->setType(ui::Image::Type::Sliced);
    UiMesh mesh;
    img->populateMesh(mesh);
    // Stops here if the count is wrong, because the checks below pick vertices by index.
    ASSERT_EQ(mesh.triangleCount(), 18);  // nine quads
    // The lower-left corner quad is exactly the border's size.
    const auto& v = mesh.vertices();
    EXPECT_EQ(v[0].position, vec2(-150, -100));
    EXPECT_EQ(v[2].position, vec2(-125, -75));

    // Two borders of 25 need 50 but the width is 40, so they scale by 0.8 to 20. The height has
    // room to spare, yet it uses the same factor; otherwise the corners would become ellipses.
    RectTransform::of(img->sceneObject()).setSizeDelta({40, 200});  // narrower than two borders
    // Refills the same mesh. Index 0 and 2 describe the new corner because populateMesh replaces
    // the old content.
    img->populateMesh(mesh);
    EXPECT_NEAR(mesh.vertices()[2].position.x - mesh.vertices()[0].position.x, 20, 1e-4f);
    EXPECT_NEAR(mesh.vertices()[2].position.y - mesh.vertices()[0].position.y, 20, 1e-4f);  // still round
}

// The circle sprite is square, so the height of 100 limits it: it is drawn 100 x 100 and centred
// in the 400-wide rect.
TEST(ImageMesh, PreserveAspectFitsTheSpriteInsideTheRect) {
    Fixture f;
    ui::Image* img = makeImage(f.rt, f.canvas->transform(), "Icon", {0, 0}, {400, 100});
    img->setSprite(f.rt.assets().load<Sprite>("ui/Circle"));
    img->setPreserveAspect(true);
    UiMesh mesh;
    img->populateMesh(mesh);
    Extent e = extentOf(mesh);
    EXPECT_EQ(e.lo, vec2(-50, -50));
    EXPECT_EQ(e.hi, vec2(50, 50));
}

TEST(ImageMesh, SubclassMeshIsWhatGetsDrawn) {
    Fixture f;
    RectTransform& r = makeRect(f.rt, f.canvas->transform(), "Slanted", {0, 0}, {200, 100});
    // The rect is made without an image, so this component is the one graphic on the canvas and a
    // single draw item is expected.
    auto* img = r.sceneObject().addComponent<SlantedImage>();
    img->setColor({1, 0, 0, 1});
    f.host.runFrames(1);  // the render step submits every element, window or not
    const auto& items = f.rt.system<RenderWorld>().screenDraw().items();
    ASSERT_EQ(items.size(), 1u);
    // Checked before the dereference below; the item carries a quad although the mesh was built by
    // the subclass.
    ASSERT_TRUE(items[0].quad.has_value());
    const auto& q = *items[0].quad;
    vec2 centre(540, 960);
    // Drawn corners are in screen pixels, so the local position is offset by the screen centre:
    // -100 - 10 = -110 and -50 - 5 = -55.
    EXPECT_EQ(q.corners[0].position, centre + vec2(-110, -55));
    EXPECT_EQ(q.corners[1].position, centre + vec2(-90, 45));
    EXPECT_EQ(q.corners[2].position, centre + vec2(110, 55));
    EXPECT_EQ(q.corners[3].position, centre + vec2(90, -45));
    EXPECT_EQ(q.corners[2].color, Color(1, 0, 0, 1));

    // With no skew it is the plain rect again.
    img->skewX = img->skewY = 0;
    // The skew fields are plain members with no change notice, so the next frame has to rebuild
    // the mesh to pick them up.
    f.host.runFrames(1);
    const auto& plain = *f.rt.system<RenderWorld>().screenDraw().items()[0].quad;
    EXPECT_EQ(plain.corners[0].position, centre + vec2(-100, -50));
    EXPECT_EQ(plain.corners[2].position, centre + vec2(100, 50));
}

// Scaling is about the button's centre and reaches its children. The 200 x 100 background becomes
// 100 x 50, and the icon's offset of 50 becomes 25 with a half size of 5, so its left edge lies 20
// to the right of the centre.
TEST(ImageMesh, PressedButtonScalesItsSubtreeWhenDrawn) {
    Fixture f;
    ui::Image* bg = makeImage(f.rt, f.canvas->transform(), "Button", {0, 0}, {200, 100});
    makeImage(f.rt, bg->transform(), "Icon", {50, 0}, {20, 20});
    auto* button = bg->sceneObject().addComponent<Button>();
    button->setPressedScale(0.5f);
    // The pointer stays down, so the frame is drawn in the pressed state.
    f.rt.input().setPointer(true, {540, 960});
    f.host.runFrames(1);
    const auto& items = f.rt.system<RenderWorld>().screenDraw().items();
    // The parent comes before its child in draw order, so item 0 is the background and item 1 the
    // icon.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].quad->corners[0].position, vec2(540 - 50, 960 - 25));
    EXPECT_EQ(items[1].quad->corners[0].position, vec2(540 + 20, 960 - 5));
    EXPECT_EQ(items[0].quad->corners[0].color, Color(0.78f, 0.78f, 0.78f, 1));  // pressed tint
    // The rect itself did not move.
    EXPECT_EQ(RectTransform::of(bg->sceneObject()).worldRect().width, 200);
}

TEST(Sprites, LoadFromPngWithBorderSidecarAndFromGenerators) {
    namespace fs = std::filesystem;
    fs::path dir = testsupport::uniqueTempDir("ui-sprites");
    fs::create_directories(dir / "sprites");
    // Qualified because `ui::Image`, the component, has the same short name as this pixel buffer.
    engine::Image png;
    png.width = 8;
    png.height = 4;
    // Width times height times four bytes per pixel.
    png.rgba.assign(8 * 4 * 4, 200);
    ASSERT_TRUE(png.writePng((dir / "sprites/Tile.png").string()));
    // The sidecar shares the picture's name with a .json ending. The stream is a temporary, so it
    // is closed, and the text written out, by the end of this statement.
    std::ofstream(dir / "sprites/Tile.json") << R"({"border": [1, 2, 3, 1]})";
    ASSERT_TRUE(png.writePng((dir / "sprites/Bad.png").string()));
    // A border needs four numbers; with two, the load must fail and not fall back to no border.
    std::ofstream(dir / "sprites/Bad.json") << R"({"border": [1, 2]})";

    Runtime rt{RuntimeOptions{dir.string(), 1}};
    std::string error;
    auto tile = rt.assets().load<Sprite>("sprites/Tile", error);
    ASSERT_TRUE(tile) << error;
    EXPECT_EQ(tile->size(), vec2(8, 4));
    EXPECT_EQ(tile->border(), vec4(1, 2, 3, 1));
    EXPECT_EQ(tile->texture()->wrap(), TextureWrap::Clamp);

    // A failed load gives an empty result and puts the reason in `error`, which has to name the
    // offending key.
    EXPECT_FALSE(rt.assets().load<Sprite>("sprites/Bad", error));
    EXPECT_NE(error.find("border"), std::string::npos) << error;
    // Emptied so that the next message can only come from the next load.
    error.clear();
    EXPECT_FALSE(rt.assets().load<Sprite>("sprites/Missing", error));
    EXPECT_NE(error.find("not found"), std::string::npos) << error;

    // The temporary data directory holds no files for these names, so the sprites have to come
    // from the generators.
    for (const char* path : {"ui/RoundedRect", "ui/Panel", "ui/Pill", "ui/Button", "ui/Circle", "ui/Ring",
                             "ui/Gradient", "ui/Shadow", "ui/Check", "ui/White"}) {
        auto s = rt.assets().load<Sprite>(path, error);
        ASSERT_TRUE(s) << path << ": " << error;
        EXPECT_GT(s->size().x, 0) << path;
    }
    // A name under ui/ that no generator knows is a failed load, not a blank sprite.
    EXPECT_FALSE(rt.assets().load<Sprite>("ui/Bogus", error));
    fs::remove_all(dir);
}
